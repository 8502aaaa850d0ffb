#pragma once
// The emulated PC's video memory and every display service the program
// calls. The video memory is the single truth: drawing services write into
// it, presenters and tests only read it.
//
// The display is three parts. Its state (mode, text screen, cursor,
// colours, pen, change count) is one plain value, the framebuffer of the
// graphics modes stands beside it, and the services below work over both:
// they apply the mode's colour rule, the pen and the change count, and
// leave the pixels of a figure to a Painter drawing into the framebuffer.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display_state.h"
#include "platform/display/framebuffer.h"
#include "platform/display/painter.h"
#include "platform/platform_failure.h"
#include "platform/screen_modes.h"

namespace galo {

enum class LineKind : int16_t { Line, Box, FilledBox };

class Display {
 public:
  static constexpr int kTextModeColumns = DisplayState::kTextModeColumns;
  static constexpr int kTextModeRows = DisplayState::kTextModeRows;

  // ---- Services, as the program calls them. Rows and columns count from 1,
  // pixels from (0, 0) at the top left. Everything is clipped at the edges.
  void setScreenMode(ScreenMode mode);
  void setTextWindow(int16_t top, int16_t bottom);
  void locate(int16_t row, int16_t column);
  void locate(int16_t row, int16_t column, bool cursorVisible);
  void setColor(int16_t foreground);
  void setColor(int16_t foreground, int16_t background);
  // Text is code page 437, one byte a character.
  void printText(std::string_view text, bool lineBreak);
  // A printed number: its formatNumber text followed by one blank.
  void printNumber(double value, bool lineBreak);
  void clearScreen();
  void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
                uint16_t pattern = kSolidPattern, LineKind kind = LineKind::Line);
  void drawCircle(int16_t cx, int16_t cy, double radius, int16_t colour);
  void setPixel(int16_t x, int16_t y, int16_t colour);
  // The single pixels of a caller that sets nothing but pixels for a while,
  // in a graphics mode M it knows beforehand (the points test between two
  // ticks of the timer). Each pixel is exactly setPixel's: the same colour
  // rule, the same clipping. But the mode's sizes are constants, the
  // framebuffer's address is held here rather than fetched again after
  // every byte stored (a byte store may alias any member of the display),
  // and the pen and the change count, which nothing reads while the run
  // lasts, are handed to the display once, when the run ends: the display
  // then stands as if setPixel had been called for each pixel in turn.
  // The display must stay in mode M, and nothing else may draw on it,
  // while a run lasts.
  template <ScreenMode M>
  class PixelRun {
   public:
    // Throws PlatformFailure when the display is in another mode: its
    // framebuffer may be smaller than M's.
    explicit PixelRun(Display& display) : display_(display), pixels_(display.framebuffer_.data()) {
      if (display.state_.mode != M) {
        throw PlatformFailure("a pixel run in a mode the display is not in");
      }
    }
    PixelRun(const PixelRun&) = delete;
    PixelRun& operator=(const PixelRun&) = delete;
    ~PixelRun() {
      if (pixelsSet_ == 0) return;
      display_.state_.penX = lastX_;
      display_.state_.penY = lastY_;
      display_.state_.changeCount += pixelsSet_;
    }

    void set(int16_t x, int16_t y, int16_t colour) {
      if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
        pixels_[static_cast<size_t>(y * kWidth + x)] = pixelColourIn<M>(colour);
      }
      lastX_ = x;
      lastY_ = y;
      ++pixelsSet_;
    }

   private:
    static_assert(M != ScreenMode::TextMode);
    static constexpr int kWidth = figuresOf(M).pixelWidth;
    static constexpr int kHeight = figuresOf(M).pixelHeight;
    Display& display_;
    uint8_t* const pixels_;
    int16_t lastX_ = 0;
    int16_t lastY_ = 0;
    uint64_t pixelsSet_ = 0;
  };
  void floodFill(int16_t x, int16_t y, int16_t colour);
  // Throws PlatformFailure when the buffer is too small for the block.
  void captureBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<uint16_t> buffer);
  // Exclusive or; throws PlatformFailure when the buffer is shorter than
  // the block its header describes.
  void pasteBlock(int16_t x, int16_t y, std::span<const uint16_t> buffer);
  void drawCommands(std::string_view commands);

  // ---- What presenters and tests read.
  ScreenMode mode() const { return state_.mode; }
  bool isGraphics() const { return state_.mode != ScreenMode::TextMode; }
  int pixelWidth() const { return state_.figures().pixelWidth; }    // 0 in text mode
  int pixelHeight() const { return state_.figures().pixelHeight; }  // 0 in text mode
  int textRows() const { return state_.figures().textRows; }        // 25, 25 or 30
  int textColumns() const { return state_.figures().textColumns; }  // 80, 40 or 80
  // Text-mode cells, 1-based.
  const TextCell& cell(int row, int column) const {
    return state_.cells[static_cast<size_t>((row - 1) * kTextModeColumns + (column - 1))];
  }
  std::span<const TextCell> cells() const { return state_.cells; }
  // Graphics framebuffer, row-major, one palette index a pixel.
  uint8_t pixel(int x, int y) const { return framebuffer_.at(x, y); }
  std::span<const uint8_t> pixels() const { return framebuffer_.pixels(); }
  int cursorRow() const { return state_.cursorRow; }
  int cursorColumn() const { return state_.cursorColumn; }
  bool cursorVisible() const { return state_.cursorVisible; }
  int16_t foreground() const { return state_.foreground; }
  int16_t background() const { return state_.background; }
  int windowTop() const { return state_.windowTop; }
  int windowBottom() const { return state_.windowBottom; }
  // Grows with every change a presenter must show, so that a presenter can
  // skip a refresh when nothing changed.
  uint64_t changeCount() const { return state_.changeCount; }
  // False until the program first clears the screen or sets a mode. Until
  // then text is written straight at the terminal's cursor, like a DOS
  // program printing to the console before it takes the screen over.
  bool ownsScreen() const { return state_.ownsScreen; }
  // The text printed while the screen was not yet owned, in order, with
  // "\n" for each line break; the caller takes it and it is cleared.
  // Taking it is not a change of the screen, so a presenter may do it.
  std::string takeTeletype() const;
  // Puts text taken with takeTeletype back in front of what is waiting, for
  // a copy of the screen that replaces one whose text was never shown.
  void restoreTeletype(std::string_view text) const { state_.teletype.insert(0, text); }

  // ---- For a copy of the screen that carries its framebuffer apart (the
  // video device hands the 16-colour framebuffer over packed, two pixels a
  // byte). copyAllButFramebuffer copies everything a presenter or a test
  // can see but the pixels, which stay as they were (none, in a copy that
  // only carries the rest); framebufferToFill then sizes this display's
  // framebuffer for its mode and gives it to be written, every pixel.
  void copyAllButFramebuffer(const Display& from) { state_ = from.state_; }
  std::span<uint8_t> framebufferToFill() {
    return framebuffer_.resizeToFill(pixelWidth(), pixelHeight());
  }

 private:
  void putCharacter(uint8_t code);
  void newLine();
  void scrollWindowUp();
  void clearTextRows(int top, int bottom);
  void paintGlyphCell(int row, int column, uint8_t code);  // graphics modes
  uint8_t textAttribute() const;

  uint8_t modeColour(int value) const;       // low 8 bits, 15 at most in 16 colours
  uint8_t drawColour(int16_t colour) const;  // the same, with -1 as the foreground
  // modeColour for a mode M known when compiling.
  template <ScreenMode M>
  static constexpr uint8_t pixelColourIn(int16_t colour) {
    const int value = colour & 0xFF;
    if constexpr (M == ScreenMode::Gfx640x480x16) return static_cast<uint8_t>(std::min(value, 15));
    return static_cast<uint8_t>(value);
  }
  BlockFormat blockFormat() const {
    return state_.mode == ScreenMode::Gfx640x480x16 ? BlockFormat::FourPlanes
                                                    : BlockFormat::BytePerPixel;
  }
  Painter painter() { return Painter(framebuffer_); }

  DisplayState state_;
  Framebuffer framebuffer_;
  std::vector<uint32_t> fillSeeds_;  // the flood fill's scratch, not part of the screen
};

}  // namespace galo

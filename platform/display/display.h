#pragma once
// The emulated PC's video memory and every display service the program
// calls. The video memory is the single truth: drawing services write into
// it, presenters and tests only read it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_failure.h"
#include "platform/screen_modes.h"

namespace galo {

enum class LineKind : int16_t { Line, Box, FilledBox };

inline constexpr uint16_t kSolidPattern = 0xFFFF;

// One cell of the 80 x 25 text screen: a code page 437 code and a PC
// attribute (blink << 7 | background << 4 | foreground).
struct TextCell {
  uint8_t code = 32;
  uint8_t attribute = 0x07;
  bool operator==(const TextCell&) const = default;
};

class Display {
 public:
  static constexpr int kTextModeColumns = figuresOf(ScreenMode::TextMode).textColumns;
  static constexpr int kTextModeRows = figuresOf(ScreenMode::TextMode).textRows;

  Display();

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
    explicit PixelRun(Display& display) : display_(display), pixels_(display.pixels_.data()) {
      if (display.mode_ != M) throw PlatformFailure("a pixel run in a mode the display is not in");
    }
    PixelRun(const PixelRun&) = delete;
    PixelRun& operator=(const PixelRun&) = delete;
    ~PixelRun() {
      if (pixelsSet_ == 0) return;
      display_.penX_ = lastX_;
      display_.penY_ = lastY_;
      display_.changeCount_ += pixelsSet_;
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
  ScreenMode mode() const { return mode_; }
  bool isGraphics() const { return mode_ != ScreenMode::TextMode; }
  int pixelWidth() const { return width_; }         // 0 in text mode
  int pixelHeight() const { return height_; }       // 0 in text mode
  int textRows() const { return textRows_; }        // 25, 25 or 30
  int textColumns() const { return textColumns_; }  // 80, 40 or 80
  // Text-mode cells, 1-based.
  const TextCell& cell(int row, int column) const {
    return cells_[static_cast<size_t>((row - 1) * kTextModeColumns + (column - 1))];
  }
  std::span<const TextCell> cells() const { return cells_; }
  // Graphics framebuffer, row-major, one palette index a pixel.
  uint8_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  std::span<const uint8_t> pixels() const { return {pixels_.data(), pixels_.size()}; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  bool cursorVisible() const { return cursorVisible_; }
  int16_t foreground() const { return foreground_; }
  int16_t background() const { return background_; }
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }
  // Grows with every change a presenter must show, so that a presenter can
  // skip a refresh when nothing changed.
  uint64_t changeCount() const { return changeCount_; }
  // False until the program first clears the screen or sets a mode. Until
  // then text is written straight at the terminal's cursor, like a DOS
  // program printing to the console before it takes the screen over.
  bool ownsScreen() const { return ownsScreen_; }
  // The text printed while the screen was not yet owned, in order, with
  // "\n" for each line break; the caller takes it and it is cleared.
  // Taking it is not a change of the screen, so a presenter may do it.
  std::string takeTeletype() const;
  // Puts text taken with takeTeletype back in front of what is waiting, for
  // a copy of the screen that replaces one whose text was never shown.
  void restoreTeletype(std::string_view text) const { teletype_.insert(0, text); }

  // ---- For a copy of the screen that carries its framebuffer apart (the
  // video device hands the 16-colour framebuffer over packed, two pixels a
  // byte). copyAllButFramebuffer copies everything a presenter or a test
  // can see but the pixels, which stay as they were (none, in a copy that
  // only carries the rest); framebufferToFill then sizes this display's
  // framebuffer for its mode and gives it to be written, every pixel.
  void copyAllButFramebuffer(const Display& from);
  std::span<uint8_t> framebufferToFill();

 private:
  void putCharacter(uint8_t code);
  void newLine();
  void scrollWindowUp();
  void clearTextRows(int top, int bottom);
  void paintGlyphCell(int row, int column, uint8_t code);  // graphics modes
  void scrollGraphicsWindowUp();                           // graphics modes
  uint8_t textAttribute() const;

  // Drawing internals. Every pixel a drawing service sets goes through
  // plotClipped, fillSpan or a routine that clips its whole extent once
  // before it writes, so nothing outside the framebuffer is ever touched.
  uint8_t modeColour(int value) const;       // low 8 bits, 15 at most in 16 colours
  uint8_t drawColour(int16_t colour) const;  // the same, with -1 as the foreground
  // modeColour for a mode M known when compiling.
  template <ScreenMode M>
  static constexpr uint8_t pixelColourIn(int16_t colour) {
    const int value = colour & 0xFF;
    if constexpr (M == ScreenMode::Gfx640x480x16) return static_cast<uint8_t>(std::min(value, 15));
    return static_cast<uint8_t>(value);
  }
  void plotClipped(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y * width_ + x)] = colour;
  }
  void fillSpan(int y, int x1, int x2, uint8_t colour);  // x1 <= x2
  void fillRect(int x1, int y1, int x2, int y2, uint8_t colour);
  void strokeLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern);
  void strokeBoxOutline(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern);
  void strokeEllipse(int cx, int cy, int radiusX, int radiusY, uint8_t colour);
  size_t blockBytesNeeded(long width, long height) const;

  ScreenMode mode_ = ScreenMode::TextMode;
  int width_ = 0;
  int height_ = 0;
  int textRows_ = kTextModeRows;
  int textColumns_ = kTextModeColumns;
  int cellWidth_ = 8;
  int cellHeight_ = 16;
  std::vector<TextCell> cells_;
  std::vector<uint8_t> pixels_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = true;
  bool wrapPending_ = false;
  int windowTop_ = 1;
  int windowBottom_ = kTextModeRows;
  int16_t foreground_ = 7;
  int16_t background_ = 0;
  int penX_ = 0;
  int penY_ = 0;
  int16_t penColour_ = 15;
  uint64_t changeCount_ = 0;
  std::vector<uint32_t> fillSeeds_;  // kept between flood fills to spare allocations
  bool ownsScreen_ = false;
  mutable std::string teletype_;
  // A member added here is copied by copyAllButFramebuffer too.
};

}  // namespace galo

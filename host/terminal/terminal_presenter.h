#pragma once
// Shows the emulated screen in the user's terminal with ECMA-48 sequences.
//
// Before the program first clears the screen, its text is written at the
// terminal's cursor like any console program's output. From the first clear
// on, the program owns an 80 x 25 grid at the terminal's top left, redrawn
// cell by cell where it changed. The graphics modes, when no window can show
// them, become a reduced picture: each terminal cell holds two pixels, one
// above the other, as an upper half block in two colours.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal.h"
#include "platform/presenter.h"

namespace galo {

struct Rgb;

enum class ColourDepth : int16_t {
  Ansi16,      // the 16 ANSI colours: SGR 30-37, 90-97, 40-47, 100-107
  TrueColour,  // the exact PC colours as 24-bit RGB
  Ansi256      // the 16 ANSI colours, and the 256-colour cube and greys for
               // the other colours of the 256-colour palette
};

// What the terminal can show: COLORTERM "truecolor" or "24bit" is
// TrueColour, a TERM that names 256 colours is Ansi256.
ColourDepth colourDepthFromEnvironment(const char* colorTerm, const char* term = nullptr);

// The ANSI colour number (0-7) of a PC colour's dark form: the PC orders
// blue before red, ANSI red before blue.
int ansiColourOf(int pcColour);

// The terminal cells a reduced picture of a framebuffer takes: as wide as
// fits, two pixels a cell high, at the 4:3 shape of the PC's monitor.
struct PictureGeometry {
  int columns = 0;
  int pixelRows = 0;  // rows of half blocks; the picture is (pixelRows + 1) / 2 cells high
  int cellRows() const { return (pixelRows + 1) / 2; }
  bool operator==(const PictureGeometry&) const = default;
};
PictureGeometry pictureGeometry(TerminalSize terminal, int pixelWidth);

// The framebuffer of a graphics mode reduced to the picture's half blocks:
// one palette index per half block, row by row. Each half block stands for
// a box of pixels; where the box holds more than one colour, the colour
// that is rarest on the whole screen wins, so that thin lines, text and
// single pixels stay visible on a plain background while large areas keep
// their colour.
std::vector<uint8_t> reducePicture(const Display& display, PictureGeometry geometry);

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter(TerminalPort& port, ColourDepth depth);

  void refresh(const Display& display) override;
  void finish(const Display& display) override;
  bool needsRefresh() const override { return port_.redrawRequested(); }

  // Gives the terminal back without drawing anything new: colours reset,
  // the cursor shown and placed below what is on the screen.
  void leave();

  // A failure's message, written as text over the top row of the reduced
  // picture (where the chart shows it as a strip too small to read there);
  // empty for none. Shown from the next refresh on.
  void setNote(std::string_view note);

  // The one-line request shown while the terminal is smaller than 80 x 25.
  static std::string smallTerminalNotice(TerminalSize size);

 private:
  enum class Showing { Nothing, Teletype, Grid, Picture, Notice };
  static constexpr std::string_view kResetColours = "\x1b[0m";
  // The colours of one cell as the terminal shows them; a colour is a PC
  // colour number (0-15) or, with bit 24 set, a 24-bit RGB value.
  struct Ink {
    uint32_t foreground = 0;
    uint32_t background = 0;
    bool blink = false;
    bool operator==(const Ink&) const = default;
  };

  void writeTeletype(const Display& display, std::string& out);
  void drawGrid(const Display& display, std::string& out);
  void drawPicture(const Display& display, std::string& out);
  void showNotice(std::string& out);
  void drawNote(std::string& out);
  void placeCursor(const Display& display, std::string& out);
  void clearTerminal(std::string& out);
  void moveTo(std::string& out, int row, int column);
  void setInk(std::string& out, const Ink& ink);
  void setCursorVisible(std::string& out, bool visible);
  // The terminal colour of a PC colour (0-15) or of a palette RGB value:
  // a PC colour number, or with bit 24 set an RGB value, or with bit 25
  // set a colour of the 256-colour set.
  uint32_t pcColour(int colour) const;
  uint32_t paletteColour(const Rgb& rgb) const;
  void advanceCursor();
  void noteLeavingRow(int row);
  int lastGridRowInUse() const;
  int lastGridRowKept() const;

  TerminalPort& port_;
  ColourDepth depth_;
  Showing showing_ = Showing::Nothing;
  bool sizeKnown_ = false;
  TerminalSize size_;
  bool tookOver_ = false;
  // What the terminal shows of the grid: code | attribute << 8 per cell,
  // kUnknown where it must be drawn anew.
  std::vector<uint32_t> shownCells_;
  // What it shows of the picture: top colour << 32 | bottom colour.
  std::vector<uint64_t> shownPicture_;
  PictureGeometry pictureGeometry_;
  int pictureMode_ = -1;
  std::array<uint32_t, 256> pictureColours_{};
  int pictureColoursMode_ = -1;
  // The terminal's own state, as far as this presenter knows it.
  bool cursorKnown_ = false;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool inkKnown_ = false;
  Ink ink_;
  int cursorShown_ = -1;   // -1 unknown, 0 hidden, 1 shown
  int leavingRow_ = -1;    // the row the leaving bytes were made for
  int gridCursorRow_ = 1;  // the emulated cursor's row at the last grid refresh
  // The note to show over the picture, and what the terminal shows of it.
  std::string note_;
  std::string noteShown_;
  bool noteDrawn_ = false;
  int noteCells_ = 0;
};

}  // namespace galo

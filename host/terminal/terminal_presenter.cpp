#include "host/terminal/terminal_presenter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/display/palette.h"
#include "platform/numbers.h"

namespace galo {
namespace {

constexpr uint32_t kUnknownCell = 0xFFFF'FFFF;
constexpr uint64_t kUnknownPicture = ~uint64_t{0};
constexpr uint32_t kRgbFlag = 1U << 24;
constexpr uint32_t kIndexed256Flag = 1U << 25;
constexpr int kGridCells = Display::kTextModeColumns * Display::kTextModeRows;
// U+2580 UPPER HALF BLOCK: the foreground paints the upper pixel, the
// background the lower one.
constexpr std::string_view kUpperHalfBlock = "\u2580";

// The UTF-8 form of every CP437 code, worked out once.
const std::array<std::string, 256>& glyphs() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> out;
    for (int code = 0; code < 256; ++code) {
      appendUtf8(out[static_cast<std::size_t>(code)], cp437ToUnicode(static_cast<uint8_t>(code)));
    }
    return out;
  }();
  return table;
}

void appendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void appendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[";
  appendNumber(out, row);
  out.push_back(';');
  appendNumber(out, column);
  out.push_back('H');
}

// A cell that shows nothing: a blank on black.
bool cellInUse(uint32_t shown) {
  const auto code = static_cast<uint8_t>(shown & 0xFF);
  const auto background = static_cast<int>((shown >> 12) & 7);
  return !((code == 32 || code == 0 || code == 255) && background == 0);
}

uint32_t rgbColour(const Rgb& rgb) {
  return kRgbFlag | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
}

// The PC colour nearest to an RGB value, for terminals with 16 colours.
int nearestPcColour(const Rgb& rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb& pc = pcColours()[static_cast<std::size_t>(colour)];
    const long dr = rgb.r - pc.r;
    const long dg = rgb.g - pc.g;
    const long db = rgb.b - pc.b;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = colour;
      bestDistance = distance;
    }
  }
  return best;
}

// The RGB of a colour of the 256-colour set beyond the first 16: a 6 x 6 x 6
// cube, then 24 greys, as xterm defines them.
Rgb xterm256Colour(int index) {
  if (index >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  static constexpr std::array<uint8_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return {kLevels[static_cast<std::size_t>(cube / 36)],
          kLevels[static_cast<std::size_t>(cube / 6 % 6)],
          kLevels[static_cast<std::size_t>(cube % 6)]};
}

long distanceSquared(const Rgb& a, const Rgb& b) {
  const long dr = a.r - b.r;
  const long dg = a.g - b.g;
  const long db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The nearest colour of the cube and greys. The first 16 are left out: a
// terminal's theme may give them other shades.
int nearestXterm256Colour(const Rgb& rgb) {
  int best = 16;
  long bestDistance = -1;
  for (int index = 16; index < 256; ++index) {
    const long distance = distanceSquared(rgb, xterm256Colour(index));
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

void appendColour(std::string& out, uint32_t colour, bool background) {
  if ((colour & kIndexed256Flag) != 0) {
    out += background ? ";48;5;" : ";38;5;";
    appendNumber(out, static_cast<int>(colour & 0xFF));
    return;
  }
  if ((colour & kRgbFlag) != 0) {
    out += background ? ";48;2;" : ";38;2;";
    appendNumber(out, static_cast<int>((colour >> 16) & 0xFF));
    out.push_back(';');
    appendNumber(out, static_cast<int>((colour >> 8) & 0xFF));
    out.push_back(';');
    appendNumber(out, static_cast<int>(colour & 0xFF));
    return;
  }
  const int pc = static_cast<int>(colour & 15);
  const int ansi = ansiColourOf(pc);
  const bool bright = pc >= 8;
  out.push_back(';');
  if (background) {
    appendNumber(out, (bright ? 100 : 40) + ansi);
  } else {
    appendNumber(out, (bright ? 90 : 30) + ansi);
  }
}

}  // namespace

ColourDepth colourDepthFromEnvironment(const char* colorTerm, const char* term) {
  const std::string_view colours(colorTerm == nullptr ? "" : colorTerm);
  if (colours == "truecolor" || colours == "24bit") return ColourDepth::TrueColour;
  const std::string_view name(term == nullptr ? "" : term);
  return name.find("256color") != std::string_view::npos ? ColourDepth::Ansi256
                                                         : ColourDepth::Ansi16;
}

int ansiColourOf(int pcColour) {
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(pcColour & 7)];
}

PictureGeometry pictureGeometry(TerminalSize terminal, int pixelWidth) {
  // A half block is about square, so the picture is 4 wide for 3 high in
  // half blocks: at most rows * 2 * 4 / 3 columns.
  const int widest = std::min({terminal.columns, pixelWidth, terminal.rows * 8 / 3});
  if (widest < 1) return {};
  return {widest, static_cast<int>(roundHalfEven(widest * 3.0 / 4.0))};
}

std::vector<uint8_t> reducePicture(const Display& display, PictureGeometry geometry) {
  const int width = display.pixelWidth();
  const int height = display.pixelHeight();
  const int columns = geometry.columns;
  const int rows = geometry.pixelRows;
  std::vector<uint8_t> reduced(static_cast<std::size_t>(columns * rows), 0);
  if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) return reduced;

  // The colours of each box, up to a few of them (a box rarely holds more),
  // and how often each colour occurs on the whole screen.
  constexpr std::size_t kColoursKept = 6;
  struct BoxColours {
    std::array<uint8_t, kColoursKept> colours{};
    std::size_t count = 0;
  };
  std::vector<BoxColours> boxes(reduced.size());
  std::array<uint32_t, 256> onScreen{};
  std::vector<int> firstX(static_cast<std::size_t>(columns));
  std::vector<int> endX(static_cast<std::size_t>(columns));
  for (int column = 0; column < columns; ++column) {
    firstX[static_cast<std::size_t>(column)] = column * width / columns;
    endX[static_cast<std::size_t>(column)] =
        std::max(column * width / columns + 1, (column + 1) * width / columns);
  }
  const std::span<const uint8_t> pixels = display.pixels();
  // Line by line through the framebuffer, as it lies in memory; a run of
  // one colour is looked up in its box only once.
  for (int row = 0; row < rows; ++row) {
    const int y0 = row * height / rows;
    const int y1 = std::max(y0 + 1, (row + 1) * height / rows);
    BoxColours* rowBoxes = boxes.data() + static_cast<std::ptrdiff_t>(row) * columns;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* line = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
      for (int column = 0; column < columns; ++column) {
        BoxColours& box = rowBoxes[column];
        const int stop = endX[static_cast<std::size_t>(column)];
        int x = firstX[static_cast<std::size_t>(column)];
        while (x < stop) {
          const uint8_t colour = line[x];
          const int runStart = x;
          while (x < stop && line[x] == colour) ++x;
          onScreen[colour] += static_cast<uint32_t>(x - runStart);
          const auto end = box.colours.begin() + static_cast<std::ptrdiff_t>(box.count);
          if (std::find(box.colours.begin(), end, colour) == end && box.count < kColoursKept) {
            box.colours[box.count++] = colour;
          }
        }
      }
    }
  }
  for (std::size_t index = 0; index < boxes.size(); ++index) {
    const BoxColours& box = boxes[index];
    uint8_t chosen = box.colours[0];
    for (std::size_t k = 1; k < box.count; ++k) {
      if (onScreen[box.colours[k]] < onScreen[chosen]) chosen = box.colours[k];
    }
    reduced[index] = chosen;
  }
  return reduced;
}

std::string TerminalPresenter::smallTerminalNotice(TerminalSize size) {
  return "Enlarge the terminal to 80 x 25 (now " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows) + ")";
}

TerminalPresenter::TerminalPresenter(TerminalPort& port, ColourDepth depth)
    : port_(port), depth_(depth) {}

void TerminalPresenter::refresh(const Display& display) {
  std::string out;
  bool redraw = false;
  if (port_.redrawRequested()) {
    port_.clearRedrawRequest();
    sizeKnown_ = false;
    redraw = true;
  }
  if (!sizeKnown_) {
    size_ = port_.size();
    sizeKnown_ = true;
  }
  writeTeletype(display, out);
  if (display.ownsScreen()) {
    if (redraw && showing_ != Showing::Teletype && showing_ != Showing::Nothing) {
      // Everything on the terminal is suspect after a resize or a return
      // from the shell (which showed the cursor): start from a clear
      // terminal and set the cursor again.
      showing_ = Showing::Nothing;
      cursorShown_ = -1;
    }
    if (!tookOver_) {
      // The first clear: the program takes the terminal over, and the
      // terminal is cleared once for its grid.
      tookOver_ = true;
      showing_ = Showing::Nothing;
    }
    if (display.isGraphics()) {
      drawPicture(display, out);
    } else if (size_.columns < Display::kTextModeColumns || size_.rows < Display::kTextModeRows) {
      showNotice(out);
    } else {
      drawGrid(display, out);
    }
  }
  port_.write(out);
}

void TerminalPresenter::finish(const Display& display) {
  refresh(display);
  if (showing_ == Showing::Notice) {
    // The grid never fitted: give the final text screen as plain lines,
    // so that what the program said last is not lost.
    std::string out;
    clearTerminal(out);
    std::vector<std::string> rows;
    std::size_t lastInUse = 0;
    for (int row = 1; row <= Display::kTextModeRows; ++row) {
      std::string line;
      for (int column = 1; column <= Display::kTextModeColumns; ++column) {
        line += glyphs()[display.cell(row, column).code];
      }
      const std::size_t end = line.find_last_not_of(' ');
      line.erase(end == std::string::npos ? 0 : end + 1);
      if (!line.empty()) lastInUse = static_cast<std::size_t>(row);
      rows.push_back(std::move(line));
    }
    for (std::size_t row = 0; row < lastInUse; ++row) out += rows[row] + "\r\n";
    port_.write(out);
    showing_ = Showing::Teletype;
  }
  leave();
}

void TerminalPresenter::leave() {
  std::string out(kResetColours);
  switch (showing_) {
    case Showing::Grid: {
      const int row = lastGridRowKept();
      if (row > 0) {
        appendCursorMove(out, row, 1);
        out += "\r\n";
      } else {
        appendCursorMove(out, 1, 1);
      }
      break;
    }
    case Showing::Picture:
      appendCursorMove(out, pictureGeometry_.cellRows(), 1);
      out += "\r\n";
      break;
    case Showing::Notice:
      appendCursorMove(out, 1, 1);
      out += "\r\n";
      break;
    case Showing::Teletype:
    case Showing::Nothing:
      break;
  }
  if (showing_ != Showing::Nothing) out += "\x1b[?25h";
  if (out.size() > kResetColours.size() || showing_ != Showing::Nothing) port_.write(out);
  port_.setLeavingBytes("");
  leavingRow_ = -1;
  inkKnown_ = false;
  cursorKnown_ = false;
  cursorShown_ = 1;
}

// Text printed before the program took the screen over, as a console
// program's output: at the terminal's cursor, line breaks as CR LF (the
// terminal is in raw mode, and CR LF is right in any mode).
void TerminalPresenter::writeTeletype(const Display& display, std::string& out) {
  const std::string text = display.takeTeletype();
  if (text.empty()) return;
  if (showing_ == Showing::Nothing && !tookOver_) showing_ = Showing::Teletype;
  if (showing_ != Showing::Teletype) return;  // the grid shows it already
  for (char c : text) {
    if (c == '\n') {
      out += "\r\n";
    } else {
      out += glyphs()[static_cast<uint8_t>(c)];
    }
  }
}

void TerminalPresenter::clearTerminal(std::string& out) {
  // The colours go back to the terminal's own first: an erase paints with
  // the current background.
  out += kResetColours;
  out += "\x1b[H\x1b[2J";
  inkKnown_ = false;
  cursorKnown_ = true;
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void TerminalPresenter::moveTo(std::string& out, int row, int column) {
  if (cursorKnown_ && cursorRow_ == row && cursorColumn_ == column) return;
  appendCursorMove(out, row, column);
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalPresenter::setInk(std::string& out, const Ink& ink) {
  if (inkKnown_ && ink == ink_) return;
  out += "\x1b[0";
  appendColour(out, ink.foreground, false);
  appendColour(out, ink.background, true);
  if (ink.blink) out += ";5";
  out.push_back('m');
  ink_ = ink;
  inkKnown_ = true;
}

void TerminalPresenter::setCursorVisible(std::string& out, bool visible) {
  if (cursorShown_ == (visible ? 1 : 0)) return;
  out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursorShown_ = visible ? 1 : 0;
}

uint32_t TerminalPresenter::pcColour(int colour) const {
  if (depth_ == ColourDepth::TrueColour) {
    return rgbColour(pcColours()[static_cast<std::size_t>(colour & 15)]);
  }
  return static_cast<uint32_t>(colour & 15);
}

uint32_t TerminalPresenter::paletteColour(const Rgb& rgb) const {
  if (depth_ == ColourDepth::TrueColour) return rgbColour(rgb);
  if (depth_ == ColourDepth::Ansi256) {
    for (int colour = 0; colour < 16; ++colour) {
      if (pcColours()[static_cast<std::size_t>(colour)] == rgb) return pcColour(colour);
    }
    return kIndexed256Flag | static_cast<uint32_t>(nearestXterm256Colour(rgb));
  }
  return static_cast<uint32_t>(nearestPcColour(rgb));
}

// After one character in the last column the terminal's cursor waits to
// wrap, and where it then is depends on the terminal: forget it.
void TerminalPresenter::advanceCursor() {
  ++cursorColumn_;
  if (cursorColumn_ > size_.columns || cursorColumn_ > Display::kTextModeColumns) {
    cursorKnown_ = false;
  }
}

void TerminalPresenter::drawGrid(const Display& display, std::string& out) {
  if (showing_ != Showing::Grid) {
    clearTerminal(out);
    shownCells_.assign(static_cast<std::size_t>(kGridCells), kUnknownCell);
    showing_ = Showing::Grid;
  }
  if (!display.cursorVisible()) setCursorVisible(out, false);
  const std::span<const TextCell> cells = display.cells();
  for (int row = 1; row <= Display::kTextModeRows; ++row) {
    for (int column = 1; column <= Display::kTextModeColumns; ++column) {
      const auto index =
          static_cast<std::size_t>((row - 1) * Display::kTextModeColumns + column - 1);
      const TextCell& cell = cells[index];
      const uint32_t key = cell.code | static_cast<uint32_t>(cell.attribute) << 8;
      if (shownCells_[index] == key) continue;
      moveTo(out, row, column);
      setInk(out, Ink{pcColour(cell.attribute & 15), pcColour((cell.attribute >> 4) & 7),
                      (cell.attribute & 0x80) != 0});
      out += glyphs()[cell.code];
      advanceCursor();
      shownCells_[index] = key;
    }
  }
  if (display.cursorVisible()) {
    moveTo(out, display.cursorRow(), display.cursorColumn());
    setCursorVisible(out, true);
  }
  gridCursorRow_ = display.cursorRow();
  noteLeavingRow(lastGridRowKept());
}

void TerminalPresenter::drawPicture(const Display& display, std::string& out) {
  const PictureGeometry geometry = pictureGeometry(size_, display.pixelWidth());
  const int mode = static_cast<int>(display.mode());
  const auto cellCount = static_cast<std::size_t>(geometry.columns * geometry.cellRows());
  if (showing_ != Showing::Picture || geometry != pictureGeometry_ || mode != pictureMode_) {
    clearTerminal(out);
    shownPicture_.assign(cellCount, kUnknownPicture);
    pictureGeometry_ = geometry;
    pictureMode_ = mode;
    showing_ = Showing::Picture;
    noteDrawn_ = false;
  }
  if (noteDrawn_ && note_ != noteShown_) {
    // The picture under the old note is drawn again, the new note over it.
    const auto cells = std::min(shownPicture_.size(), static_cast<std::size_t>(geometry.columns));
    std::fill_n(shownPicture_.begin(), cells, kUnknownPicture);
    noteDrawn_ = false;
  }
  setCursorVisible(out, false);
  if (cellCount == 0) return;

  // The terminal colour of every palette index of this mode, worked out
  // once per mode: the palette never changes.
  if (pictureColoursMode_ != mode) {
    for (std::size_t index = 0; index < pictureColours_.size(); ++index) {
      pictureColours_[index] = display.mode() == ScreenMode::Gfx640x480x16
                                   ? pcColour(static_cast<int>(std::min<std::size_t>(index, 15)))
                                   : paletteColour(defaultVgaPalette()[index]);
    }
    pictureColoursMode_ = mode;
  }
  const std::array<uint32_t, 256>& colours = pictureColours_;
  const std::vector<uint8_t> reduced = reducePicture(display, geometry);
  const uint32_t black = pcColour(0);
  for (int row = 0; row < geometry.cellRows(); ++row) {
    const bool hasBottom = 2 * row + 1 < geometry.pixelRows;
    const auto topLine = static_cast<std::size_t>(2 * row * geometry.columns);
    const auto bottomLine = topLine + static_cast<std::size_t>(geometry.columns);
    for (int column = 0; column < geometry.columns; ++column) {
      if (row == 0 && noteDrawn_ && column < noteCells_) continue;  // under the note
      const auto x = static_cast<std::size_t>(column);
      const uint32_t top = colours[reduced[topLine + x]];
      const uint32_t bottom = hasBottom ? colours[reduced[bottomLine + x]] : black;
      const uint64_t key = static_cast<uint64_t>(top) << 32 | bottom;
      const auto index = static_cast<std::size_t>(row * geometry.columns + column);
      if (shownPicture_[index] == key) continue;
      moveTo(out, row + 1, column + 1);
      setInk(out, Ink{top, bottom, false});
      out += kUpperHalfBlock;
      advanceCursor();
      shownPicture_[index] = key;
    }
  }
  drawNote(out);
  noteLeavingRow(geometry.cellRows());
}

void TerminalPresenter::setNote(std::string_view note) {
  note_ = std::string(note);
}

void TerminalPresenter::drawNote(std::string& out) {
  if (noteDrawn_ || note_.empty() || pictureGeometry_.columns < 3) return;
  // White on red like the strip, a blank on either side, cut to the
  // picture's width at a character boundary (the note is UTF-8).
  const auto room = static_cast<std::size_t>(pictureGeometry_.columns - 2);
  std::string text = " ";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < note_.size() && characters < room; ++characters) {
    std::size_t length = 1;
    const auto lead = static_cast<uint8_t>(note_[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    const std::string_view character = std::string_view(note_).substr(i, length);
    const bool control = character.size() == 1 && (lead < 32 || lead == 127);
    text += control ? std::string_view("?") : character;
    i += length;
  }
  text += ' ';
  moveTo(out, 1, 1);
  setInk(out, Ink{pcColour(15), pcColour(4), false});
  out += text;
  cursorKnown_ = false;
  noteShown_ = note_;
  noteDrawn_ = true;
  noteCells_ = static_cast<int>(characters) + 2;
}

void TerminalPresenter::showNotice(std::string& out) {
  if (showing_ == Showing::Notice) return;
  clearTerminal(out);
  setCursorVisible(out, false);
  std::string notice = smallTerminalNotice(size_);
  if (notice.size() > static_cast<std::size_t>(size_.columns)) {
    notice.resize(static_cast<std::size_t>(std::max(size_.columns - 1, 0)));
  }
  out += notice;
  cursorKnown_ = false;
  showing_ = Showing::Notice;
  noteLeavingRow(1);
}

int TerminalPresenter::lastGridRowInUse() const {
  for (int row = Display::kTextModeRows; row >= 1; --row) {
    for (int column = 0; column < Display::kTextModeColumns; ++column) {
      const auto index = static_cast<std::size_t>((row - 1) * Display::kTextModeColumns + column);
      if (index < shownCells_.size() && cellInUse(shownCells_[index])) return row;
    }
  }
  return 0;
}

// The row below which the shell's prompt belongs: the last row that holds
// anything, or the row above the emulated cursor when that is further
// down, so that a text ending with an empty line (the goodbye, the
// verdict) keeps it.
int TerminalPresenter::lastGridRowKept() const {
  return std::max(lastGridRowInUse(), gridCursorRow_ - 1);
}

// Keeps the bytes that a signal handler writes on the way out up to date,
// so that after Ctrl+C the shell's prompt comes below the screen too.
void TerminalPresenter::noteLeavingRow(int row) {
  if (row == leavingRow_) return;
  leavingRow_ = row;
  std::string bytes;
  if (row > 0) {
    appendCursorMove(bytes, row, 1);
    bytes += "\r\n";
  } else {
    appendCursorMove(bytes, 1, 1);
  }
  port_.setLeavingBytes(bytes);
}

}  // namespace galo

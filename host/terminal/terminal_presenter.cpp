#include "host/terminal/terminal_presenter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include "platform/cp437.h"
#include "platform/display/display.h"

namespace galo {
namespace {

constexpr uint32_t kUnknownCell = 0xFFFF'FFFF;
constexpr int kGridCells = Display::kTextModeColumns * Display::kTextModeRows;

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

// Kitty's images stay when the screen is cleared: this deletes every one
// of them, with its data.
constexpr std::string_view kDeleteKittyImages = "\x1b_Ga=d,d=A\x1b\\";
constexpr int64_t kPixelPictureInterval = 250'000'000;
constexpr int64_t kSymbolPictureInterval = 100'000'000;

int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string TerminalPresenter::smallTerminalNotice(TerminalSize size) {
  return "Enlarge the terminal to 80 x 25 (now " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows) + ")";
}

TerminalPresenter::TerminalPresenter(TerminalPort& port, ColourDepth depth, PictureKind picture,
                                     CellSize probedCell)
    : port_(port),
      depth_(depth),
      picture_(std::in_place, picture, depth),
      probedCell_(probedCell),
      costClock_(steadyNanoseconds) {}

int64_t TerminalPresenter::busyRefreshIntervalNanoseconds() const {
  if (showing_ != Showing::Picture) return Presenter::busyRefreshIntervalNanoseconds();
  const int64_t base =
      picture_->kind() == PictureKind::Symbols ? kSymbolPictureInterval : kPixelPictureInterval;
  // Every picture written counts against the byte budget, also those that
  // are shown at once whatever it says (a new mode, a screen outside a
  // test): the next one during a test waits until they are all paid for.
  // (Those before the last wait kLongestBusyInterval at most.)
  const auto forLast =
      static_cast<int64_t>(static_cast<double>(lastPictureBytes_) * 1e9 / kBusyBytesPerSecond);
  const int64_t forBytes =
      std::min(budgetFreeAt_ - lastPictureAt_, std::max(forLast, kLongestBusyInterval));
  const int64_t forCost = std::min(lastPictureCost_ * kBusyCostShare, kLongestBusyInterval);
  return std::max({base, forBytes, forCost});
}

void TerminalPresenter::choosePictureLater(PictureChooser chooser) {
  chooser_ = std::move(chooser);
}

int64_t TerminalPresenter::redrawIntervalNanoseconds() const {
  return std::max(busyRefreshIntervalNanoseconds(), kShortestRedrawInterval);
}

void TerminalPresenter::refresh(const Display& display) {
  const int64_t started = costClock_();
  std::string out;
  bool redraw = false;
  bool newPicture = false;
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
      if (chooser_) {
        const PictureChoice choice = chooser_();
        chooser_ = nullptr;
        picture_.emplace(choice.kind, depth_);
        probedCell_ = choice.cell;
      }
      newPicture = drawPicture(display, out);
    } else if (size_.columns < Display::kTextModeColumns || size_.rows < Display::kTextModeRows) {
      showNotice(out);
    } else {
      drawGrid(display, out);
    }
  }
  port_.write(out);
  // What a new picture cost the program: made and written (a
  // terminal slow to read it holds the write up).
  if (newPicture) {
    lastPictureCost_ = std::max<int64_t>(costClock_() - started, 0);
    budgetFreeAt_ =
        std::max(budgetFreeAt_, started) +
        static_cast<int64_t>(static_cast<double>(lastPictureBytes_) * 1e9 / kBusyBytesPerSecond);
    lastPictureAt_ = started;
  }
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
      appendCursorMove(out, std::max(pictureLayout_.rows, 1), 1);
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
  clearImages(out);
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
  appendSgrColour(out, ink.foreground, false);
  appendSgrColour(out, ink.background, true);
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
      setInk(out, Ink{terminalColourOf(cell.attribute & 15, depth_),
                      terminalColourOf((cell.attribute >> 4) & 7, depth_),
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

CellSize TerminalPresenter::cellSize() const {
  // The window's size in pixels, where the terminal tells one that makes a
  // cell a font can have; else the cell the probe was told (checked
  // alike); else the usual cell.
  if (size_.pixelWidth > 0 && size_.pixelHeight > 0 && size_.columns > 0 && size_.rows > 0) {
    const CellSize fromWindow{size_.pixelWidth / size_.columns, size_.pixelHeight / size_.rows};
    if (plausibleCellSize(fromWindow.width, fromWindow.height)) return fromWindow;
  }
  if (plausibleCellSize(probedCell_.width, probedCell_.height)) return probedCell_;
  return {};
}

void TerminalPresenter::clearImages(std::string& out) {
  if (picture_->kind() == PictureKind::Kitty) out += kDeleteKittyImages;
}

bool TerminalPresenter::drawPicture(const Display& display, std::string& out) {
  const CellSize cell = cellSize();
  const PictureLayout layout =
      pictureLayout(picture_->kind(), size_, cell, display.pixelWidth(), display.pixelHeight());
  const int mode = static_cast<int>(display.mode());
  if (showing_ != Showing::Picture || layout != pictureLayout_ || mode != pictureMode_) {
    clearTerminal(out);
    shownPicture_.clear();
    pictureLayout_ = layout;
    pictureMode_ = mode;
    pictureCurrent_ = false;
    showing_ = Showing::Picture;
    noteDrawn_ = false;
  }
  if (noteDrawn_ && note_ != noteShown_) {
    // The picture's first row is drawn again, the new note over it.
    if (!shownPicture_.empty()) shownPicture_[0].clear();
    pictureCurrent_ = false;
    noteDrawn_ = false;
  }
  setCursorVisible(out, false);
  noteLeavingRow(std::max(layout.rows, 1));
  // Drawing a picture costs far more than comparing it: only a screen
  // that changed is drawn again.
  if (pictureCurrent_ && pictureChange_ == display.changeCount()) return false;
  pictureCurrent_ = true;
  pictureChange_ = display.changeCount();
  std::vector<std::string> rows;
  if (picture_->kind() == PictureKind::Sixel) {
    rows.push_back(sixel_.draw(display, layout.width, layout.height));
  } else if (picture_->kind() == PictureKind::Kitty) {
    rows.push_back(kitty_.draw(display, layout.width, layout.height));
  } else {
    rows = picture_->draw(display, layout, cell);
  }
  const std::size_t before = out.size();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (row < shownPicture_.size() && shownPicture_[row] == rows[row]) continue;
    moveTo(out, static_cast<int>(row) + 1, 1);
    if (picture_->kind() == PictureKind::Kitty) clearImages(out);
    out += rows[row];
    // Where the picture leaves the cursor, and in which colours, is the
    // terminal's business.
    cursorKnown_ = false;
    inkKnown_ = false;
  }
  lastPictureBytes_ = out.size() - before;
  const bool firstRowWritten =
      !rows.empty() && (shownPicture_.empty() || shownPicture_[0] != rows[0]);
  shownPicture_ = std::move(rows);
  if (firstRowWritten) noteDrawn_ = false;
  drawNote(out);
  return true;
}

void TerminalPresenter::setNote(std::string_view note) {
  note_ = std::string(note);
}

void TerminalPresenter::drawNote(std::string& out) {
  // A picture in pixels shows the strip's own text legibly; symbols do not.
  if (noteDrawn_ || note_.empty() || picture_->kind() != PictureKind::Symbols ||
      pictureLayout_.columns < 3) {
    return;
  }
  // White on red like the strip, a blank on either side, cut to the
  // picture's width at a character boundary (the note is UTF-8).
  const auto room = static_cast<std::size_t>(pictureLayout_.columns - 2);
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
  setInk(out, Ink{terminalColourOf(15, depth_), terminalColourOf(4, depth_), false});
  out += text;
  cursorKnown_ = false;
  noteShown_ = note_;
  noteDrawn_ = true;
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

// The text mode on the terminal: a console program's output before the
// program takes the screen over, then the 80 x 25 grid drawn where it
// changed, or the request for a larger terminal where it does not fit.
#include <algorithm>
#include <array>

#include "host/terminal/terminal_presenter.h"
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

// A cell that shows nothing: a blank on black.
bool cellInUse(uint32_t shown) {
  const auto code = static_cast<uint8_t>(shown & 0xFF);
  const auto background = static_cast<int>((shown >> 12) & 7);
  return !((code == 32 || code == 0 || code == 255) && background == 0);
}

}  // namespace

std::string TerminalPresenter::smallTerminalNotice(TerminalSize size) {
  return "Enlarge the terminal to 80 x 25 (now " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows) + ")";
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

// The grid never fitted: the final text screen goes out as plain lines,
// so that what the program said last is not lost.
void TerminalPresenter::writeFinalLines(const Display& display) {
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

}  // namespace galo

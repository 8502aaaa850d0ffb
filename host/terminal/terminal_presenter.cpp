#include "host/terminal/terminal_presenter.h"

// What the terminal is shown when: the screen's kind chosen at each
// refresh, the pace of pictures during a test, the terminal's cursor and
// colours as far as they are known, and the way out below the screen.
#include <algorithm>
#include <string_view>

#include "platform/clock.h"
#include "platform/display/display.h"

namespace galo {
namespace {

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

constexpr int64_t kPixelPictureInterval = 250'000'000;
constexpr int64_t kSymbolPictureInterval = 100'000'000;

}  // namespace

TerminalPresenter::TerminalPresenter(TerminalPort& port, ColourDepth depth, PictureKind picture,
                                     CellSize probedCell)
    : port_(port),
      depth_(depth),
      picture_(std::in_place, picture, depth),
      probedCell_(probedCell),
      costClock_(monotonicNanoseconds) {}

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
  if (showing_ == Showing::Notice) writeFinalLines(display);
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

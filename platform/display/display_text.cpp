// Mode setting and text output of the display, in the text mode and in the
// graphics modes (where each character paints its whole cell).
#include <algorithm>

#include "platform/display/display.h"
#include "platform/format_number.h"

namespace galo {

Display::Display() : cells_(static_cast<size_t>(kTextModeColumns * kTextModeRows)) {}

void Display::setScreenMode(ScreenMode mode) {
  mode_ = mode;
  const ScreenModeFigures& figures = figuresOf(mode);
  width_ = figures.pixelWidth;
  height_ = figures.pixelHeight;
  textRows_ = figures.textRows;
  textColumns_ = figures.textColumns;
  cellWidth_ = figures.cellWidth;
  cellHeight_ = figures.cellHeight;
  foreground_ = figures.foreground;
  background_ = 0;
  pixels_.assign(static_cast<size_t>(width_ * height_), 0);
  std::fill(cells_.begin(), cells_.end(), TextCell{});
  windowTop_ = 1;
  windowBottom_ = textRows_;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  wrapPending_ = false;
  penX_ = width_ / 2;
  penY_ = height_ / 2;
  penColour_ = foreground_;
  ownsScreen_ = true;
  ++changeCount_;
}

void Display::setTextWindow(int16_t top, int16_t bottom) {
  const int t = std::clamp<int>(top, 1, textRows_);
  const int b = std::clamp<int>(bottom, t, textRows_);
  windowTop_ = t;
  windowBottom_ = b;
  cursorRow_ = t;
  cursorColumn_ = 1;
  wrapPending_ = false;
  ++changeCount_;
}

void Display::locate(int16_t row, int16_t column) {
  cursorRow_ = std::clamp<int>(row, 1, textRows_);
  cursorColumn_ = std::clamp<int>(column, 1, textColumns_);
  wrapPending_ = false;
  ++changeCount_;
}

void Display::locate(int16_t row, int16_t column, bool cursorVisible) {
  cursorVisible_ = cursorVisible;
  locate(row, column);
}

void Display::setColor(int16_t foreground) {
  foreground_ = foreground;
}

void Display::setColor(int16_t foreground, int16_t background) {
  foreground_ = foreground;
  background_ = background;
}

// Background mod 8 (so 8-15 show as 0-7), foreground mod 16, and the blink
// bit for foregrounds 16-31, as the PC's text attribute byte holds them.
uint8_t Display::textAttribute() const {
  const int blink = (foreground_ & 16) != 0 ? 0x80 : 0;
  return static_cast<uint8_t>(blink | ((background_ & 7) << 4) | (foreground_ & 15));
}

void Display::printText(std::string_view text, bool lineBreak) {
  for (char c : text) putCharacter(static_cast<uint8_t>(c));
  if (lineBreak) newLine();
  if (!ownsScreen_) {
    teletype_.append(text);
    if (lineBreak) teletype_.push_back('\n');
  }
  ++changeCount_;
}

void Display::printNumber(double value, bool lineBreak) {
  printText(formatNumber(value) + " ", lineBreak);
}

// Wrapping is deferred: a character written in the last column leaves the
// cursor there, and only the next character (or a line break) moves on, so
// that a full-width line followed by a line break advances exactly one row.
void Display::putCharacter(uint8_t code) {
  if (wrapPending_) newLine();
  if (mode_ == ScreenMode::TextMode) {
    cells_[static_cast<size_t>((cursorRow_ - 1) * kTextModeColumns + (cursorColumn_ - 1))] =
        TextCell{code, textAttribute()};
  } else {
    paintGlyphCell(cursorRow_, cursorColumn_, code);
  }
  if (cursorColumn_ >= textColumns_) {
    wrapPending_ = true;
  } else {
    ++cursorColumn_;
  }
}

void Display::newLine() {
  wrapPending_ = false;
  cursorColumn_ = 1;
  if (cursorRow_ >= windowBottom_) {
    scrollWindowUp();
    cursorRow_ = windowBottom_;
  } else {
    ++cursorRow_;
  }
}

void Display::scrollWindowUp() {
  if (mode_ != ScreenMode::TextMode) {
    scrollGraphicsWindowUp();
    return;
  }
  const auto columns = static_cast<size_t>(kTextModeColumns);
  auto rowStart = [&](int row) {
    return cells_.begin() + static_cast<long>((row - 1) * kTextModeColumns);
  };
  std::copy(rowStart(windowTop_ + 1), rowStart(windowBottom_ + 1), rowStart(windowTop_));
  std::fill_n(rowStart(windowBottom_), columns, TextCell{32, textAttribute()});
}

void Display::clearTextRows(int top, int bottom) {
  const TextCell blank{32, textAttribute()};
  std::fill(cells_.begin() + static_cast<long>((top - 1) * kTextModeColumns),
            cells_.begin() + static_cast<long>(bottom * kTextModeColumns), blank);
}

void Display::clearScreen() {
  if (mode_ == ScreenMode::TextMode) {
    clearTextRows(1, kTextModeRows);
  } else {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  }
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
  wrapPending_ = false;
  ownsScreen_ = true;
  ++changeCount_;
}

std::string Display::takeTeletype() const {
  std::string out;
  out.swap(teletype_);
  return out;
}

}  // namespace galo

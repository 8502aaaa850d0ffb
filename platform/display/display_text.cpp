// Mode setting and text output of the display, in the text mode and in the
// graphics modes (where each character paints its whole cell).
#include <algorithm>

#include "platform/display/display.h"
#include "platform/display/glyphs.h"
#include "platform/format_number.h"

namespace galo {

void Display::setScreenMode(ScreenMode mode) {
  const ScreenModeFigures& figures = figuresOf(mode);
  DisplayState& s = state_;
  s.mode = mode;
  s.foreground = figures.foreground;
  s.background = 0;
  framebuffer_.reset(figures.pixelWidth, figures.pixelHeight);
  std::fill(s.cells.begin(), s.cells.end(), TextCell{});
  s.windowTop = 1;
  s.windowBottom = figures.textRows;
  s.cursorRow = 1;
  s.cursorColumn = 1;
  s.wrapPending = false;
  s.penX = figures.pixelWidth / 2;
  s.penY = figures.pixelHeight / 2;
  s.penColour = s.foreground;
  s.ownsScreen = true;
  ++s.changeCount;
}

void Display::setTextWindow(int16_t top, int16_t bottom) {
  const int t = std::clamp<int>(top, 1, textRows());
  const int b = std::clamp<int>(bottom, t, textRows());
  state_.windowTop = t;
  state_.windowBottom = b;
  state_.cursorRow = t;
  state_.cursorColumn = 1;
  state_.wrapPending = false;
  ++state_.changeCount;
}

void Display::locate(int16_t row, int16_t column) {
  state_.cursorRow = std::clamp<int>(row, 1, textRows());
  state_.cursorColumn = std::clamp<int>(column, 1, textColumns());
  state_.wrapPending = false;
  ++state_.changeCount;
}

void Display::locate(int16_t row, int16_t column, bool cursorVisible) {
  state_.cursorVisible = cursorVisible;
  locate(row, column);
}

void Display::setColor(int16_t foreground) {
  state_.foreground = foreground;
}

void Display::setColor(int16_t foreground, int16_t background) {
  state_.foreground = foreground;
  state_.background = background;
}

// Background mod 8 (so 8-15 show as 0-7), foreground mod 16, and the blink
// bit for foregrounds 16-31, as the PC's text attribute byte holds them.
uint8_t Display::textAttribute() const {
  const int blink = (state_.foreground & 16) != 0 ? 0x80 : 0;
  return static_cast<uint8_t>(blink | ((state_.background & 7) << 4) | (state_.foreground & 15));
}

void Display::printText(std::string_view text, bool lineBreak) {
  for (char c : text) putCharacter(static_cast<uint8_t>(c));
  if (lineBreak) newLine();
  if (!state_.ownsScreen) {
    state_.teletype.append(text);
    if (lineBreak) state_.teletype.push_back('\n');
  }
  ++state_.changeCount;
}

void Display::printNumber(double value, bool lineBreak) {
  printText(formatNumber(value) + " ", lineBreak);
}

// Wrapping is deferred: a character written in the last column leaves the
// cursor there, and only the next character (or a line break) moves on, so
// that a full-width line followed by a line break advances exactly one row.
void Display::putCharacter(uint8_t code) {
  DisplayState& s = state_;
  if (s.wrapPending) newLine();
  if (s.mode == ScreenMode::TextMode) {
    s.cells[static_cast<size_t>((s.cursorRow - 1) * kTextModeColumns + (s.cursorColumn - 1))] =
        TextCell{code, textAttribute()};
  } else {
    paintGlyphCell(s.cursorRow, s.cursorColumn, code);
  }
  if (s.cursorColumn >= textColumns()) {
    s.wrapPending = true;
  } else {
    ++s.cursorColumn;
  }
}

// In the graphics modes a character paints its whole cell, the glyph in
// the foreground colour on black.
void Display::paintGlyphCell(int row, int column, uint8_t code) {
  const ScreenModeFigures& figures = state_.figures();
  const uint8_t* glyph =
      figures.cellHeight == 8 ? kGlyphs8x8[code].data() : kGlyphs8x16[code].data();
  painter().paintGlyph((column - 1) * figures.cellWidth, (row - 1) * figures.cellHeight, glyph,
                       figures.cellHeight, modeColour(state_.foreground));
}

void Display::newLine() {
  DisplayState& s = state_;
  s.wrapPending = false;
  s.cursorColumn = 1;
  if (s.cursorRow >= s.windowBottom) {
    scrollWindowUp();
    s.cursorRow = s.windowBottom;
  } else {
    ++s.cursorRow;
  }
}

// The text window's rows move up by one: cells in the text mode, the
// window's pixel rows by one cell in the graphics modes.
void Display::scrollWindowUp() {
  const DisplayState& s = state_;
  if (s.mode != ScreenMode::TextMode) {
    const int cellHeight = s.figures().cellHeight;
    painter().scrollUp((s.windowTop - 1) * cellHeight, s.windowBottom * cellHeight, cellHeight);
    return;
  }
  const auto columns = static_cast<size_t>(kTextModeColumns);
  auto rowStart = [&](int row) {
    return state_.cells.begin() + static_cast<long>((row - 1) * kTextModeColumns);
  };
  std::copy(rowStart(s.windowTop + 1), rowStart(s.windowBottom + 1), rowStart(s.windowTop));
  std::fill_n(rowStart(s.windowBottom), columns, TextCell{32, textAttribute()});
}

void Display::clearTextRows(int top, int bottom) {
  const TextCell blank{32, textAttribute()};
  std::fill(state_.cells.begin() + static_cast<long>((top - 1) * kTextModeColumns),
            state_.cells.begin() + static_cast<long>(bottom * kTextModeColumns), blank);
}

void Display::clearScreen() {
  if (state_.mode == ScreenMode::TextMode) {
    clearTextRows(1, kTextModeRows);
  } else {
    framebuffer_.fill(0);
  }
  state_.cursorRow = state_.windowTop;
  state_.cursorColumn = 1;
  state_.wrapPending = false;
  state_.ownsScreen = true;
  ++state_.changeCount;
}

std::string Display::takeTeletype() const {
  std::string out;
  out.swap(state_.teletype);
  return out;
}

}  // namespace galo

#pragma once
// Everything the display holds but its framebuffer: the mode, the text
// screen with its cursor and text window, the colours, the pen, the change
// count and the text printed before the program took the screen over. A
// plain value, so that a copy of the screen without its pixels is one
// assignment and a member added here can never be left out of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_modes.h"

namespace galo {

// One cell of the 80 x 25 text screen: a code page 437 code and a PC
// attribute (blink << 7 | background << 4 | foreground).
struct TextCell {
  uint8_t code = 32;
  uint8_t attribute = 0x07;
  bool operator==(const TextCell&) const = default;
};

struct DisplayState {
  static constexpr int kTextModeColumns = figuresOf(ScreenMode::TextMode).textColumns;
  static constexpr int kTextModeRows = figuresOf(ScreenMode::TextMode).textRows;

  // The sizes of the screen, its text grid and its cells all follow from it.
  ScreenMode mode = ScreenMode::TextMode;
  // The text mode's screen, row by row; blank while a graphics mode is set,
  // whose text is painted into the framebuffer instead.
  std::vector<TextCell> cells =
      std::vector<TextCell>(static_cast<std::size_t>(kTextModeColumns * kTextModeRows));
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;
  // A character went into the last column: the next one starts a new line.
  bool wrapPending = false;
  int windowTop = 1;
  int windowBottom = kTextModeRows;
  int16_t foreground = 7;
  int16_t background = 0;
  int penX = 0;
  int penY = 0;
  int16_t penColour = 15;
  uint64_t changeCount = 0;
  bool ownsScreen = false;
  // Waiting to be written at the terminal's cursor. A presenter, which only
  // reads the display, takes it: handing it over changes no picture.
  mutable std::string teletype;

  const ScreenModeFigures& figures() const { return figuresOf(mode); }
};

}  // namespace galo

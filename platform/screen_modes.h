#pragma once
// The emulated PC's screen modes and the figures that make each of them:
// the display sets a mode up from them, and the timed tests size their
// figures by them.
#include <array>
#include <cstddef>
#include <cstdint>

namespace galo {

enum class ScreenMode : int16_t { TextMode, Gfx320x200x256, Gfx640x480x16 };

struct ScreenModeFigures {
  int16_t pixelWidth;  // 0 in text mode
  int16_t pixelHeight;
  int16_t colourCount;
  int16_t textColumns;
  int16_t textRows;
  int16_t cellWidth;  // pixels of one text cell
  int16_t cellHeight;
  int16_t foreground;  // the colour the mode starts with
};

// By ScreenMode, in the order of its values.
inline constexpr std::array<ScreenModeFigures, 3> kScreenModes{{
    {0, 0, 16, 80, 25, 8, 16, 7},
    {320, 200, 256, 40, 25, 8, 8, 15},
    {640, 480, 16, 80, 30, 8, 16, 15},
}};

constexpr const ScreenModeFigures& figuresOf(ScreenMode mode) {
  return kScreenModes[static_cast<std::size_t>(mode)];
}

}  // namespace galo

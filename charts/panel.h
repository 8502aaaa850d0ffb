#pragma once
// Bevelled panels: a one-pixel edge, light on the top and left, dark on the
// bottom and right (or the other way round), around a filled face.
#include <cstdint>

#include "platform/display/display.h"

namespace galo {

enum class PanelStyle : int16_t {
  Raised = 0,      // white and dark grey around light grey
  Sunken = 1,      // dark grey and white around light grey
  SunkenBlue = 3,  // dark grey and white around blue
};

// Covers (x, y) to (x + width, y + height), both corners included. Any style
// value other than the three named gives a flat blue panel with light-blue
// edges.
void drawPanel(Display& display, int16_t x, int16_t y, int16_t width, int16_t height,
               int16_t style);
inline void drawPanel(Display& display, int16_t x, int16_t y, int16_t width, int16_t height,
                      PanelStyle style) {
  drawPanel(display, x, y, width, height, static_cast<int16_t>(style));
}

}  // namespace galo

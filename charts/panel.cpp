/*
 * Draws a panel as a filled face with four edge lines around it, the three colours chosen by the
 * style number.
 */
#include "charts/panel.h"

#include "platform/numbers.h"
#include "platform/pc_colour.h"

namespace galo {

void drawPanel(Display& display, int16_t x, int16_t y, int16_t width, int16_t height,
               int16_t style) {
  struct Colours {
    int16_t light, face, dark;
  };
  Colours colours{PcColour::LightBlue, PcColour::Blue, PcColour::LightBlue};
  if (style == 0) colours = {PcColour::White, PcColour::LightGrey, PcColour::DarkGrey};
  if (style == 1) colours = {PcColour::DarkGrey, PcColour::LightGrey, PcColour::White};
  if (style == 3) colours = {PcColour::DarkGrey, PcColour::Blue, PcColour::White};
  const auto [light, face, dark] = colours;
  const auto right = i16(x + width);
  const auto bottom = i16(y + height);
  display.drawLine(x, bottom, x, y, light);
  display.drawLine(x, y, right, y, light);
  display.drawLine(i16(x + 1), i16(y + 1), i16(right - 1), i16(bottom - 1), face, kSolidPattern,
                   LineKind::FilledBox);
  // The dark edges start at x + 1 and stop at y + 1, so the bottom-left and top-right corners keep
  // the light colour drawn before.
  display.drawLine(i16(x + 1), bottom, right, bottom, dark);
  display.drawLine(right, bottom, right, i16(y + 1), dark);
}

}  // namespace galo

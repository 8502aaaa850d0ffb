#pragma once
// The pop-up menu: a double-framed list of items with a title, a drop
// shadow and a highlight moved by the arrow keys, which can open with a
// box growing from its corner.
#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace galo {

// Shows menuItems[1 .. itemCount] framed at (top, left) with inner width
// width, and lets the user choose. menuChoice becomes the chosen item's
// number on Enter, or 100 on Esc. In passing the title gets one blank at
// each end, width is raised to fit it, and every shown item is rewritten to
// exactly width characters. rows fixes the animation's height and the row
// of the bottom shadow. A skipAnimation of 0 plays zoomBox first.
void popupMenu(Machine& pc, std::array<std::string, 11>& menuItems, int16_t& menuChoice,
               int16_t left, int16_t top, int16_t& width, int16_t rows, int16_t itemCount,
               int16_t bg, int16_t fg, int16_t titleFg, int16_t itemFg, std::string& title,
               int16_t skipAnimation);

// The opening animation: five double-line boxes growing from (top, left)
// to the inner size width x height, about one clock tick apart.
void zoomBox(Machine& pc, int16_t left, int16_t top, int16_t width, int16_t height);

// A box covering columns left .. left + innerWidth + 1 and rows
// top .. top + innerHeight + 1, its inside cleared in the current colours.
// Any other style value draws nothing.
enum class BoxStyle : int16_t { Single = 0, Double = 1 };
void drawBox(Machine& pc, int16_t left, int16_t top, int16_t innerWidth, int16_t innerHeight,
             BoxStyle style);

}  // namespace galo

#pragma once
// The pop-up menu: a double-framed list of items with a title, a drop
// shadow and a highlight moved by the arrow keys, which can open with a
// box growing from its corner.
#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace galo {

// Where a pop-up menu stands: its frame's top-left corner at column left,
// row top; width, the inner width, raised when the title needs more; rows,
// the height of the opening animation, which also places the bottom shadow
// on row top + rows + 4.
struct MenuBox {
  int16_t left;
  int16_t top;
  int16_t width;
  int16_t rows;
};

// The colours of a pop-up menu: the frame in frame on background, the
// title in title and the items in item. The highlight and the shadow have
// fixed colours of their own.
struct MenuColours {
  int16_t background;
  int16_t frame;
  int16_t title;
  int16_t item;
};

// Shows menuItems[1 .. itemCount] in box and lets the user choose.
// menuChoice becomes the chosen item's number on Enter, or 100 on Esc. In
// passing the title gets one blank at each end, box.width is raised to fit
// it, and every shown item is rewritten to exactly box.width characters. A
// skipAnimation of 0 plays zoomBox first.
void popupMenu(Machine& pc, std::array<std::string, 11>& menuItems, int16_t& menuChoice,
               MenuBox& box, int16_t itemCount, const MenuColours& colours, std::string& title,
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

#pragma once
// The look of the text-mode screens: the full-screen backdrop with its title
// bar, and framed windows with a drop shadow.
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace galo {

// Row 1 is the title bar: the title from column 2, the notice ending at
// column 78. Rows 2-24 are filled with light shade; row 25 is not touched.
// Leaves the colours at light grey on black.
void drawBackground(Machine& pc, const std::string& title, const std::string& notice,
                    int16_t titleFg, int16_t titleBg, int16_t fillFg, int16_t fillBg);

// A double-framed window whose width and height count the borders, with the
// title on its top border from the third column and a shadow two columns
// right and one row down. Leaves fg on bg in effect for the caller's text.
void drawWindow(Machine& pc, int16_t left, int16_t top, int16_t width, int16_t height, int16_t fg,
                int16_t bg, const std::string& title, int16_t titleFg);

}  // namespace galo

#pragma once
#include <cstdint>

#include "engine/session.h"

namespace galo {

// The /T option: runs the CPU speed test without graphics, prints the
// verdict with two text bars and ends the program.
[[noreturn]] void showTextVerdict(Session& session);

// One bar line of the verdict: value (a percentage) as blocks of the given
// CP437 character in the given colour, then its label, "  5%" style,
// padded to five characters. top is the percentage that fills the 80
// columns; the bar never has fewer than one block.
void drawTextBar(Display& display, double value, double top, int16_t colour, uint8_t character);

}  // namespace galo

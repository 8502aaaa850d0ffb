#pragma once
// The bars the text verdict and the report draw in characters: a pair, the
// reference machine above this one, the longer of the two filling the line.
#include <cstdint>
#include <string>

#include "engine/benchmark_state.h"

namespace galo {

class Display;

// One bar: a run of one character, then its percentage label, "  5%"
// style, padded to five characters.
struct TextBar {
  std::string blocks;
  std::string label;
};

// value (a percentage) as a bar of which top fills the 80 columns, label
// included; the bar never has fewer than one character.
TextBar textBar(double value, double top, char character);

struct TextBarPair {
  TextBar reference;
  TextBar thisMachine;
};

// The reference machine at 100 % and this machine at its whole snapped
// percentage of the reference value, against a top of the snapped
// percentage when it exceeds 100.
TextBarPair textBarPair(double result, double reference, ScoringMode mode, char referenceCharacter,
                        char thisCharacter);

// A bar on the screen: its characters in colour, its label in light grey,
// then a new line.
void drawTextBar(Display& display, const TextBar& bar, int16_t colour);

}  // namespace galo

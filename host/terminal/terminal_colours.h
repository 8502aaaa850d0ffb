#pragma once
// The colours of the terminal presenter's text grid: which colours the
// terminal can show, and the SGR parameters that ask for a PC colour.
#include <cstdint>
#include <string>

namespace galo {

enum class ColourDepth : int16_t {
  Ansi16,      // the 16 ANSI colours: SGR 30-37, 90-97, 40-47, 100-107
  TrueColour,  // the exact PC colours as 24-bit RGB
  Ansi256      // the 16 ANSI colours for the PC colours, and the 256-colour
               // set for pictures
};

// What the terminal can show: COLORTERM "truecolor" or "24bit" is
// TrueColour, a TERM that names 256 colours is Ansi256.
ColourDepth colourDepthFromEnvironment(const char* colorTerm, const char* term = nullptr);

// The ANSI colour number (0-7) of a PC colour's dark form: the PC orders
// blue before red, ANSI red before blue.
int ansiColourOf(int pcColour);

// A PC colour (0-15) as the terminal is asked to show it: the colour
// number itself, or with bit 24 set its exact 24-bit RGB value.
uint32_t terminalColourOf(int pcColour, ColourDepth depth);

// Appends ";" and the SGR parameters of a terminal colour, as foreground
// or background.
void appendSgrColour(std::string& out, uint32_t colour, bool background);

}  // namespace galo

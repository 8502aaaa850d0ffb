/*
 * Carries a PC colour to the terminal in two steps: terminalColourOf() packs it into one integer,
 * and appendSgrColour() turns that into text. A flag bit tells the two packed forms apart, so the
 * second step needs no colour depth. The text starts with a semicolon, so the caller must already
 * have opened the sequence and must close it with 'm'.
 */
#include "host/terminal/terminal_colours.h"

#include <array>
#include <string_view>

#include "platform/display/palette.h"

namespace galo {
namespace {

// Lies just above the 24 RGB bits, so an exact black differs from colour number 0.
constexpr uint32_t kRgbFlag = 1U << 24;

void appendNumber(std::string& out, uint32_t value) {
  out += std::to_string(value);
}

}  // namespace

ColourDepth colourDepthFromEnvironment(const char* colorTerm, const char* term) {
  const std::string_view colours(colorTerm == nullptr ? "" : colorTerm);
  if (colours == "truecolor" || colours == "24bit") return ColourDepth::TrueColour;
  const std::string_view name(term == nullptr ? "" : term);
  return name.find("256color") != std::string_view::npos ? ColourDepth::Ansi256
                                                         : ColourDepth::Ansi16;
}

int ansiColourOf(int pcColour) {
  // Swaps bits 0 and 2: PC 3 (011) becomes 6 (110). The mask drops brightness, so 9 gives 4 like
  // 1.
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(pcColour & 7)];
}

uint32_t terminalColourOf(int pcColour, ColourDepth depth) {
  if (depth != ColourDepth::TrueColour) return static_cast<uint32_t>(pcColour & 15);
  const Rgb& rgb = pcColours()[static_cast<std::size_t>(pcColour & 15)];
  return kRgbFlag | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
}

void appendSgrColour(std::string& out, uint32_t colour, bool background) {
  if ((colour & kRgbFlag) != 0) {
    out += background ? ";48;2;" : ";38;2;";
    appendNumber(out, (colour >> 16) & 0xFF);
    out.push_back(';');
    appendNumber(out, (colour >> 8) & 0xFF);
    out.push_back(';');
    appendNumber(out, colour & 0xFF);
    return;
  }
  const int pc = static_cast<int>(colour & 15);
  // PC 12 maps to ANSI 1 and is bright, giving ";91" as foreground and ";101" as background.
  const auto ansi = static_cast<uint32_t>(ansiColourOf(pc));
  const bool bright = pc >= 8;
  out.push_back(';');
  if (background) {
    appendNumber(out, (bright ? 100U : 40U) + ansi);
  } else {
    appendNumber(out, (bright ? 90U : 30U) + ansi);
  }
}

}  // namespace galo

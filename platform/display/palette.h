#pragma once
// The colours the emulated VGA shows for its palette indexes.
#include <array>
#include <cstdint>

namespace galo {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// The 16 standard PC colours, black to white (brown is dark yellow).
const std::array<Rgb, 16>& pcColours();

// The default palette of the 256-colour mode. Its first 16 entries are the
// PC colours, so it also serves the 16-colour mode, whose pixels never
// exceed 15.
const std::array<Rgb, 256>& defaultVgaPalette();

}  // namespace galo

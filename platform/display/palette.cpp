// The VGA's default colours. The adapter holds 6-bit levels per channel;
// they are widened to 8 bits by repeating the top bits, so 63 becomes 255
// and 42 becomes 170 (0xAA), exactly the PC's colour values.
#include "platform/display/palette.h"

#include <cstddef>

namespace galo {
namespace {

constexpr uint8_t widen(int level6) {
  return static_cast<uint8_t>((level6 << 2) | (level6 >> 4));
}

constexpr Rgb rgb6(int r, int g, int b) {
  return Rgb{widen(r), widen(g), widen(b)};
}

constexpr std::array<Rgb, 16> kPcColours = {
    rgb6(0, 0, 0),    rgb6(0, 0, 42),   rgb6(0, 42, 0),   rgb6(0, 42, 42),
    rgb6(42, 0, 0),   rgb6(42, 0, 42),  rgb6(42, 21, 0),  rgb6(42, 42, 42),
    rgb6(21, 21, 21), rgb6(21, 21, 63), rgb6(21, 63, 21), rgb6(21, 63, 63),
    rgb6(63, 21, 21), rgb6(63, 21, 63), rgb6(63, 63, 21), rgb6(63, 63, 63),
};

// One hue ring of 24 colours: from blue through magenta, red, yellow,
// green and cyan back towards blue. `levels` runs from the weakest channel
// value to the strongest; the strongest is the ring's intensity and the
// weakest sets its saturation.
constexpr std::array<Rgb, 24> hueRing(std::array<int, 5> levels) {
  const int lo = levels[0];
  const int hi = levels[4];
  std::array<Rgb, 24> ring{};
  for (int i = 0; i < 4; ++i) {
    const int up = levels[static_cast<std::size_t>(i)];
    const int down = levels[static_cast<std::size_t>(4 - i)];
    ring[static_cast<std::size_t>(i)] = rgb6(up, lo, hi);         // blue to magenta
    ring[static_cast<std::size_t>(4 + i)] = rgb6(hi, lo, down);   // magenta to red
    ring[static_cast<std::size_t>(8 + i)] = rgb6(hi, up, lo);     // red to yellow
    ring[static_cast<std::size_t>(12 + i)] = rgb6(down, hi, lo);  // yellow to green
    ring[static_cast<std::size_t>(16 + i)] = rgb6(lo, hi, up);    // green to cyan
    ring[static_cast<std::size_t>(20 + i)] = rgb6(lo, down, hi);  // cyan to blue
  }
  return ring;
}

constexpr std::array<Rgb, 256> makeVgaPalette() {
  std::array<Rgb, 256> palette{};
  for (std::size_t i = 0; i < 16; ++i) palette[i] = kPcColours[i];
  constexpr std::array<int, 16> greys = {0,  5,  8,  11, 14, 17, 20, 24,
                                         28, 32, 36, 40, 45, 50, 56, 63};
  for (std::size_t i = 0; i < 16; ++i) palette[16 + i] = rgb6(greys[i], greys[i], greys[i]);
  // Three intensities, each at three saturations; entries 248-255 stay black.
  constexpr std::array<std::array<int, 5>, 9> rings = {{
      {0, 16, 31, 47, 63},
      {31, 39, 47, 55, 63},
      {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},
      {14, 17, 21, 24, 28},
      {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},
      {8, 10, 12, 14, 16},
      {11, 12, 13, 15, 16},
  }};
  std::size_t next = 32;
  for (const auto& levels : rings) {
    for (const Rgb& colour : hueRing(levels)) palette[next++] = colour;
  }
  return palette;
}

constexpr std::array<Rgb, 256> kVgaPalette = makeVgaPalette();

}  // namespace

const std::array<Rgb, 16>& pcColours() {
  return kPcColours;
}
const std::array<Rgb, 256>& defaultVgaPalette() {
  return kVgaPalette;
}

}  // namespace galo

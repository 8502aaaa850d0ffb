// The sixel encoder on arbitrary framebuffers, modes and picture sizes:
// whole scales, sizes below and between them, none at all and absurd ones.
// AddressSanitizer and UndefinedBehaviorSanitizer catch a fault; an image
// that is not one complete sixel string within the largest picture traps.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "host/terminal/picture_scaling.h"
#include "host/terminal/sixel_picture.h"
#include "platform/display/display.h"

namespace {

// A size from two bytes and a choice: a whole scale of the framebuffer's,
// anything from -16 to 703 (below, between and above the whole scales),
// or, rarely (they are slow), one of the extremes.
int sizeOf(uint8_t choice, uint8_t high, uint8_t low, int framebuffer) {
  const int value = high << 8 | low;
  switch (choice % 16) {
    case 0:
    case 1:
    case 2:
      return framebuffer * (1 + value % 2);
    case 15: {
      constexpr int kExtremes[] = {0,
                                   -1,
                                   1,
                                   galo::kLargestPictureSide,
                                   galo::kLargestPictureSide + 1,
                                   std::numeric_limits<int>::max(),
                                   std::numeric_limits<int>::min()};
      return kExtremes[value % 7];
    }
    default:
      return value % 720 - 16;
  }
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 11) return 0;
  galo::Display display;
  const bool sixteen = (data[0] & 1) != 0;
  display.setScreenMode(sixteen ? galo::ScreenMode::Gfx640x480x16
                                : galo::ScreenMode::Gfx320x200x256);
  // The framebuffer: the input's colours, repeated over the screen, as
  // single pixels in the top 16 rows and as 4 x 4 blocks below them (one
  // pixel at a time would make the fuzzer slow).
  const uint8_t* colours = data + 11;
  const size_t count = size - 11;
  if (count > 0) {
    size_t next = 0;
    const auto colour = [&] {
      const uint8_t value = colours[next++ % count];
      return static_cast<int16_t>(sixteen ? value & 15 : value);
    };
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < display.pixelWidth(); ++x) {
        display.setPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour());
      }
    }
    for (int y = 16; y < display.pixelHeight(); y += 4) {
      for (int x = 0; x < display.pixelWidth(); x += 4) {
        display.drawLine(static_cast<int16_t>(x), static_cast<int16_t>(y),
                         static_cast<int16_t>(x + 3), static_cast<int16_t>(y + 3), colour(),
                         galo::kSolidPattern, galo::LineKind::FilledBox);
      }
    }
  }
  galo::SixelPicture encoder;
  // Two pictures from one encoder: the second starts from what the first
  // left behind.
  for (int picture = 0; picture < 2; ++picture) {
    const uint8_t* sizes = data + 1 + picture * 5;
    const int width = sizeOf(sizes[0], sizes[1], sizes[2], display.pixelWidth());
    const int height =
        sizeOf(static_cast<uint8_t>(sizes[0] >> 3), sizes[3], sizes[4], display.pixelHeight());
    const std::string image = encoder.draw(display, width, height);
    if (width < 1 || height < 1) {
      check(image.empty());
      continue;
    }
    constexpr std::string_view kStart = "\x1bP0;0;0q\"1;1;";
    check(image.rfind(kStart, 0) == 0);
    check(image.size() >= 2 && image.compare(image.size() - 2, 2, "\x1b\\") == 0);
    const std::string raster = std::to_string(std::min(width, galo::kLargestPictureSide)) + ";" +
                               std::to_string(std::min(height, galo::kLargestPictureSide));
    check(image.compare(kStart.size(), raster.size(), raster) == 0);
  }
  return 0;
}

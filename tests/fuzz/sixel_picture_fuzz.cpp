// The sixel encoder on arbitrary framebuffers, modes and picture sizes:
// whole scales, sizes below and between them, none at all and absurd ones.
// AddressSanitizer and UndefinedBehaviorSanitizer catch a fault; an image
// that is not one complete sixel string within the largest picture traps.
#include <cstdint>
#include <limits>
#include <string>

#include "host/terminal/picture_scaling.h"
#include "host/terminal/sixel_picture.h"
#include "platform/display.h"

namespace {

// A size from two bytes and a choice: a whole scale of the framebuffer's,
// anything from -64 to 1983, or one of the extremes.
int sizeOf(uint8_t choice, uint8_t high, uint8_t low, int framebuffer) {
  const int value = high << 8 | low;
  switch (choice % 8) {
    case 0:
    case 1:
      return framebuffer * (1 + value % 3);
    case 7: {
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
      return value % 2048 - 64;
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
  // The framebuffer: the input's pixels, repeated over the screen.
  const uint8_t* pixels = data + 11;
  const size_t count = size - 11;
  if (count > 0) {
    for (int y = 0; y < display.pixelHeight(); ++y) {
      for (int x = 0; x < display.pixelWidth(); ++x) {
        const auto at = static_cast<size_t>(y * display.pixelWidth() + x) % count;
        display.setPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                         static_cast<int16_t>(sixteen ? pixels[at] & 15 : pixels[at]));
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
    check(image.rfind("\x1bP0;0;0q\"1;1;", 0) == 0);
    check(image.size() >= 2 && image.compare(image.size() - 2, 2, "\x1b\\") == 0);
    const std::string raster = std::to_string(std::min(width, galo::kLargestPictureSide)) + ";" +
                               std::to_string(std::min(height, galo::kLargestPictureSide));
    check(image.compare(14, raster.size(), raster) == 0);
  }
  return 0;
}

// The colour rule and the clipped writes that every drawing service of the
// graphics modes goes through, plus the single-pixel service itself.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/display_row_fill.h"

namespace galo {

// A colour number counts by its low 8 bits. The 16-colour mode has no
// colours above 15; the adapter shows such numbers as white, so a caller
// that asks for colour 16 there gets 15 rather than some wrapped value.
uint8_t Display::modeColour(int value) const {
  const auto low = static_cast<uint8_t>(value & 0xFF);
  if (mode_ == ScreenMode::Gfx640x480x16 && low > 15) return 15;
  return low;
}

// For lines, circles, fills and pen strokes, -1 stands for the current
// foreground colour, so that a caller can draw "in the text colour"
// without knowing it.
uint8_t Display::drawColour(int16_t colour) const {
  return modeColour(colour == -1 ? foreground_ : colour);
}

void Display::fillSpan(int y, int x1, int x2, uint8_t colour) {
  if (y < 0 || y >= height_) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width_ - 1);
  if (x1 > x2) return;
  std::memset(pixels_.data() + static_cast<size_t>(y * width_ + x1), colour,
              static_cast<size_t>(x2 - x1 + 1));
}

void Display::fillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width_ - 1);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  const auto count = static_cast<size_t>(x2 - x1 + 1);
  uint8_t* row = pixels_.data() + static_cast<size_t>(y1 * width_ + x1);
  uint8_t* const end = pixels_.data() + static_cast<size_t>((y2 + 1) * width_ + x1);
  const ptrdiff_t w = width_;
  bestBoxRowFill()(row, end, w, count, colour);
}

// A pixel takes the colour number as given: -1 here is simply 255 (white in
// the 16-colour mode), not the foreground.
void Display::setPixel(int16_t x, int16_t y, int16_t colour) {
  plotClipped(x, y, modeColour(colour));
  penX_ = x;
  penY_ = y;
  ++changeCount_;
}

}  // namespace galo

// The drawing services of the graphics modes: the colour rule, then the
// figure drawn by a painter, then the pen and the change count.
#include <algorithm>
#include <cmath>

#include "platform/display/display.h"
#include "platform/numbers.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

// Radii beyond the coordinate range only draw arcs far outside the screen;
// capping them keeps the cost of a wild radius bounded.
constexpr double kLargestRadius = 32767.0;

}  // namespace

// A colour number counts by its low 8 bits. The 16-colour mode has no
// colours above 15; the adapter shows such numbers as white, so a caller
// that asks for colour 16 there gets 15 rather than some wrapped value.
uint8_t Display::modeColour(int value) const {
  const auto low = static_cast<uint8_t>(value & 0xFF);
  if (state_.mode == ScreenMode::Gfx640x480x16 && low > 15) return 15;
  return low;
}

// For lines, circles, fills and pen strokes, -1 stands for the current
// foreground colour, so that a caller can draw "in the text colour"
// without knowing it.
uint8_t Display::drawColour(int16_t colour) const {
  return modeColour(colour == -1 ? state_.foreground : colour);
}

// A pixel takes the colour number as given: -1 here is simply 255 (white in
// the 16-colour mode), not the foreground.
void Display::setPixel(int16_t x, int16_t y, int16_t colour) {
  painter().plot(x, y, modeColour(colour));
  state_.penX = x;
  state_.penY = y;
  ++state_.changeCount;
}

void Display::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
                       uint16_t pattern, LineKind kind) {
  const uint8_t c = drawColour(colour);
  switch (kind) {
    case LineKind::Line:
      painter().strokeLine(x1, y1, x2, y2, c, pattern);
      break;
    case LineKind::Box:
      painter().strokeBoxOutline(x1, y1, x2, y2, c, pattern);
      break;
    case LineKind::FilledBox:  // solid whatever the pattern, like the PC's filled box
      painter().fillRect(x1, y1, x2, y2, c);
      break;
  }
  state_.penX = x2;
  state_.penY = y2;
  ++state_.changeCount;
}

// Circles are drawn as ellipses so that they look round on a 4:3 screen:
// the 640 x 480 mode has square pixels, while in 320 x 200 a pixel is 6/5
// as tall as it is wide, so the vertical radius shrinks by 5/6.
void Display::drawCircle(int16_t cx, int16_t cy, double radius, int16_t colour) {
  if (std::isfinite(radius) && radius >= 0) {
    const double r = std::min(radius, kLargestRadius);
    const double verticalScale = state_.mode == ScreenMode::Gfx320x200x256 ? 5.0 / 6.0 : 1.0;
    painter().strokeEllipse(cx, cy, roundToInt16(r), roundToInt16(r * verticalScale),
                            drawColour(colour));
  }
  state_.penX = cx;
  state_.penY = cy;
  ++state_.changeCount;
}

void Display::floodFill(int16_t x, int16_t y, int16_t colour) {
  ++state_.changeCount;
  state_.penX = x;
  state_.penY = y;
  painter().floodFill(x, y, drawColour(colour), fillSeeds_);
}

void Display::captureBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           std::span<uint16_t> buffer) {
  if (!isGraphics()) throw PlatformFailure("Block capture needs a graphics mode");
  painter().captureBlock(x1, y1, x2, y2, blockFormat(), buffer);
}

// The text mode has no pixels to paste onto.
void Display::pasteBlock(int16_t x, int16_t y, std::span<const uint16_t> buffer) {
  if (!isGraphics()) return;
  painter().pasteBlock(x, y, blockFormat(), buffer);
  ++state_.changeCount;
}

}  // namespace galo

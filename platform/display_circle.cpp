// Circle outlines, drawn as ellipses so that they look round on a 4:3
// screen: the 640 x 480 mode has square pixels, while in 320 x 200 a pixel
// is 6/5 as tall as it is wide, so the vertical radius shrinks by 5/6.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

// Radii beyond the coordinate range only draw arcs far outside the screen;
// capping them keeps the cost of a wild radius bounded.
constexpr double kLargestRadius = 32767.0;

}  // namespace

// Midpoint ellipse in integer arithmetic (all terms scaled by 4 so that the
// half-pixel midpoints stay whole). When the whole figure lies on the
// screen the four mirrored points are written without any check;
// otherwise each goes through the clipped write.
void Display::strokeEllipse(int cx, int cy, int radiusX, int radiusY, uint8_t colour) {
  if (pixels_.empty()) return;
  if (cx + radiusX < 0 || cx - radiusX >= width_ || cy + radiusY < 0 || cy - radiusY >= height_) {
    return;  // entirely off the screen
  }
  if (radiusX == 0 || radiusY == 0) {
    strokeLine(cx - radiusX, cy - radiusY, cx + radiusX, cy + radiusY, colour, kSolidPattern);
    return;
  }
  const bool inside =
      cx - radiusX >= 0 && cx + radiusX < width_ && cy - radiusY >= 0 && cy + radiusY < height_;
  uint8_t* const base = pixels_.data();
  const int w = width_;
  auto plot4 = [&](int64_t x, int64_t y) {
    const int left = cx - static_cast<int>(x);
    const int right = cx + static_cast<int>(x);
    const int top = cy - static_cast<int>(y);
    const int bottom = cy + static_cast<int>(y);
    if (inside) {
      base[top * w + left] = colour;
      base[top * w + right] = colour;
      base[bottom * w + left] = colour;
      base[bottom * w + right] = colour;
    } else {
      plotClipped(left, top, colour);
      plotClipped(right, top, colour);
      plotClipped(left, bottom, colour);
      plotClipped(right, bottom, colour);
    }
  };

  const int64_t a2 = int64_t{radiusX} * radiusX;
  const int64_t b2 = int64_t{radiusY} * radiusY;
  int64_t x = 0;
  int64_t y = radiusY;
  int64_t stepX = 0;           // 2 b2 x
  int64_t stepY = 2 * a2 * y;  // 2 a2 y
  // Region 1: the slope is shallower than -1; x advances every step.
  int64_t decision = 4 * b2 - 4 * a2 * radiusY + a2;
  while (stepX < stepY) {
    plot4(x, y);
    ++x;
    stepX += 2 * b2;
    if (decision < 0) {
      decision += 4 * (stepX + b2);
    } else {
      --y;
      stepY -= 2 * a2;
      decision += 4 * (stepX - stepY + b2);
    }
  }
  // Region 2: steeper than -1; y advances every step, down to the axis.
  decision = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    plot4(x, y);
    --y;
    stepY -= 2 * a2;
    if (decision > 0) {
      decision += 4 * (a2 - stepY);
    } else {
      ++x;
      stepX += 2 * b2;
      decision += 4 * (stepX - stepY + a2);
    }
  }
}

void Display::drawCircle(int16_t cx, int16_t cy, double radius, int16_t colour) {
  if (std::isfinite(radius) && radius >= 0) {
    const double r = std::min(radius, kLargestRadius);
    const double verticalScale = mode_ == ScreenMode::Gfx320x200x256 ? 5.0 / 6.0 : 1.0;
    strokeEllipse(cx, cy, roundToInt16(r), roundToInt16(r * verticalScale), drawColour(colour));
  }
  penX_ = cx;
  penY_ = cy;
  ++changeCount_;
}

}  // namespace galo

// Circle outlines, drawn as ellipses so that they look round on a 4:3
// screen: the 640 x 480 mode has square pixels, while in 320 x 200 a pixel
// is 6/5 as tall as it is wide, so the vertical radius shrinks by 5/6.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

// Radii beyond the coordinate range only draw arcs far outside the screen;
// capping them keeps the cost of a wild radius bounded.
constexpr double kLargestRadius = 32767.0;

// The points of one quadrant of an ellipse, in the order the midpoint
// walk finds them: x never decreases and y never increases. Mirrored into
// a quadrant of the screen, each coordinate therefore moves one way only,
// so the points of a quadrant that fall on the screen are one unbroken run
// of the list, found by a few binary searches instead of a test per pixel.
class QuadrantPoints {
 public:
  QuadrantPoints(uint8_t* pixels, int width, int height, int cx, int cy, uint8_t colour)
      : pixels_(pixels), width_(width), height_(height), cx_(cx), cy_(cy), colour_(colour) {}
  static constexpr int kChunk = 512;

  // The walk writes its points here, then flushes them (at most kChunk).
  int32_t* xs() { return xs_; }
  int64_t* rows() { return rows_; }
  int64_t rowOf(int64_t y) const { return y * width_; }
  // Draws the points gathered so far in all four quadrants: the points
  // that show in all four in one pass, the rest quadrant by quadrant.
  void flush(int count) {
    count_ = count;
    const Run a = visible<1, 1>(), b = visible<-1, 1>(), c = visible<1, -1>(),
              d = visible<-1, -1>();
    const Run all{std::max({a.from, b.from, c.from, d.from}), std::min({a.to, b.to, c.to, d.to})};
    if (all.from < all.to) {
      uint8_t* const centre = pixels_ + static_cast<ptrdiff_t>(cy_) * width_ + cx_;
      const uint8_t colour = colour_;
      for (int i = all.from; i < all.to; ++i) {
        const int64_t row = rows_[i];
        const int32_t x = xs_[i];
        centre[row + x] = colour;
        centre[row - x] = colour;
        centre[-row + x] = colour;
        centre[-row - x] = colour;
      }
      plotQuadrant<1, 1>({a.from, all.from});
      plotQuadrant<1, 1>({all.to, a.to});
      plotQuadrant<-1, 1>({b.from, all.from});
      plotQuadrant<-1, 1>({all.to, b.to});
      plotQuadrant<1, -1>({c.from, all.from});
      plotQuadrant<1, -1>({all.to, c.to});
      plotQuadrant<-1, -1>({d.from, all.from});
      plotQuadrant<-1, -1>({all.to, d.to});
    } else {
      plotQuadrant<1, 1>(a);
      plotQuadrant<-1, 1>(b);
      plotQuadrant<1, -1>(c);
      plotQuadrant<-1, -1>(d);
    }
  }

 private:
  struct Run {
    int from, to;  // indexes, `to` excluded
  };

  // Which points show in the quadrant to the right (SX 1) or left, below
  // (SY 1) or above the centre. Rows are kept as offsets (y times the
  // width), in the same order as y.
  template <int SX, int SY>
  Run visible() const {
    const int32_t* xs = xs_;
    const int64_t* rows = rows_;
    const int n = count_;
    // On the screen: xLow <= x <= xHigh and yLow <= y <= yHigh.
    const int64_t xLow = SX > 0 ? -cx_ : int64_t{cx_} - (width_ - 1);
    const int64_t xHigh = SX > 0 ? int64_t{width_} - 1 - cx_ : cx_;
    const int64_t rowLow = (SY > 0 ? -cy_ : int64_t{cy_} - (height_ - 1)) * width_;
    const int64_t rowHigh = (SY > 0 ? int64_t{height_} - 1 - cy_ : cy_) * width_;
    // x >= xLow and y <= yHigh hold from some point on; x <= xHigh and
    // y >= yLow up to some point.
    auto firstWhere = [n](auto holds) {
      int low = 0, high = n;
      while (low < high) {
        const int mid = (low + high) / 2;
        if (holds(mid)) {
          high = mid;
        } else {
          low = mid + 1;
        }
      }
      return low;
    };
    return {std::max(firstWhere([&](int i) { return xs[i] >= xLow; }),
                     firstWhere([&](int i) { return rows[i] <= rowHigh; })),
            std::min(firstWhere([&](int i) { return xs[i] > xHigh; }),
                     firstWhere([&](int i) { return rows[i] < rowLow; }))};
  }

  template <int SX, int SY>
  void plotQuadrant(Run run) {
    uint8_t* const centre = pixels_ + static_cast<ptrdiff_t>(cy_) * width_ + cx_;
    const uint8_t colour = colour_;
    for (int i = run.from; i < run.to; ++i) {
      centre[(SY > 0 ? rows_[i] : -rows_[i]) + (SX > 0 ? xs_[i] : -xs_[i])] = colour;
    }
  }

  uint8_t* pixels_;
  int width_;
  int height_;
  int cx_;
  int cy_;
  uint8_t colour_;
  int count_ = 0;
  int32_t xs_[kChunk];
  int64_t rows_[kChunk];
};

}  // namespace

// Midpoint ellipse in integer arithmetic (all terms scaled by 4 so that the
// half-pixel midpoints stay whole). Each point of the walk is mirrored into
// the four quadrants.
void Display::strokeEllipse(int cx, int cy, int radiusX, int radiusY, uint8_t colour) {
  if (pixels_.empty()) return;
  if (radiusX == 0 || radiusY == 0) {
    strokeLine(cx - radiusX, cy - radiusY, cx + radiusX, cy + radiusY, colour, kSolidPattern);
    return;
  }
  // Every point lies within the radii of the centre (a pixel of margin).
  if (int64_t{cx} + radiusX + 1 < 0 || int64_t{cx} - radiusX - 1 >= width_ ||
      int64_t{cy} + radiusY + 1 < 0 || int64_t{cy} - radiusY - 1 >= height_) {
    return;
  }
  QuadrantPoints points(pixels_.data(), width_, height_, cx, cy, colour);
  int32_t* const xs = points.xs();
  int64_t* const rows = points.rows();
  int count = 0;
  auto add = [&](int64_t px, int64_t py) {
    xs[count] = static_cast<int32_t>(px);
    rows[count] = points.rowOf(py);
    if (++count == QuadrantPoints::kChunk) {
      points.flush(count);
      count = 0;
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
    add(x, y);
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
    add(x, y);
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
  points.flush(count);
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

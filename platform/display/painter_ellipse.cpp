// Ellipse outlines by the midpoint walk, found and drawn a run of points
// at a time.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/display/painter.h"

namespace galo {
namespace {

// The points of one quadrant of an ellipse, in the order the midpoint
// walk finds them: x never decreases and y never increases. Mirrored into
// a quadrant of the screen, each coordinate therefore moves one way only,
// so the points of a quadrant that fall on the screen are one unbroken run
// of the list, found by a few binary searches instead of a test per pixel.
// A list can also be drawn transposed (x and y swapped), for circles.
class QuadrantPoints {
 public:
  static constexpr int kChunk = 512;

  QuadrantPoints(uint8_t* pixels, int width, int height, int cx, int cy, uint8_t colour)
      : pixels_(pixels), width_(width), height_(height), cx_(cx), cy_(cy), colour_(colour) {}

  // Puts point `index` of the list (the walk keeps the count, in a
  // register rather than here).
  void set(int index, int64_t x, int64_t y, bool withTransposed) {
    xs_[index] = static_cast<int32_t>(x);
    yRows_[index] = y * width_;
    if (withTransposed) {
      ys_[index] = static_cast<int32_t>(y);
      xRows_[index] = x * width_;
    }
  }
  // Draws the first `count` points in all four quadrants, and their mirror
  // images across the diagonals when asked.
  void flush(int count, bool withTransposed) {
    count_ = count;
    plotList<false>(xs_, yRows_);
    if (withTransposed) plotList<true>(ys_, xRows_);
  }

 private:
  struct Run {
    int from, to;  // indexes, `to` excluded
  };

  // The points that show in all four quadrants in one pass, the rest
  // quadrant by quadrant. Columns and rows are offsets from the centre;
  // rows are y times the width.
  template <bool Transposed>
  void plotList(const int32_t* columns, const int64_t* rows) {
    const Run a = visible<Transposed, 1, 1>(columns, rows);
    const Run b = visible<Transposed, -1, 1>(columns, rows);
    const Run c = visible<Transposed, 1, -1>(columns, rows);
    const Run d = visible<Transposed, -1, -1>(columns, rows);
    const Run all{std::max({a.from, b.from, c.from, d.from}), std::min({a.to, b.to, c.to, d.to})};
    if (all.from >= all.to) {
      plotQuadrant<1, 1>(columns, rows, a);
      plotQuadrant<-1, 1>(columns, rows, b);
      plotQuadrant<1, -1>(columns, rows, c);
      plotQuadrant<-1, -1>(columns, rows, d);
      return;
    }
    uint8_t* const centre = pixels_ + static_cast<ptrdiff_t>(cy_) * width_ + cx_;
    const uint8_t colour = colour_;
    for (int i = all.from; i < all.to; ++i) {
      const int64_t row = rows[i];
      const int32_t column = columns[i];
      centre[row + column] = colour;
      centre[row - column] = colour;
      centre[-row + column] = colour;
      centre[-row - column] = colour;
    }
    plotQuadrant<1, 1>(columns, rows, {a.from, all.from});
    plotQuadrant<1, 1>(columns, rows, {all.to, a.to});
    plotQuadrant<-1, 1>(columns, rows, {b.from, all.from});
    plotQuadrant<-1, 1>(columns, rows, {all.to, b.to});
    plotQuadrant<1, -1>(columns, rows, {c.from, all.from});
    plotQuadrant<1, -1>(columns, rows, {all.to, c.to});
    plotQuadrant<-1, -1>(columns, rows, {d.from, all.from});
    plotQuadrant<-1, -1>(columns, rows, {all.to, d.to});
  }

  // Which points show in the quadrant to the right (SX 1) or left, below
  // (SY 1) or above the centre. Columns rise and rows fall along the list
  // (the other way round when transposed).
  template <bool Transposed, int SX, int SY>
  Run visible(const int32_t* columns, const int64_t* rows) const {
    const int n = count_;
    // On the screen: columnLow <= column <= columnHigh, rowLow <= row <= rowHigh.
    const int64_t columnLow = SX > 0 ? -cx_ : int64_t{cx_} - (width_ - 1);
    const int64_t columnHigh = SX > 0 ? int64_t{width_} - 1 - cx_ : cx_;
    const int64_t rowLow = (SY > 0 ? -cy_ : int64_t{cy_} - (height_ - 1)) * width_;
    const int64_t rowHigh = (SY > 0 ? int64_t{height_} - 1 - cy_ : cy_) * width_;
    // The first index where a condition that turns true once holds; most
    // conditions hold at both ends of the list, or at neither.
    auto firstWhere = [n](auto holds) {
      if (n == 0 || holds(0)) return 0;
      if (!holds(n - 1)) return n;
      int low = 1, high = n - 1;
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
    if constexpr (!Transposed) {
      return {std::max(firstWhere([&](int i) { return columns[i] >= columnLow; }),
                       firstWhere([&](int i) { return rows[i] <= rowHigh; })),
              std::min(firstWhere([&](int i) { return columns[i] > columnHigh; }),
                       firstWhere([&](int i) { return rows[i] < rowLow; }))};
    } else {
      return {std::max(firstWhere([&](int i) { return columns[i] <= columnHigh; }),
                       firstWhere([&](int i) { return rows[i] >= rowLow; })),
              std::min(firstWhere([&](int i) { return columns[i] < columnLow; }),
                       firstWhere([&](int i) { return rows[i] > rowHigh; }))};
    }
  }

  template <int SX, int SY>
  void plotQuadrant(const int32_t* columns, const int64_t* rows, Run run) {
    uint8_t* const centre = pixels_ + static_cast<ptrdiff_t>(cy_) * width_ + cx_;
    const uint8_t colour = colour_;
    for (int i = run.from; i < run.to; ++i) {
      centre[(SY > 0 ? rows[i] : -rows[i]) + (SX > 0 ? columns[i] : -columns[i])] = colour;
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
  int32_t ys_[kChunk];
  int64_t xRows_[kChunk];
  int64_t yRows_[kChunk];
};

}  // namespace

// Midpoint ellipse in integer arithmetic (all terms scaled by 4 so that the
// half-pixel midpoints stay whole). Each point of the walk is mirrored into
// the four quadrants. A circle's quadrant is symmetric about its diagonal
// (checked for every radius up to 32767), so for a circle the walk stops
// where x passes y and each point is mirrored across the diagonal as well.
void Painter::strokeEllipse(int cx, int cy, int radiusX, int radiusY, uint8_t colour) {
  if (width_ == 0 || height_ == 0) return;
  if (radiusX == 0 || radiusY == 0) {
    strokeLine(cx - radiusX, cy - radiusY, cx + radiusX, cy + radiusY, colour, kSolidPattern);
    return;
  }
  // Every point lies within the radii of the centre (a pixel of margin).
  if (int64_t{cx} + radiusX + 1 < 0 || int64_t{cx} - radiusX - 1 >= width_ ||
      int64_t{cy} + radiusY + 1 < 0 || int64_t{cy} - radiusY - 1 >= height_) {
    return;
  }
  const bool circle = radiusX == radiusY;
  QuadrantPoints points(pixels_, width_, height_, cx, cy, colour);
  int count = 0;
  auto add = [&](int64_t px, int64_t py) {
    points.set(count, px, py, circle);
    if (++count == QuadrantPoints::kChunk) {
      points.flush(count, circle);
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
    if (circle && x > y) break;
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
    if (circle && x > y) break;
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
  points.flush(count, circle);
}

}  // namespace galo

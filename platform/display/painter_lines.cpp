// Lines, box outlines, spans and filled boxes.
//
// A line is stepped along its major axis; the minor coordinate at step t is
// t * minor / major rounded (halves away from the start), which the error
// term below tracks incrementally. Because that position has a closed form,
// the part of the line inside the screen is found once, before drawing,
// and the loop then writes only visible pixels: a line from far off the
// screen costs no more than its visible part.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/display/display_row_fill.h"
#include "platform/display/painter.h"

namespace galo {
namespace {

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

int64_t ceilDiv(int64_t a, int64_t b) {
  return -floorDiv(-a, b);
}  // b > 0

uint16_t rotateLeft(uint16_t pattern, int64_t steps) {
  const int s = static_cast<int>(steps & 15);
  if (s == 0) return pattern;
  return static_cast<uint16_t>((pattern << s) | (pattern >> (16 - s)));
}

}  // namespace

// Out of line: inlined into strokeLine, which takes it for horizontal
// lines, it changed how GCC laid out the line's own loop, and lines drew a
// fifth slower in the display benchmark's line rows.
[[gnu::noinline]] void Painter::fillSpan(int y, int x1, int x2, uint8_t colour) {
  if (y < 0 || y >= height_) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width_ - 1);
  if (x1 > x2) return;
  std::memset(pixels_ + static_cast<size_t>(y * width_ + x1), colour,
              static_cast<size_t>(x2 - x1 + 1));
}

void Painter::fillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width_ - 1);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  const auto count = static_cast<size_t>(x2 - x1 + 1);
  uint8_t* row = pixels_ + static_cast<size_t>(y1 * width_ + x1);
  uint8_t* const end = pixels_ + static_cast<size_t>((y2 + 1) * width_ + x1);
  const ptrdiff_t w = width_;
  bestBoxRowFill()(row, end, w, count, colour);
}

void Painter::strokeLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern) {
  if (width_ == 0 || height_ == 0) return;
  if (y1 == y2 && pattern == kSolidPattern) {
    fillSpan(y1, std::min(x1, x2), std::max(x1, x2), colour);
    return;
  }
  const int64_t dx = std::abs(int64_t{x2} - x1);
  const int64_t dy = std::abs(int64_t{y2} - y1);
  const bool xMajor = dx >= dy;
  const int64_t major = xMajor ? dx : dy;
  const int64_t minor = xMajor ? dy : dx;
  const int64_t majorStart = xMajor ? x1 : y1;
  const int64_t minorStart = xMajor ? y1 : x1;
  const int majorSign = (xMajor ? x2 >= x1 : y2 >= y1) ? 1 : -1;
  const int minorSign = (xMajor ? y2 >= y1 : x2 >= x1) ? 1 : -1;
  const int64_t majorLimit = xMajor ? width_ : height_;
  const int64_t minorLimit = xMajor ? height_ : width_;

  // Steps t in [0, major] whose major coordinate is on the screen.
  int64_t tFirst = 0;
  int64_t tLast = major;
  if (majorSign > 0) {
    tFirst = std::max(tFirst, -majorStart);
    tLast = std::min(tLast, majorLimit - 1 - majorStart);
  } else {
    tFirst = std::max(tFirst, majorStart - (majorLimit - 1));
    tLast = std::min(tLast, majorStart);
  }
  // The minor offset q(t) = floor((2 t minor + major) / (2 major)) grows
  // with t; keep the steps whose minor coordinate is on the screen too.
  const int64_t qLow = minorSign > 0 ? -minorStart : minorStart - (minorLimit - 1);
  const int64_t qHigh = minorSign > 0 ? minorLimit - 1 - minorStart : minorStart;
  if (qHigh < 0) return;
  if (minor == 0) {
    if (qLow > 0) return;
  } else {
    if (qLow > 0) tFirst = std::max(tFirst, ceilDiv(2 * major * qLow - major, 2 * minor));
    tLast = std::min(tLast, ceilDiv(2 * major * (qHigh + 1) - major, 2 * minor) - 1);
  }
  if (tFirst > tLast) return;

  const int64_t twiceMajor = 2 * std::max<int64_t>(major, 1);
  const int64_t numerator = 2 * tFirst * minor + major;
  int64_t q = numerator / twiceMajor;
  int64_t error = numerator % twiceMajor;
  const int64_t majorAt = majorStart + majorSign * tFirst;
  const int64_t minorAt = minorStart + minorSign * q;
  const int64_t x = xMajor ? majorAt : minorAt;
  const int64_t y = xMajor ? minorAt : majorAt;
  const ptrdiff_t majorStep = xMajor ? majorSign : majorSign * width_;
  const ptrdiff_t minorStep = xMajor ? minorSign * width_ : minorSign;
  uint8_t* out = pixels_ + (y * width_ + x);
  uint16_t bits = rotateLeft(pattern, tFirst);
  for (int64_t t = tFirst;; ++t) {
    if ((bits & 0x8000) != 0) *out = colour;
    if (t == tLast) break;  // never step the pointer past the visible part
    bits = rotateLeft(bits, 1);
    out += majorStep;
    error += 2 * minor;
    if (error >= twiceMajor) {
      error -= twiceMajor;
      out += minorStep;
    }
  }
}

void Painter::strokeBoxOutline(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern) {
  if (x1 == x2 || y1 == y2) {
    strokeLine(x1, y1, x2, y2, colour, pattern);
    return;
  }
  if (pattern == kSolidPattern) {
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    fillSpan(y1, std::min(x1, x2), std::max(x1, x2), colour);
    fillSpan(y2, std::min(x1, x2), std::max(x1, x2), colour);
    // The two sides between the corners, clipped once and walked together.
    const int from = std::max(top + 1, 0);
    const int to = std::min(bottom - 1, height_ - 1);
    if (from > to || width_ == 0) return;
    const bool leftShows = x1 >= 0 && x1 < width_;
    const bool rightShows = x2 >= 0 && x2 < width_;
    const ptrdiff_t w = width_;
    uint8_t* row = pixels_ + from * w;
    uint8_t* const end = pixels_ + (to + 1) * w;
    if (leftShows && rightShows) {
      for (; row != end; row += w) {
        row[x1] = colour;
        row[x2] = colour;
      }
    } else if (leftShows || rightShows) {
      const int x = leftShows ? x1 : x2;
      for (; row != end; row += w) row[x] = colour;
    }
    return;
  }
  // A patterned outline runs its pattern on around the box from the first
  // corner, so the dashes continue past the corners. Outlines with a
  // pattern are rare, so walking them pixel by pixel is fine.
  const int sx = x2 > x1 ? 1 : -1;
  const int sy = y2 > y1 ? 1 : -1;
  int bit = 0;
  auto step = [&](int x, int y) {
    if (((pattern >> (15 - (bit & 15))) & 1) != 0) plot(x, y, colour);
    ++bit;
  };
  for (int x = x1; x != x2; x += sx) step(x, y1);
  for (int y = y1; y != y2; y += sy) step(x2, y);
  for (int x = x2; x != x1; x -= sx) step(x, y2);
  for (int y = y2; y != y1; y -= sy) step(x1, y);
}

}  // namespace galo

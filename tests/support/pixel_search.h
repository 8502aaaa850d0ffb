#pragma once
// Ways of finding a colour on the graphics screen, for tests that check
// where a chart put its bars and texts.
#include <optional>

#include "platform/display/display.h"

namespace galo::testkit {

// The first line from `first` in steps of `step` (1 or -1), up to and
// including `last`, on which some point between `from` and `to` across it
// has the colour: columns or rows, as `pixelAt(line, across)` reads them.
template <typename PixelAt>
std::optional<int> firstLineWith(int colour, int first, int last, int step, int from, int to,
                                 PixelAt pixelAt) {
  for (int line = first; step > 0 ? line <= last : line >= last; line += step) {
    for (int across = from; across <= to; ++across) {
      if (pixelAt(line, across) == colour) return line;
    }
  }
  return std::nullopt;
}

// Where a colour stands in a band of rows: the first or last x, if any.
inline std::optional<int> leftmost(const Display& display, int colour, int top, int bottom,
                                   int left = 0, int right = 639) {
  return firstLineWith(colour, left, right, 1, top, bottom,
                       [&](int x, int y) { return display.pixel(x, y); });
}
inline std::optional<int> rightmost(const Display& display, int colour, int top, int bottom,
                                    int left = 0, int right = 639) {
  return firstLineWith(colour, right, left, -1, top, bottom,
                       [&](int x, int y) { return display.pixel(x, y); });
}
// The highest row of a colour in a band of columns.
inline std::optional<int> topmost(const Display& display, int colour, int left, int right,
                                  int top = 0, int bottom = 479) {
  return firstLineWith(colour, top, bottom, 1, left, right,
                       [&](int y, int x) { return display.pixel(x, y); });
}
inline int countColour(const Display& display, int colour, int top, int bottom, int left = 0,
                       int right = 639) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) count += display.pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

}  // namespace galo::testkit

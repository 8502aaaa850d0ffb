#pragma once
// Ways of finding a colour on the graphics screen, for tests that check
// where a chart put its bars and texts.
#include <optional>

#include "platform/display.h"

namespace galo::testkit {

// Where a colour stands in a band of rows: the first or last x, if any.
inline std::optional<int> leftmost(const Display& display, int colour, int top, int bottom,
                                   int left = 0, int right = 639) {
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (display.pixel(x, y) == colour) return x;
    }
  }
  return std::nullopt;
}
inline std::optional<int> rightmost(const Display& display, int colour, int top, int bottom,
                                    int left = 0, int right = 639) {
  for (int x = right; x >= left; --x) {
    for (int y = top; y <= bottom; ++y) {
      if (display.pixel(x, y) == colour) return x;
    }
  }
  return std::nullopt;
}
// The highest row of a colour in a band of columns.
inline std::optional<int> topmost(const Display& display, int colour, int left, int right,
                                  int top = 0, int bottom = 479) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (display.pixel(x, y) == colour) return y;
    }
  }
  return std::nullopt;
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

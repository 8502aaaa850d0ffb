#pragma once
// Helpers for the display tests: pixel sets and small literal pictures.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/display.h"

namespace galo::testkit {

using Point = std::pair<int, int>;

inline std::set<Point> pixelsOfColour(const Display& d, int colour) {
  std::set<Point> out;
  for (int y = 0; y < d.pixelHeight(); ++y)
    for (int x = 0; x < d.pixelWidth(); ++x)
      if (d.pixel(x, y) == colour) out.insert({x, y});
  return out;
}

inline std::set<Point> nonBlackPixels(const Display& d) {
  std::set<Point> out;
  for (int y = 0; y < d.pixelHeight(); ++y)
    for (int x = 0; x < d.pixelWidth(); ++x)
      if (d.pixel(x, y) != 0) out.insert({x, y});
  return out;
}

// The rectangle's pixels as rows of '#' (not black) and '.' (black).
inline std::vector<std::string> picture(const Display& d, int left, int top, int width,
                                        int height) {
  std::vector<std::string> rows;
  for (int y = top; y < top + height; ++y) {
    std::string row;
    for (int x = left; x < left + width; ++x) row.push_back(d.pixel(x, y) != 0 ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

}  // namespace galo::testkit

// Flood fill: the 4-connected region around a point, bounded by pixels of
// the fill colour itself, becomes the fill colour.
//
// A scanline fill: each seed grows into the whole run of its row, the run
// is written with one memset, and the rows above and below are scanned
// along the run for new seeds, one seed per run found there. Filled pixels
// take the border colour, so no pixel is visited twice and the seed stack
// stays small. No recursion, so no region is too large.
#include <cstring>

#include "platform/display.h"

namespace galo {
namespace {

uint32_t packSeed(int x, int y) {
  return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x);
}

}  // namespace

void Display::floodFill(int16_t x, int16_t y, int16_t colour) {
  ++changeCount_;
  penX_ = x;
  penY_ = y;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const uint8_t fill = drawColour(colour);
  uint8_t* const base = pixels_.data();
  const int w = width_;
  if (base[y * w + x] == fill) return;

  // Pushes one seed for every run of unfilled pixels in row `row` between
  // columns `from` and `to`.
  auto seedRow = [&](int row, int from, int to) {
    const uint8_t* line = base + row * w;
    int col = from;
    while (col <= to) {
      while (col <= to && line[col] == fill) ++col;
      if (col > to) break;
      fillSeeds_.push_back(packSeed(col, row));
      while (col <= to && line[col] != fill) ++col;
    }
  };

  fillSeeds_.clear();
  fillSeeds_.push_back(packSeed(x, y));
  while (!fillSeeds_.empty()) {
    const uint32_t seed = fillSeeds_.back();
    fillSeeds_.pop_back();
    const int row = static_cast<int>(seed >> 16);
    int left = static_cast<int>(seed & 0xFFFF);
    uint8_t* line = base + row * w;
    if (line[left] == fill) continue;  // reached through another run already
    int right = left;
    while (left > 0 && line[left - 1] != fill) --left;
    while (right < w - 1 && line[right + 1] != fill) ++right;
    std::memset(line + left, fill, static_cast<size_t>(right - left + 1));
    if (row > 0) seedRow(row - 1, left, right);
    if (row < height_ - 1) seedRow(row + 1, left, right);
  }
}

}  // namespace galo

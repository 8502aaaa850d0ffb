// Flood fill: the 4-connected region around a point, bounded by pixels of
// the fill colour itself, becomes the fill colour.
//
// A scanline fill: each seed grows into the whole run of its row, the run
// is written with one memset, and the rows above and below are scanned
// along the run for new seeds, one seed per run found there. Filled pixels
// take the border colour, so no pixel is visited twice and the seed stack
// stays small. No recursion, so no region is too large.
#include <string.h>  // memrchr

#include <cstring>

#include "platform/display.h"

namespace galo {
namespace {

uint32_t packSeed(int x, int y) {
  return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x);
}

// First column in [from, to] holding `value`, or to + 1.
int findColour(const uint8_t* line, int from, int to, uint8_t value) {
  if (from > to) return to + 1;
  const void* hit = std::memchr(line + from, value, static_cast<size_t>(to - from + 1));
  return hit == nullptr ? to + 1 : static_cast<int>(static_cast<const uint8_t*>(hit) - line);
}

// First column in [from, to] not holding `value`, or to + 1. Compares eight
// pixels at a time, as rows just filled are long runs of one colour.
int findOtherColour(const uint8_t* line, int from, int to, uint8_t value) {
  const uint64_t repeated = 0x0101010101010101ULL * value;
  int col = from;
  for (; col + 8 <= to + 1; col += 8) {
    uint64_t word;
    std::memcpy(&word, line + col, 8);
    if (word != repeated) break;
  }
  while (col <= to && line[col] == value) ++col;
  return col;
}

// Last column in [0, from] whose left neighbours up to it all differ from
// `value`: the left end of the run that contains `from`.
int runStart(const uint8_t* line, int from, uint8_t value) {
  const void* hit = memrchr(line, value, static_cast<size_t>(from));
  return hit == nullptr ? 0 : static_cast<int>(static_cast<const uint8_t*>(hit) - line) + 1;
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
    int col = findOtherColour(line, from, to, fill);
    while (col <= to) {
      fillSeeds_.push_back(packSeed(col, row));
      col = findOtherColour(line, findColour(line, col, to, fill), to, fill);
    }
  };

  fillSeeds_.clear();
  fillSeeds_.push_back(packSeed(x, y));
  while (!fillSeeds_.empty()) {
    const uint32_t seed = fillSeeds_.back();
    fillSeeds_.pop_back();
    const int row = static_cast<int>(seed >> 16);
    const int at = static_cast<int>(seed & 0xFFFF);
    uint8_t* line = base + row * w;
    if (line[at] == fill) continue;  // reached through another run already
    const int left = runStart(line, at, fill);
    const int right = findColour(line, at, w - 1, fill) - 1;
    std::memset(line + left, fill, static_cast<size_t>(right - left + 1));
    if (row > 0) seedRow(row - 1, left, right);
    if (row < height_ - 1) seedRow(row + 1, left, right);
  }
}

}  // namespace galo

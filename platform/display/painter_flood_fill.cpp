// Flood fill: the 4-connected region around a point, bounded by pixels of
// the fill colour itself, becomes the fill colour.
//
// A span fill (after Heckbert's "seed fill"): each pending span is a run
// of row y that is already filled, with the direction in which the row
// next to it is still to be looked at. That row is scanned and filled in
// the same pass along the span, so every pixel of the region is read and
// written once; only where a run there reaches past the span is the row
// behind looked at again, for the part beyond. Filled pixels take the
// border colour, so no pixel is filled twice. No recursion, so no region
// is too large. The scans go many pixels a step where the processor
// allows it: the fill test repaints the whole screen, and its score should
// be the memory's, not the loop's.
#include <cstring>

#include "platform/display/display_row_fill.h"
#include "platform/display/painter.h"

namespace galo {
namespace {

// The first pixel at or after `from`, before `end`, that is not of the
// fill colour; `end` when there is none.
int skipBorder(const uint8_t* line, int from, int end, uint8_t fill) {
  int x = from;
  while (x < end && line[x] == fill) ++x;
  return x;
}

// Fills whole rows one after another, from the row next to `row` in the
// direction `step`, for as long as each holds no pixel of the fill colour:
// below or above a filled row, such a row belongs to the region entirely.
// Returns the first row that is not whole, whose pixels up to its first
// pixel of the fill colour (at `stop`) are filled; row -1 when the screen's
// edge was reached.
struct WholeRows {
  int row;
  int stop;
};
WholeRows fillWholeRows(const RowScans& scans, uint8_t* base, int w, int h, int row, int step,
                        uint8_t colour) {
  if (step > 0) {
    // The rows below are one run of memory: a single scan fills them up to
    // the first pixel of the fill colour, which is where the row that is
    // not whole stops. On an open screen that is one pass over the rest of
    // it, at the speed of the memory rather than of a scan a row.
    const int first = row + 1;
    const int pixels = (h - first) * w;
    const int stop = scans.rightward(base + first * w, 0, pixels, colour);
    if (stop == pixels) return {-1, 0};
    return {first + stop / w, stop % w};
  }
  for (int r = row + step; r >= 0 && r < h; r += step) {
    const int stop = scans.rightward(base + r * w, 0, w, colour);
    if (stop != w) return {r, stop};
  }
  return {-1, 0};
}

// A pending span: row y, columns left..right (filled), and whether the
// row below (down) or above is to be looked at. Two words in the seed
// store: y << 16 | left, then right << 1 | down.
struct Span {
  int y, left, right;
  bool down;
};

}  // namespace

void Painter::floodFill(int x, int y, uint8_t fill, std::vector<uint32_t>& seeds) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* const base = pixels_;
  const int w = width_;
  const int h = height_;
  if (base[y * w + x] == fill) return;
  const RowScans& scans = bestRowScans();
  auto fillRightward = scans.rightward;
  auto fillLeftward = scans.leftward;

  seeds.clear();
  auto push = [&](int row, int left, int right, bool down) {
    if (down ? row + 1 >= h : row == 0) return;  // no row on that side
    seeds.push_back(static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(left));
    seeds.push_back(static_cast<uint32_t>(right) << 1 | (down ? 1U : 0U));
  };
  auto pop = [&] {
    const uint32_t second = seeds.back();
    seeds.pop_back();
    const uint32_t first = seeds.back();
    seeds.pop_back();
    return Span{static_cast<int>(first >> 16), static_cast<int>(first & 0xFFFF),
                static_cast<int>(second >> 1), (second & 1) != 0};
  };

  // The span to look at next. The last run found in a row is followed at
  // once rather than stored: on an open screen the fill then goes down
  // (or up) row after row without touching the store.
  Span span{};
  bool following = false;
  {
    uint8_t* line = base + y * w;
    const int right = fillRightward(line, x, w, fill) - 1;
    const int left = fillLeftward(line, x - 1, fill);
    push(y, left, right, false);
    span = Span{y, left, right, true};
    following = y + 1 < h;
  }
  while (true) {
    if (!following) {
      if (seeds.empty()) break;
      span = pop();
    }
    following = false;
    int row = span.down ? span.y + 1 : span.y - 1;
    int at = span.left;
    if (span.left == 0 && span.right == w - 1) {
      // Under a whole row: fill the rows that are whole straight away.
      const WholeRows rows = fillWholeRows(scans, base, w, h, span.y, span.down ? 1 : -1, fill);
      if (rows.row < 0) continue;
      row = rows.row;
      at = rows.stop;
    }
    const bool rowBeyond = span.down ? row + 1 < h : row > 0;
    Span next{};
    auto follow = [&](int left, int right) {
      if (!rowBeyond) return;
      if (following) push(row, next.left, next.right, span.down);
      next = Span{row, left, right, span.down};
      following = true;
    };
    uint8_t* line = base + row * w;
    if (at > span.left) {
      // A whole-width span's row whose first run is filled already.
      follow(0, at - 1);
      ++at;
    } else if (line[at] != fill) {
      // A run that starts at the span's left end may reach further left;
      // beyond the span, the row it came from has to be looked at too.
      const int end = fillRightward(line, at, w, fill);
      if (at > 0 && line[at - 1] != fill) {
        const int left = fillLeftward(line, at - 1, fill);
        push(row, left, span.left - 1, !span.down);
        follow(left, end - 1);
      } else {
        follow(at, end - 1);
      }
      if (end - 1 > span.right) push(row, span.right + 1, end - 1, !span.down);
      at = end + 1;
    }
    while (true) {
      at = skipBorder(line, at, span.right + 1, fill);
      if (at > span.right) break;
      const int end = fillRightward(line, at, w, fill);
      if (end - 1 > span.right) push(row, span.right + 1, end - 1, !span.down);
      follow(at, end - 1);
      at = end + 1;
    }
    if (following) span = next;
  }
}

}  // namespace galo

#pragma once
// The row scans of the flood fill. Each fills pixels of one row from a
// start while they are not of the fill colour: rightwards up to (not
// including) the first pixel of the fill colour or `end`, returning where
// it stopped; or leftwards from `from` down to column 0, returning the
// leftmost pixel filled (from + 1 when there was none). They come in a
// plain version and in wide ones for the processors that have them, all
// setting the same pixels.
#include <cstddef>
#include <cstdint>
#include <span>

namespace galo {

struct RowScans {
  const char* name;
  int (*rightward)(uint8_t* line, int from, int end, uint8_t colour);
  int (*leftward)(uint8_t* line, int from, uint8_t colour);
};

// Every version this processor runs, the plain one first.
std::span<const RowScans> availableRowScans();
// The widest of them, which the flood fill uses.
const RowScans& bestRowScans();

// Fills `count` pixels (1 or more) at the start of every row from `row` up
// to `end` (excluded), rows `stride` bytes apart: a filled box. Wide
// stores, the last of a row overlapping the one before, spare the call to
// memset that each short row would cost.
using BoxRowFill = void (*)(uint8_t* row, uint8_t* end, std::ptrdiff_t stride, std::size_t count,
                            uint8_t colour);
BoxRowFill bestBoxRowFill();
// Every version this processor runs, the plain one (memset) first.
std::span<const BoxRowFill> availableBoxRowFills();

}  // namespace galo

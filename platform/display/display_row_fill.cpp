// The row scans of the flood fill and the row fill of filled boxes, in a
// plain version and in wide ones for the processors that have them.
#include "platform/display/display_row_fill.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GALO_FILL_X86 1
#include <immintrin.h>
#endif

namespace galo {
namespace {

// The plain loops are the reference; on x86 the same scans go 16 or 32
// pixels a step, whichever the processor has.
int fillRightwardPlain(uint8_t* line, int x, int end, uint8_t colour) {
  while (x < end && line[x] != colour) line[x++] = colour;
  return x;
}

int fillLeftwardPlain(uint8_t* line, int x, uint8_t colour) {
  while (x >= 0 && line[x] != colour) line[x--] = colour;
  return x + 1;
}

#if GALO_FILL_X86
// In each wide version a block of pixels is read and compared with the
// fill colour; a block without that colour is filled whole, and in the
// block that holds it only the pixels before it change (a blend: the
// others are written back as they were). The last block of a row may
// overlap pixels just filled, which are of the fill colour already.

int fillRightwardSse2(uint8_t* line, int from, int end, uint8_t colour) {
  const __m128i fill = _mm_set1_epi8(static_cast<char>(colour));
  const __m128i indexes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  auto at = [line](int x) { return reinterpret_cast<__m128i*>(line + x); };
  auto fillBefore = [&](int x, __m128i pixels, int count) {
    const __m128i take = _mm_cmplt_epi8(indexes, _mm_set1_epi8(static_cast<char>(count)));
    _mm_storeu_si128(at(x),
                     _mm_or_si128(_mm_and_si128(take, fill), _mm_andnot_si128(take, pixels)));
  };
  int x = from;
  while (x + 16 <= end) {
    const __m128i v = _mm_loadu_si128(at(x));
    const int stop = _mm_movemask_epi8(_mm_cmpeq_epi8(v, fill));
    if (stop != 0) {
      const int run = __builtin_ctz(static_cast<unsigned>(stop));
      fillBefore(x, v, run);
      return x + run;
    }
    _mm_storeu_si128(at(x), fill);
    x += 16;
  }
  if (x < end && end - 16 >= from) {
    const int start = end - 16;
    const __m128i v = _mm_loadu_si128(at(start));
    const unsigned stop =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, fill))) >> (x - start);
    const int run = stop == 0 ? end - x : __builtin_ctz(stop);
    fillBefore(start, v, x - start + run);
    return x + run;
  }
  return fillRightwardPlain(line, x, end, colour);
}

int fillLeftwardSse2(uint8_t* line, int from, uint8_t colour) {
  const __m128i fill = _mm_set1_epi8(static_cast<char>(colour));
  const __m128i indexes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  auto at = [line](int x) { return reinterpret_cast<__m128i*>(line + x); };
  auto fillAfter = [&](int x, __m128i pixels, int last) {
    const __m128i take = _mm_cmpgt_epi8(indexes, _mm_set1_epi8(static_cast<char>(last)));
    _mm_storeu_si128(at(x),
                     _mm_or_si128(_mm_and_si128(take, fill), _mm_andnot_si128(take, pixels)));
  };
  int x = from;  // the next pixel to look at
  while (x >= 15) {
    const __m128i v = _mm_loadu_si128(at(x - 15));
    const int stop = _mm_movemask_epi8(_mm_cmpeq_epi8(v, fill));
    if (stop != 0) {
      const int last = 31 - __builtin_clz(static_cast<unsigned>(stop));
      fillAfter(x - 15, v, last);
      return x - 15 + last + 1;
    }
    _mm_storeu_si128(at(x - 15), fill);
    x -= 16;
  }
  if (x >= 0 && from >= 15) {
    const __m128i v = _mm_loadu_si128(at(0));
    const unsigned stop =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, fill))) & ((2U << x) - 1);
    const int last = stop == 0 ? -1 : 31 - __builtin_clz(stop);
    fillAfter(0, v, last);
    return last + 1;
  }
  return fillLeftwardPlain(line, x, colour);
}

// The 32 pixels at p: those picked by `take` become the fill colour, the
// others are written back as they were.
__attribute__((target("avx2"))) void blendFill32(uint8_t* p, __m256i pixels, __m256i fill,
                                                 __m256i take) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(pixels, fill, take));
}

// Picks the lanes above `last`.
__attribute__((target("avx2"))) __m256i picksAfter(__m256i indexes, int last) {
  return _mm256_cmpgt_epi8(indexes, _mm256_set1_epi8(static_cast<char>(last)));
}

__attribute__((target("avx2"))) int fillRightwardAvx2(uint8_t* line, int from, int end,
                                                      uint8_t colour) {
  const __m256i fill = _mm256_set1_epi8(static_cast<char>(colour));
  const __m256i indexes =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  auto at = [line](int x) { return reinterpret_cast<__m256i*>(line + x); };
  int x = from;
  const auto skew = static_cast<int>(reinterpret_cast<std::uintptr_t>(line + x) & 31);
  if (end - x >= 160 && skew != 0) {
    // A long run: the pixels up to the next 32-byte boundary first, so that
    // the steps below do not straddle cache lines.
    const int head = 32 - skew;
    const __m256i v = _mm256_loadu_si256(at(x));
    const unsigned stop = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, fill))) &
                          ((1U << head) - 1);
    const int run = stop == 0 ? head : __builtin_ctz(stop);
    blendFill32(line + x, v, fill,
                _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(run)), indexes));
    if (stop != 0) return x + run;
    x += head;
  }
  while (x + 128 <= end) {  // the common case: long runs without a border
    const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x)), fill);
    const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x + 32)), fill);
    const __m256i c = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x + 64)), fill);
    const __m256i d = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x + 96)), fill);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    if (!_mm256_testz_si256(any, any)) break;
    _mm256_storeu_si256(at(x), fill);
    _mm256_storeu_si256(at(x + 32), fill);
    _mm256_storeu_si256(at(x + 64), fill);
    _mm256_storeu_si256(at(x + 96), fill);
    x += 128;
  }
  while (x + 32 <= end) {
    const __m256i v = _mm256_loadu_si256(at(x));
    const auto stop = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, fill)));
    if (stop != 0) {
      const int run = __builtin_ctz(stop);
      blendFill32(line + x, v, fill,
                  _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(run)), indexes));
      return x + run;
    }
    _mm256_storeu_si256(at(x), fill);
    x += 32;
  }
  if (x < end && end - 32 >= from) {
    const int start = end - 32;
    const __m256i v = _mm256_loadu_si256(at(start));
    const unsigned stop =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, fill))) >> (x - start);
    const int run = stop == 0 ? end - x : __builtin_ctz(stop);
    const auto count = static_cast<char>(x - start + run);
    blendFill32(line + start, v, fill, _mm256_cmpgt_epi8(_mm256_set1_epi8(count), indexes));
    return x + run;
  }
  return x == end ? end : fillRightwardSse2(line, x, end, colour);
}

__attribute__((target("avx2"))) int fillLeftwardAvx2(uint8_t* line, int from, uint8_t colour) {
  const __m256i fill = _mm256_set1_epi8(static_cast<char>(colour));
  const __m256i indexes =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  auto at = [line](int x) { return reinterpret_cast<__m256i*>(line + x); };
  int x = from;  // the next pixel to look at
  while (x >= 127) {
    const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x - 127)), fill);
    const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x - 95)), fill);
    const __m256i c = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x - 63)), fill);
    const __m256i d = _mm256_cmpeq_epi8(_mm256_loadu_si256(at(x - 31)), fill);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    if (!_mm256_testz_si256(any, any)) break;
    _mm256_storeu_si256(at(x - 127), fill);
    _mm256_storeu_si256(at(x - 95), fill);
    _mm256_storeu_si256(at(x - 63), fill);
    _mm256_storeu_si256(at(x - 31), fill);
    x -= 128;
  }
  while (x >= 31) {
    const __m256i v = _mm256_loadu_si256(at(x - 31));
    const auto stop = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, fill)));
    if (stop != 0) {
      const int last = 31 - __builtin_clz(stop);
      blendFill32(line + x - 31, v, fill, picksAfter(indexes, last));
      return x - 31 + last + 1;
    }
    _mm256_storeu_si256(at(x - 31), fill);
    x -= 32;
  }
  if (x >= 0 && from >= 31) {
    const __m256i v = _mm256_loadu_si256(at(0));
    const unsigned stop =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, fill))) & ((2U << x) - 1);
    const int last = stop == 0 ? -1 : 31 - __builtin_clz(stop);
    blendFill32(line, v, fill, picksAfter(indexes, last));
    return last + 1;
  }
  return fillLeftwardSse2(line, x, colour);
}
#endif

void fillBoxRowsPlain(uint8_t* row, uint8_t* end, std::ptrdiff_t stride, std::size_t count,
                      uint8_t colour) {
  for (; row != end; row += stride) std::memset(row, colour, count);
}

// Rows of 1 to 31 pixels: two writes of the widest size that fits, the
// second ending where the row does (they overlap unless it is a power of
// two), or a single byte.
void fillNarrowBoxRows(uint8_t* row, uint8_t* end, std::ptrdiff_t stride, std::size_t count,
                       uint8_t colour) {
  auto rows = [&](auto word) {
    constexpr std::size_t size = sizeof word;
    decltype(word) v;
    std::memset(&v, colour, size);
    for (; row != end; row += stride) {
      std::memcpy(row, &v, size);
      std::memcpy(row + count - size, &v, size);
    }
  };
  if (count >= 16) {
    struct Sixteen {
      uint64_t a, b;
    };
    rows(Sixteen{});
  } else if (count >= 8) {
    rows(uint64_t{});
  } else if (count >= 4) {
    rows(uint32_t{});
  } else if (count >= 2) {
    rows(uint16_t{});
  } else {
    for (; row != end; row += stride) *row = colour;
  }
}

#if GALO_FILL_X86
void fillBoxRowsSse2(uint8_t* row, uint8_t* end, std::ptrdiff_t stride, std::size_t count,
                     uint8_t colour) {
  if (count < 16) {
    fillNarrowBoxRows(row, end, stride, count, colour);
    return;
  }
  const __m128i fill = _mm_set1_epi8(static_cast<char>(colour));
  const std::size_t last = count - 16;
  for (; row != end; row += stride) {
    for (std::size_t i = 0; i < last; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), fill);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + last), fill);
  }
}

// Rows of 32 pixels or more are filled in 32-byte writes that, but for the
// first and the last of a row, fall on 32-byte boundaries, so that none
// straddles two cache lines; the first and the last overlap the ones next
// to them. Where the rows are a multiple of 32 bytes apart, as on both
// screens, every row of the box has the same boundaries. Against writes
// wherever the row puts them, this fills random boxes a third to a half
// faster.
__attribute__((target("avx2"))) void fillBoxRowsAvx2(uint8_t* row, uint8_t* end,
                                                     std::ptrdiff_t stride, std::size_t count,
                                                     uint8_t colour) {
  if (count < 32) {
    fillNarrowBoxRows(row, end, stride, count, colour);
    return;
  }
  const __m256i fill = _mm256_set1_epi8(static_cast<char>(colour));
  auto at = [](uint8_t* p) { return reinterpret_cast<__m256i*>(p); };
  if (stride % 32 != 0) {
    for (; row != end; row += stride) {
      for (std::size_t i = 0; i < count - 32; i += 32) _mm256_storeu_si256(at(row + i), fill);
      _mm256_storeu_si256(at(row + count - 32), fill);
    }
    return;
  }
  // The first boundary of a row, 1 to 32 bytes in, and how many whole
  // writes from there fit before the last one.
  const auto head = static_cast<std::size_t>(32 - (reinterpret_cast<std::uintptr_t>(row) & 31));
  const std::size_t middle = (count - head) / 32;
  for (; row != end; row += stride) {
    _mm256_storeu_si256(at(row), fill);
    uint8_t* p = row + head;
    for (std::size_t i = 0; i < middle; ++i, p += 32) _mm256_store_si256(at(p), fill);
    _mm256_storeu_si256(at(row + count - 32), fill);
  }
}
#endif

}  // namespace

std::span<const BoxRowFill> availableBoxRowFills() {
  static const std::vector<BoxRowFill> fills = [] {
    std::vector<BoxRowFill> found{fillBoxRowsPlain};
#if GALO_FILL_X86
    found.push_back(fillBoxRowsSse2);
    if (__builtin_cpu_supports("avx2")) found.push_back(fillBoxRowsAvx2);
#endif
    return found;
  }();
  return fills;
}

BoxRowFill bestBoxRowFill() {
  static const BoxRowFill best = availableBoxRowFills().back();
  return best;
}

std::span<const RowScans> availableRowScans() {
  static const std::vector<RowScans> scans = [] {
    std::vector<RowScans> found{{"plain", fillRightwardPlain, fillLeftwardPlain}};
#if GALO_FILL_X86
    found.push_back({"sse2", fillRightwardSse2, fillLeftwardSse2});
    if (__builtin_cpu_supports("avx2"))
      found.push_back({"avx2", fillRightwardAvx2, fillLeftwardAvx2});
#endif
    return found;
  }();
  return scans;
}

const RowScans& bestRowScans() {
  static const RowScans& best = availableRowScans().back();
  return best;
}

}  // namespace galo

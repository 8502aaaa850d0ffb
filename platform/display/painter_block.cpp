// Block capture and exclusive-or paste.
//
// A block is a buffer of 16-bit words: the width and the height in pixels,
// then the pixels row by row. Its size is what the VGA needs for the same
// block, so that a caller's buffer sized for the PC fits here too: one
// byte a pixel in the 256-colour mode; in the 16-colour mode four bit
// planes, that is half a byte a pixel with each row rounded up to whole
// groups of eight pixels. Pixels are stored as bytes (256 colours) or as
// nibbles, high nibble first (16 colours), inside that room.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/painter.h"
#include "platform/platform_failure.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GALO_PASTE_AVX2 1
#include <immintrin.h>
#endif

namespace galo {
namespace {

constexpr size_t kHeaderBytes = 4;

size_t rowBytes(BlockFormat format, long width) {
  const auto w = static_cast<size_t>(width);
  return format == BlockFormat::FourPlanes ? 4 * ((w + 7) / 8) : w;
}

size_t blockBytesNeeded(BlockFormat format, long width, long height) {
  return kHeaderBytes + rowBytes(format, width) * static_cast<size_t>(height);
}

}  // namespace

// Pixels of the rectangle that lie off the screen are stored as 0, so the
// block keeps the size the caller asked for.
void Painter::captureBlock(int x1, int y1, int x2, int y2, BlockFormat format,
                           std::span<uint16_t> buffer) const {
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const long width = std::abs(long{x2} - x1) + 1;
  const long height = std::abs(long{y2} - y1) + 1;
  const size_t needed = blockBytesNeeded(format, width, height);
  const size_t available = buffer.size() * 2;
  if (available < needed || width > 0xFFFF || height > 0xFFFF) {
    throw PlatformFailure("Block buffer too small: a " + std::to_string(width) + " x " +
                          std::to_string(height) + " block needs " + std::to_string(needed) +
                          " bytes, the buffer holds " + std::to_string(available));
  }
  std::fill(buffer.begin(), buffer.end(), uint16_t{0});
  buffer[0] = static_cast<uint16_t>(width);
  buffer[1] = static_cast<uint16_t>(height);
  auto* bytes = reinterpret_cast<uint8_t*>(buffer.data()) + kHeaderBytes;
  const size_t stride = rowBytes(format, width);
  const bool nibbles = format == BlockFormat::FourPlanes;
  for (long row = 0; row < height; ++row) {
    const long y = top + row;
    if (y < 0 || y >= height_) continue;
    uint8_t* out = bytes + static_cast<size_t>(row) * stride;
    const uint8_t* line = pixels_ + y * width_;
    const long from = std::max<long>(0, -left);
    const long to = std::min<long>(width - 1, width_ - 1 - left);
    if (!nibbles) {
      if (from <= to)
        std::memcpy(out + from, line + (left + from), static_cast<size_t>(to - from + 1));
      continue;
    }
    for (long i = from; i <= to; ++i) {
      const uint8_t p = line[left + i] & 0x0F;
      out[i / 2] |= (i % 2 == 0) ? static_cast<uint8_t>(p << 4) : p;
    }
  }
}

namespace {

// XORs n >= 1 bytes of `block` onto `screen`, many bytes a step. The last
// step may overlap the one before it; its bytes are read before anything
// is written, so the overlap gets the same result from both steps.
void xorBytes(uint8_t* screen, const uint8_t* block, long n) {
#if defined(__SSE2__)
  if (n >= 16) {
    auto load = [](const uint8_t* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i last = _mm_xor_si128(load(screen + n - 16), load(block + n - 16));
    for (long i = 0; i + 16 <= n; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + i),
                       _mm_xor_si128(load(screen + i), load(block + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + n - 16), last);
    return;
  }
#endif
  auto xorWords = [&](auto word) {
    constexpr long size = sizeof word;
    auto get = [](const uint8_t* p) {
      decltype(word) v;
      std::memcpy(&v, p, size);
      return v;
    };
    const auto last = static_cast<decltype(word)>(get(screen + n - size) ^ get(block + n - size));
    for (long i = 0; i + size <= n; i += size) {
      const auto v = static_cast<decltype(word)>(get(screen + i) ^ get(block + i));
      std::memcpy(screen + i, &v, size);
    }
    std::memcpy(screen + n - size, &last, size);
  };
  if (n >= 8) {
    xorWords(uint64_t{});
  } else if (n >= 4) {
    xorWords(uint32_t{});
  } else {
    for (long i = 0; i < n; ++i) screen[i] ^= block[i];
  }
}

// Two pixels a byte, the high nibble first.
constexpr std::array<std::array<uint8_t, 2>, 256> kNibblePairs = [] {
  std::array<std::array<uint8_t, 2>, 256> pairs{};
  for (int b = 0; b < 256; ++b)
    pairs[static_cast<size_t>(b)] = {static_cast<uint8_t>(b >> 4), static_cast<uint8_t>(b & 15)};
  return pairs;
}();

// XORs pixels first..last of a row of nibbles onto the screen row at
// `screen` (where pixel `first` goes), a few dozen at a time through a
// small unpacked copy.
void xorNibbles(uint8_t* screen, const uint8_t* in, long first, long last) {
  constexpr long kChunk = 256;  // pixels, even, so that each chunk starts like the first
  uint8_t unpacked[kChunk + 2];
  for (long start = first; start <= last; start += kChunk) {
    const long end = std::min(last, start + kChunk - 1);
    for (long b = start / 2; b <= end / 2; ++b)
      std::memcpy(unpacked + 2 * (b - start / 2), kNibblePairs[in[b]].data(), 2);
    xorBytes(screen + (start - first), unpacked + (start & 1), end - start + 1);
  }
}

// Where one paste goes: rows firstRow .. lastRow of the block, pixels
// from .. to of each (count in all), onto the screen at (x, y). The parts
// of the block off the screen are already cut away. The row loops below
// take it by value, or copy what they need before their first write: the
// byte writes could alias a plan they only referred to, and the compiler
// would then read its fields again after every write.
struct PastePlan {
  const uint8_t* block;  // the block's first row of pixels
  const uint8_t* blockEnd;
  size_t stride;  // bytes of one block row
  uint8_t* pixels;
  const uint8_t* pixelsEnd;
  long screenWidth;
  long x, y;
  long from, to, count;
  long firstRow, lastRow;

  const uint8_t* blockRow(long row) const { return block + static_cast<size_t>(row) * stride; }
  // Where pixel `from` of the block's row goes.
  uint8_t* screenAt(long row) const { return pixels + (y + row) * screenWidth + x + from; }
};

// The 256-colour mode: one byte a pixel, combined many bytes a step.
void pasteByteRows(const PastePlan plan) {
  for (long row = plan.firstRow; row <= plan.lastRow; ++row) {
    xorBytes(plan.screenAt(row), plan.blockRow(row) + plan.from, plan.count);
  }
}

#if GALO_PASTE_AVX2
// Blocks up to 32 pixels wide (from an even first pixel in 16 colours),
// where the processor has 32-byte registers: one read, one exclusive or and
// one write a row. Each row reads 32 bytes of the screen (and 16 packed or
// 32 bytes of the block) whatever the width; the lanes beyond it are
// combined with 0, which writes back what was there.

// How many rows from the plan's first leave room for those reads, `bytes`
// of the block from `in` and 32 of the screen from `out`: nearly always all
// of them, a few less at the end of the screen or of the block.
long rowsWithRoom(const PastePlan& plan, const uint8_t* in, ptrdiff_t bytes, const uint8_t* out) {
  auto fits = [&](long n) {
    return plan.blockEnd - in >= (n - 1) * static_cast<ptrdiff_t>(plan.stride) + bytes &&
           plan.pixelsEnd - out >= (n - 1) * plan.screenWidth + 32;
  };
  long rows = plan.lastRow - plan.firstRow + 1;
  while (rows > 0 && !fits(rows)) --rows;
  return rows;
}

// One row of the block as 32 pixels, those past the block's width 0.
template <bool kNibbles>
__attribute__((target("avx2"))) inline __m256i blockRow32(const uint8_t* in, __m256i keep) {
  if constexpr (kNibbles) {
    const __m128i lowNibbles = _mm_set1_epi8(0x0F);
    const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(packed, 4), lowNibbles);
    const __m128i low = _mm_and_si128(packed, lowNibbles);
    return _mm256_and_si256(
        _mm256_setr_m128i(_mm_unpacklo_epi8(high, low), _mm_unpackhi_epi8(high, low)), keep);
  } else {
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), keep);
  }
}

template <bool kNibbles>
__attribute__((target("avx2"))) void xorRows32(const uint8_t* in, size_t inStride, uint8_t* out,
                                               ptrdiff_t outStride, long rows, __m256i keep) {
  for (; rows > 0; --rows, in += inStride, out += outStride) {
    auto* screen = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(
        screen, _mm256_xor_si256(_mm256_loadu_si256(screen), blockRow32<kNibbles>(in, keep)));
  }
}

// Pastes the rows that leave room and returns the first row not pasted.
__attribute__((target("avx2"))) long pasteRowsAvx2(const PastePlan& plan, bool nibbles) {
  const __m256i lanes =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  const __m256i keep = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(plan.count)), lanes);
  const uint8_t* in = plan.blockRow(plan.firstRow) + (nibbles ? plan.from / 2 : plan.from);
  uint8_t* out = plan.screenAt(plan.firstRow);
  const long rows = rowsWithRoom(plan, in, nibbles ? 16 : 32, out);
  if (nibbles) {
    xorRows32<true>(in, plan.stride, out, plan.screenWidth, rows, keep);
  } else {
    xorRows32<false>(in, plan.stride, out, plan.screenWidth, rows, keep);
  }
  return plan.firstRow + rows;
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

// The 16-colour mode, any width: rows firstRow .. lastRow of the plan.
void pasteNibbleRows(const PastePlan plan, long firstRow) {
  for (long row = firstRow; row <= plan.lastRow; ++row) {
    xorNibbles(plan.screenAt(row), plan.blockRow(row), plan.from, plan.to);
  }
}

}  // namespace

// Exclusive or with what is on the screen, so that a second paste at the
// same place restores it. The parts of the block off the screen are left
// out. The format and the block's width choose how the rows are combined.
void Painter::pasteBlock(int x, int y, BlockFormat format, std::span<const uint16_t> buffer) {
  if (buffer.size() < 2) throw PlatformFailure("Block buffer holds no block");
  const long width = buffer[0];
  const long height = buffer[1];
  const size_t needed = blockBytesNeeded(format, width, height);
  if (buffer.size() * 2 < needed) {
    throw PlatformFailure("Block buffer shorter than the " + std::to_string(width) + " x " +
                          std::to_string(height) + " block it describes");
  }
  PastePlan plan{};
  plan.block = reinterpret_cast<const uint8_t*>(buffer.data()) + kHeaderBytes;
  plan.blockEnd = reinterpret_cast<const uint8_t*>(buffer.data() + buffer.size());
  plan.stride = rowBytes(format, width);
  plan.pixels = pixels_;
  plan.pixelsEnd = pixels_ + static_cast<ptrdiff_t>(width_) * height_;
  plan.screenWidth = width_;
  plan.x = x;
  plan.y = y;
  plan.from = std::max<long>(0, -long{x});
  plan.to = std::min<long>(width - 1, width_ - 1 - long{x});
  if (plan.from > plan.to) return;
  plan.count = plan.to - plan.from + 1;
  plan.firstRow = std::max<long>(0, -long{y});
  plan.lastRow = std::min<long>(height - 1, height_ - 1 - long{y});
  if (plan.firstRow > plan.lastRow) return;

  const bool nibbles = format == BlockFormat::FourPlanes;
#if GALO_PASTE_AVX2
  if (plan.count <= 32 && hasAvx2() && (!nibbles || plan.from % 2 == 0)) {
    const long rest = pasteRowsAvx2(plan, nibbles);
    if (nibbles) return pasteNibbleRows(plan, rest);
    plan.firstRow = rest;
  }
#endif
  if (!nibbles) return pasteByteRows(plan);
  pasteNibbleRows(plan, plan.firstRow);
}

}  // namespace galo

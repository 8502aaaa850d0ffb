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
#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/platform_failure.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace galo {
namespace {

constexpr size_t kHeaderBytes = 4;

size_t rowBytes(ScreenMode mode, long width) {
  const auto w = static_cast<size_t>(width);
  return mode == ScreenMode::Gfx640x480x16 ? 4 * ((w + 7) / 8) : w;
}

}  // namespace

size_t Display::blockBytesNeeded(long width, long height) const {
  return kHeaderBytes + rowBytes(mode_, width) * static_cast<size_t>(height);
}

// Pixels of the rectangle that lie off the screen are stored as 0, so the
// block keeps the size the caller asked for.
void Display::captureBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           std::span<uint16_t> buffer) {
  if (!isGraphics()) throw PlatformFailure("Block capture needs a graphics mode");
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const long width = std::abs(long{x2} - x1) + 1;
  const long height = std::abs(long{y2} - y1) + 1;
  const size_t needed = blockBytesNeeded(width, height);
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
  const size_t stride = rowBytes(mode_, width);
  const bool nibbles = mode_ == ScreenMode::Gfx640x480x16;
  for (long row = 0; row < height; ++row) {
    const long y = top + row;
    if (y < 0 || y >= height_) continue;
    uint8_t* out = bytes + static_cast<size_t>(row) * stride;
    const uint8_t* line = pixels_.data() + y * width_;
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
// of the block off the screen are already cut away. The ways below take it
// by value: the byte writes could alias a plan they only referred to, and
// the compiler would then read its fields again after every write.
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

#if defined(__SSE2__)
// The common block widths of the 256-colour mode, 16 to 32 pixels: two
// steps a row, the second overlapping the first, both read before either is
// written.
void pasteByteRowsInTwoSteps(const PastePlan plan) {
  auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const long tail = plan.count - 16;
  for (long row = plan.firstRow; row <= plan.lastRow; ++row) {
    const uint8_t* in = plan.blockRow(row) + plan.from;
    uint8_t* out = plan.screenAt(row);
    const __m128i head = _mm_xor_si128(load(out), load(in));
    const __m128i end = _mm_xor_si128(load(out + tail), load(in + tail));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + tail), end);
  }
}

// The 16-colour mode for blocks up to 32 pixels wide from an even first
// pixel: a row's nibbles unpacked in two registers, the high nibbles and the
// low ones interleaved. Sixteen bytes are read from the block and 32 pixels
// from the screen whatever the width, the pixels beyond it combined with 0,
// so the rows stop where that would pass the end of the block or of the
// screen. Returns the first row not pasted.
long pasteNibbleRowsInRegisters(const PastePlan plan) {
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i keepLow =
      _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(std::min<long>(plan.count, 16))));
  const __m128i keepHigh =
      _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(std::max<long>(plan.count - 16, 0))));
  const __m128i lowNibbles = _mm_set1_epi8(0x0F);
  const uint8_t* const blockEnd = plan.blockEnd;
  const uint8_t* const pixelsEnd = plan.pixelsEnd;
  const uint8_t* packedAt = plan.blockRow(plan.firstRow) + plan.from / 2;
  uint8_t* screenAt = plan.screenAt(plan.firstRow);
  long row = plan.firstRow;
  for (; row <= plan.lastRow; ++row, packedAt += plan.stride, screenAt += plan.screenWidth) {
    if (packedAt + 16 > blockEnd || screenAt + 32 > pixelsEnd) break;
    const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(packedAt));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(packed, 4), lowNibbles);
    const __m128i low = _mm_and_si128(packed, lowNibbles);
    auto* screen = reinterpret_cast<__m128i*>(screenAt);
    _mm_storeu_si128(screen, _mm_xor_si128(_mm_loadu_si128(screen),
                                           _mm_and_si128(_mm_unpacklo_epi8(high, low), keepLow)));
    _mm_storeu_si128(screen + 1,
                     _mm_xor_si128(_mm_loadu_si128(screen + 1),
                                   _mm_and_si128(_mm_unpackhi_epi8(high, low), keepHigh)));
  }
  return row;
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
// out. The mode and the block's width choose how the rows are combined.
void Display::pasteBlock(int16_t x, int16_t y, std::span<const uint16_t> buffer) {
  if (!isGraphics()) return;
  if (buffer.size() < 2) throw PlatformFailure("Block buffer holds no block");
  const long width = buffer[0];
  const long height = buffer[1];
  const size_t needed = blockBytesNeeded(width, height);
  if (buffer.size() * 2 < needed) {
    throw PlatformFailure("Block buffer shorter than the " + std::to_string(width) + " x " +
                          std::to_string(height) + " block it describes");
  }
  ++changeCount_;
  PastePlan plan{};
  plan.block = reinterpret_cast<const uint8_t*>(buffer.data()) + kHeaderBytes;
  plan.blockEnd = reinterpret_cast<const uint8_t*>(buffer.data() + buffer.size());
  plan.stride = rowBytes(mode_, width);
  plan.pixels = pixels_.data();
  plan.pixelsEnd = pixels_.data() + pixels_.size();
  plan.screenWidth = width_;
  plan.x = x;
  plan.y = y;
  plan.from = std::max<long>(0, -long{x});
  plan.to = std::min<long>(width - 1, width_ - 1 - long{x});
  if (plan.from > plan.to) return;
  plan.count = plan.to - plan.from + 1;
  plan.firstRow = std::max<long>(0, -long{y});
  plan.lastRow = std::min<long>(height - 1, height_ - 1 - long{y});

  const bool nibbles = mode_ == ScreenMode::Gfx640x480x16;
#if defined(__SSE2__)
  if (!nibbles && plan.count >= 16 && plan.count <= 32) return pasteByteRowsInTwoSteps(plan);
  if (nibbles && plan.count <= 32 && plan.from % 2 == 0) {
    return pasteNibbleRows(plan, pasteNibbleRowsInRegisters(plan));
  }
#endif
  if (!nibbles) return pasteByteRows(plan);
  pasteNibbleRows(plan, plan.firstRow);
}

}  // namespace galo

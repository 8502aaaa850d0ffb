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

}  // namespace

// Exclusive or with what is on the screen, so that a second paste at the
// same place restores it. The parts of the block off the screen are left
// out. Rows are combined many pixels a step; in the 16-colour mode, blocks
// up to 32 pixels wide unpack their nibbles sixteen bytes at a time, in
// registers, when the bytes around them can be read and written.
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
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data()) + kHeaderBytes;
  const uint8_t* const bytesEnd = reinterpret_cast<const uint8_t*>(buffer.data() + buffer.size());
  const size_t stride = rowBytes(mode_, width);
  const bool nibbles = mode_ == ScreenMode::Gfx640x480x16;
  const long from = std::max<long>(0, -long{x});
  const long to = std::min<long>(width - 1, width_ - 1 - long{x});
  if (from > to) return;
  const long count = to - from + 1;
  const long firstRow = std::max<long>(0, -long{y});
  const long lastRow = std::min<long>(height - 1, height_ - 1 - long{y});
  uint8_t* const screenEnd = pixels_.data() + pixels_.size();
#if defined(__SSE2__)
  // The nibbles of a row of up to 32 pixels, from an even first pixel, in
  // two registers: the high nibbles and the low ones interleaved.
  const bool inRegisters = nibbles && count <= 32 && from % 2 == 0;
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i keepLow =
      _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(std::min<long>(count, 16))));
  const __m128i keepHigh =
      _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(std::max<long>(count - 16, 0))));
  const __m128i lowNibbles = _mm_set1_epi8(0x0F);
#endif
  // Locals, not members: the byte writes below could alias any member.
  const long screenWidth = width_;
  const uint8_t* in = bytes + static_cast<size_t>(firstRow) * stride - stride;
  uint8_t* out = pixels_.data() + (y + firstRow) * screenWidth + x + from - screenWidth;
  if (!nibbles) {
#if defined(__SSE2__)
    if (count >= 16 && count <= 32) {
      // The common block widths: two steps a row, the second overlapping
      // the first, both read before either is written.
      auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      };
      const long tail = count - 16;
      for (long row = firstRow; row <= lastRow; ++row) {
        in += stride;
        out += screenWidth;
        const __m128i head = _mm_xor_si128(load(out), load(in + from));
        const __m128i end = _mm_xor_si128(load(out + tail), load(in + from + tail));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), head);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + tail), end);
      }
      return;
    }
#endif
    for (long row = firstRow; row <= lastRow; ++row) {
      in += stride;
      out += screenWidth;
      xorBytes(out, in + from, count);
    }
    return;
  }
  long row = firstRow;
#if defined(__SSE2__)
  // Sixteen bytes are read from the block and 32 pixels from the screen
  // whatever the width; the pixels beyond it are combined with 0.
  if (inRegisters) {
    for (; row <= lastRow; ++row) {
      const uint8_t* packedAt = in + stride + from / 2;
      uint8_t* screenAt = out + screenWidth;
      if (packedAt + 16 > bytesEnd || screenAt + 32 > screenEnd) break;
      in += stride;
      out = screenAt;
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
  }
#endif
  for (; row <= lastRow; ++row) {
    in += stride;
    out += screenWidth;
    xorNibbles(out, in, from, to);
  }
}

}  // namespace galo

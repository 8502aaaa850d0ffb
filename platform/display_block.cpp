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
#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/platform_failure.h"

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

// Exclusive or with what is on the screen, so that a second paste at the
// same place restores it. The parts of the block off the screen are left
// out. In the 256-colour mode the rows are combined eight bytes at a time.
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
  const size_t stride = rowBytes(mode_, width);
  const bool nibbles = mode_ == ScreenMode::Gfx640x480x16;
  const long from = std::max<long>(0, -long{x});
  const long to = std::min<long>(width - 1, width_ - 1 - long{x});
  if (from > to) return;
  for (long row = 0; row < height; ++row) {
    const long sy = y + row;
    if (sy < 0 || sy >= height_) continue;
    const uint8_t* in = bytes + static_cast<size_t>(row) * stride;
    // Indexes count from the screen row's start, as x itself may be negative.
    uint8_t* line = pixels_.data() + sy * width_;
    const long at = x;
    if (nibbles) {
      long i = from;
      if (i % 2 != 0) {  // a block cut at its left edge may start on a low nibble
        line[at + i] ^= static_cast<uint8_t>(in[i / 2] & 0x0F);
        ++i;
      }
      for (; i + 1 <= to; i += 2) {
        const uint8_t pair = in[i / 2];
        line[at + i] ^= static_cast<uint8_t>(pair >> 4);
        line[at + i + 1] ^= static_cast<uint8_t>(pair & 0x0F);
      }
      if (i <= to) line[at + i] ^= static_cast<uint8_t>(in[i / 2] >> 4);
      continue;
    }
    long i = from;
    for (; i + 8 <= to + 1; i += 8) {
      uint64_t screen;
      uint64_t block;
      std::memcpy(&screen, line + (at + i), 8);
      std::memcpy(&block, in + i, 8);
      screen ^= block;
      std::memcpy(line + (at + i), &screen, 8);
    }
    for (; i <= to; ++i) line[at + i] ^= in[i];
  }
}

}  // namespace galo

#include "host/devices/screen_snapshot.h"

#include <cstring>

namespace galo {
namespace {

// The loops work in blocks of a fixed number of bytes, a whole multiple of
// any vector width, so that GCC vectorises them at -O2 too: its cheapest
// cost model takes only a loop whose vector code leaves no scalar rest and
// needs no check at run time that the two buffers do not overlap.
constexpr std::size_t kBlockBytes = 64;

uint8_t packedPair(uint8_t left, uint8_t right) {
  return static_cast<uint8_t>((left & 0x0F) | (right << 4));
}

void packBlock(const uint8_t* __restrict from, uint8_t* __restrict to, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) to[i] = packedPair(from[2 * i], from[2 * i + 1]);
}

void unpackBlock(const uint8_t* __restrict from, uint8_t* __restrict to, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    to[2 * i] = from[i] & 0x0F;
    to[2 * i + 1] = static_cast<uint8_t>(from[i] >> 4);
  }
}

}  // namespace

void packPixelPairs(std::span<const uint8_t> pixels, std::span<uint8_t> packed) {
  const std::size_t bytes = packed.size();
  const std::size_t blocked = bytes - bytes % kBlockBytes;
  for (std::size_t at = 0; at < blocked; at += kBlockBytes) {
    packBlock(pixels.data() + 2 * at, packed.data() + at, kBlockBytes);
  }
  packBlock(pixels.data() + 2 * blocked, packed.data() + blocked, bytes - blocked);
}

void unpackPixelPairs(std::span<const uint8_t> packed, std::span<uint8_t> pixels) {
  const std::size_t bytes = packed.size();
  const std::size_t blocked = bytes - bytes % kBlockBytes;
  for (std::size_t at = 0; at < blocked; at += kBlockBytes) {
    unpackBlock(packed.data() + at, pixels.data() + 2 * at, kBlockBytes);
  }
  unpackBlock(packed.data() + blocked, pixels.data() + 2 * blocked, bytes - blocked);
}

void ScreenSnapshot::take(const Display& display) {
  state_.copyAllButFramebuffer(display);
  const std::span<const uint8_t> pixels = display.pixels();
  if (display.mode() == ScreenMode::Gfx640x480x16) {
    // Every mode's pixel count is even.
    framebuffer_.resize(pixels.size() / 2);
    packPixelPairs(pixels, framebuffer_);
  } else {
    framebuffer_.assign(pixels.begin(), pixels.end());
  }
}

void ScreenSnapshot::restoreInto(Display& display) const {
  display.copyAllButFramebuffer(state_);
  const std::span<uint8_t> pixels = display.framebufferToFill();
  if (state_.mode() == ScreenMode::Gfx640x480x16) {
    unpackPixelPairs(framebuffer_, pixels);
  } else if (!framebuffer_.empty()) {
    std::memcpy(pixels.data(), framebuffer_.data(), framebuffer_.size());
  }
}

}  // namespace galo

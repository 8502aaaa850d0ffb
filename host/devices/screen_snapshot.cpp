#include "host/devices/screen_snapshot.h"

#include <bit>
#include <cstring>

namespace galo {
namespace {

// The loops work in blocks of a fixed number of bytes, a whole multiple of
// any vector width, so that GCC vectorises them at -O2 too: its cheapest
// cost model takes only a loop whose vector code leaves no scalar rest and
// needs no check at run time that the two buffers do not overlap.
constexpr std::size_t kBlockBytes = 64;

// Both pixels are 15 at most (the 16-colour mode's own rule), so the right
// one shifted down by four lands in the left one's high nibble: one shift
// and one or a pair, the fewest vector operations. The pair is read as one
// 16-bit word, the left pixel its low byte.
static_assert(std::endian::native == std::endian::little);
void packBlock(const uint8_t* __restrict from, uint8_t* __restrict to, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    uint16_t pair;
    std::memcpy(&pair, from + 2 * i, sizeof pair);
    to[i] = static_cast<uint8_t>(pair | pair >> 4);
  }
}

void unpackBlock(const uint8_t* __restrict from, uint8_t* __restrict to, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    to[2 * i] = from[i] & 0x0F;
    to[2 * i + 1] = static_cast<uint8_t>(from[i] >> 4);
  }
}

inline void packAll(std::span<const uint8_t> pixels, std::span<uint8_t> packed) {
  const std::size_t bytes = packed.size();
  const std::size_t blocked = bytes - bytes % kBlockBytes;
  for (std::size_t at = 0; at < blocked; at += kBlockBytes) {
    packBlock(pixels.data() + 2 * at, packed.data() + at, kBlockBytes);
  }
  packBlock(pixels.data() + 2 * blocked, packed.data() + blocked, bytes - blocked);
}

inline void unpackAll(std::span<const uint8_t> packed, std::span<uint8_t> pixels) {
  const std::size_t bytes = packed.size();
  const std::size_t blocked = bytes - bytes % kBlockBytes;
  for (std::size_t at = 0; at < blocked; at += kBlockBytes) {
    unpackBlock(packed.data() + at, pixels.data() + 2 * at, kBlockBytes);
  }
  unpackBlock(packed.data() + blocked, pixels.data() + 2 * blocked, bytes - blocked);
}

#if defined(__x86_64__)
// With SSE2 alone a packed 640 x 480 screen took twice as long as copying
// it whole; 32-byte vectors, where the processor has them, bring it to the
// time of that copy for half its bytes. The same loops are compiled twice
// and the processor asked once. (Not the loader's choice of a function
// version: its choosing code runs before the sanitizers' run time is up.)
__attribute__((target("avx2"))) void packAllWide(std::span<const uint8_t> pixels,
                                                 std::span<uint8_t> packed) {
  packAll(pixels, packed);
}

__attribute__((target("avx2"))) void unpackAllWide(std::span<const uint8_t> packed,
                                                   std::span<uint8_t> pixels) {
  unpackAll(packed, pixels);
}

bool wideVectors() {
  static const bool wide = __builtin_cpu_supports("avx2") != 0;
  return wide;
}
#endif

}  // namespace

void packPixelPairs(std::span<const uint8_t> pixels, std::span<uint8_t> packed) {
#if defined(__x86_64__)
  if (wideVectors()) {
    packAllWide(pixels, packed);
    return;
  }
#endif
  packAll(pixels, packed);
}

void unpackPixelPairs(std::span<const uint8_t> packed, std::span<uint8_t> pixels) {
#if defined(__x86_64__)
  if (wideVectors()) {
    unpackAllWide(packed, pixels);
    return;
  }
#endif
  unpackAll(packed, pixels);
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

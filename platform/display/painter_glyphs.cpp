// Text in the graphics modes: a glyph paints its whole cell, and the text
// window scrolls by whole pixel rows.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/display/painter.h"

namespace galo {
namespace {

static_assert(std::endian::native == std::endian::little, "the row masks assume little-endian");

// For each glyph row byte, eight pixel bytes of 0xFF where the glyph is set
// and 0 where it is not, in screen order, so that a row is painted with one
// 8-byte store: mask & ink.
constexpr std::array<uint64_t, 256> makeRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    uint64_t mask = 0;
    for (unsigned x = 0; x < 8; ++x) {
      if ((bits & (0x80U >> x)) != 0) mask |= uint64_t{0xFF} << (8 * x);
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kRowMasks = makeRowMasks();

}  // namespace

void Painter::paintGlyph(int left, int top, const uint8_t* rows, int rowCount, uint8_t colour) {
  if (left < 0 || top < 0 || left + 8 > width_ || top + rowCount > height_) return;
  const uint64_t ink = 0x0101010101010101ULL * colour;
  uint8_t* line = pixels_ + top * width_ + left;
  for (int y = 0; y < rowCount; ++y, line += width_) {
    const uint64_t painted = kRowMasks[rows[y]] & ink;
    std::memcpy(line, &painted, 8);
  }
}

void Painter::scrollUp(int top, int bottom, int by) {
  top = std::max(top, 0);
  bottom = std::min(bottom, height_);
  if (top >= bottom) return;
  const auto rowBytes = static_cast<size_t>(width_);
  uint8_t* bandStart = pixels_ + static_cast<size_t>(top) * rowBytes;
  const int kept = std::max(bottom - top - by, 0);
  if (kept > 0) {
    std::memmove(bandStart, bandStart + static_cast<size_t>(by) * rowBytes,
                 static_cast<size_t>(kept) * rowBytes);
  }
  std::memset(bandStart + static_cast<size_t>(kept) * rowBytes, 0,
              static_cast<size_t>(bottom - top - kept) * rowBytes);
}

}  // namespace galo

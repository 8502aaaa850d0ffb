// Text in the graphics modes: each character paints its whole cell, the
// glyph in the foreground colour on black, and scrolling moves the text
// window's pixel rows up by one cell.
#include <array>
#include <bit>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/glyphs.h"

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

void Display::paintGlyphCell(int row, int column, uint8_t code) {
  if (pixels_.empty()) return;
  const int left = (column - 1) * cellWidth_;
  const int top = (row - 1) * cellHeight_;
  if (left < 0 || top < 0 || left + 8 > width_ || top + cellHeight_ > height_) return;
  const uint8_t* glyph = cellHeight_ == 8 ? kGlyphs8x8[code].data() : kGlyphs8x16[code].data();
  const uint64_t ink = 0x0101010101010101ULL * modeColour(foreground_);
  uint8_t* line = pixels_.data() + top * width_ + left;
  for (int y = 0; y < cellHeight_; ++y, line += width_) {
    const uint64_t painted = kRowMasks[glyph[y]] & ink;
    std::memcpy(line, &painted, 8);
  }
}

void Display::scrollGraphicsWindowUp() {
  if (pixels_.empty()) return;
  const auto rowBytes = static_cast<size_t>(width_ * cellHeight_);
  uint8_t* windowStart = pixels_.data() + static_cast<size_t>(windowTop_ - 1) * rowBytes;
  const auto rows = static_cast<size_t>(windowBottom_ - windowTop_);
  std::memmove(windowStart, windowStart + rowBytes, rows * rowBytes);
  std::memset(windowStart + rows * rowBytes, 0, rowBytes);
}

}  // namespace galo

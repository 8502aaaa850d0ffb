// Text in the graphics modes: each character paints its whole cell, the
// glyph in the foreground colour on black, and scrolling moves the text
// window's pixel rows up by one cell.
#include <cstring>

#include "platform/display.h"
#include "platform/glyphs.h"

namespace galo {

void Display::paintGlyphCell(int row, int column, uint8_t code) {
  if (pixels_.empty()) return;
  const int left = (column - 1) * cellWidth_;
  const int top = (row - 1) * cellHeight_;
  if (left < 0 || top < 0 || left + 8 > width_ || top + cellHeight_ > height_) return;
  const uint8_t* glyph = cellHeight_ == 8 ? kGlyphs8x8[code].data() : kGlyphs8x16[code].data();
  const uint8_t ink = modeColour(foreground_);
  uint8_t* line = pixels_.data() + top * width_ + left;
  for (int y = 0; y < cellHeight_; ++y, line += width_) {
    const uint8_t bits = glyph[y];
    for (int x = 0; x < 8; ++x) line[x] = (bits & (0x80 >> x)) != 0 ? ink : uint8_t{0};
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

#pragma once
// The drawing routines of the graphics modes, over a framebuffer they are
// given: colours come as palette indexes already, and nothing here knows
// of modes, pens or text. Every routine clips what it draws at the
// framebuffer's edges (plot one pixel at a time, the others their whole
// extent once, before they write), so nothing outside it is ever touched.
//
// A painter is made for one drawing and dropped: it holds the
// framebuffer's address and size as they were when it was made.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/display/framebuffer.h"

namespace galo {

inline constexpr uint16_t kSolidPattern = 0xFFFF;

// How a captured block holds its pixels, as the VGA held them in each
// mode: one byte a pixel (256 colours), or four bit planes (16 colours).
enum class BlockFormat : uint8_t { BytePerPixel, FourPlanes };

class Painter {
 public:
  explicit Painter(Framebuffer& framebuffer)
      : pixels_(framebuffer.data()), width_(framebuffer.width()), height_(framebuffer.height()) {}

  void plot(int x, int y, uint8_t colour) {
    // One unsigned comparison a coordinate: a negative one wraps above any size.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) {
      return;
    }
    pixels_[static_cast<size_t>(y * width_ + x)] = colour;
  }
  void fillSpan(int y, int x1, int x2, uint8_t colour);  // x1 <= x2
  // Corners in any order.
  void fillRect(int x1, int y1, int x2, int y2, uint8_t colour);
  // The pattern is read most significant bit first, starting at (x1, y1),
  // one bit a pixel, and repeats every 16 pixels.
  void strokeLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern);
  void strokeBoxOutline(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern);
  void strokeEllipse(int cx, int cy, int radiusX, int radiusY, uint8_t colour);
  // seeds is scratch, kept by the caller between fills to spare allocations.
  void floodFill(int x, int y, uint8_t colour, std::vector<uint32_t>& seeds);

  // An 8-pixel-wide glyph of rowCount rows (one byte a row, the most
  // significant bit leftmost) painting its whole cell at (left, top): the
  // glyph in colour, the rest black. A cell not wholly inside is left out.
  void paintGlyph(int left, int top, const uint8_t* rows, int rowCount, uint8_t colour);
  // Moves pixel rows top + by .. bottom - 1 up by `by` rows and blanks the
  // `by` rows left at the bottom.
  void scrollUp(int top, int bottom, int by);

  // A block is a buffer of 16-bit words: its width and height, then its
  // pixels. Both throw PlatformFailure when the buffer is too small for
  // the block.
  void captureBlock(int x1, int y1, int x2, int y2, BlockFormat format,
                    std::span<uint16_t> buffer) const;
  // Exclusive or with what is on the screen.
  void pasteBlock(int x, int y, BlockFormat format, std::span<const uint16_t> buffer);

 private:
  uint8_t* pixels_;
  int width_;
  int height_;
};

}  // namespace galo

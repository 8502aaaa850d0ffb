#pragma once
// A graphics mode's framebuffer as one sixel image, written straight from
// its palette indexes: one colour register for each colour the picture
// uses, so no pixel is ever given another pixel's colour. (A general
// encoder has to find a palette for a picture of any colours; ours has
// its palette already.)
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace galo {

class Display;

// The percentage, 0-100, that a colour register is given for one 8-bit
// channel level of the palette.
int sixelPercentOf(uint8_t level);

// The 8-bit level that xterm shows for a register's percentage.
uint8_t xtermLevelOfPercent(int percent);

class SixelPicture {
 public:
  // The framebuffer at width x height pixels, from the top-left cell on:
  // each framebuffer pixel repeated when the size is a whole multiple of
  // the framebuffer's, every n-th pixel kept when it is smaller. Every
  // pixel is painted (nothing is left transparent), and the image is
  // exactly width x height, bands of six rows with the last one partly
  // empty if the height is not a multiple of six.
  std::string draw(const Display& display, int width, int height);

 private:
  // The picture's columns, as runs of the same framebuffer column: its
  // column, and where the run starts in the picture.
  std::vector<int> runSource_;
  std::vector<int> runStart_;
  // One band's sixels, a row of runs for each palette index, zero where
  // the band does not show that colour.
  std::vector<uint8_t> bits_;
  std::array<bool, 256> inBand_{};
  std::array<int, 256> first_{};
  std::array<int, 256> last_{};
  std::array<int, 256> register_{};
  bool clean_ = true;
};

}  // namespace galo

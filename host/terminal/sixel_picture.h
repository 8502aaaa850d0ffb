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

#include "platform/display/palette.h"

namespace galo {

class Display;

// The percentage, 0-100, that a colour register is given for one 8-bit
// channel level of the palette.
int sixelPercentOf(uint8_t level);

// The 8-bit level that xterm shows for a register's percentage.
uint8_t xtermLevelOfPercent(int percent);

class SixelPicture {
 public:
  // A sixel terminal has at least this many colour registers (a VT340 as
  // xterm plays it has 256).
  static constexpr int kRegisters = 256;

  // The framebuffer at width x height pixels (at most kLargestPictureSide
  // each way), from the top-left cell on. At the framebuffer's size and
  // above each framebuffer pixel is repeated, in its exact colour; below
  // it each pixel is the area average of what it covers (see
  // quantisationStep). Every pixel is painted (nothing is left
  // transparent), and the image is exactly its size, bands of six rows
  // with the last one partly empty if the height is not a multiple of six.
  std::string draw(const Display& display, int width, int height);

  // For the last averaged picture: each channel of its average was rounded
  // to a multiple of this step (1, 2, 4, ... 64), the finest that leaves
  // no more colours than registers; 0 when the picture was not averaged.
  // A colour shown is within step / 2 of the average, and the register's
  // percentage adds the terminal's own rounding.
  int quantisationStep() const { return step_; }

 private:
  using Percents = std::array<std::array<uint8_t, 3>, 256>;
  // The image of an indexed picture of sourceWidth x sourceHeight scaled
  // to width x height by repeating or dropping pixels, index i shown as
  // percents[i].
  void encode(std::string& out, const uint8_t* pixels, int sourceWidth, int sourceHeight, int width,
              int height, const Percents& percents);
  // The area average of the framebuffer as an indexed picture of its own
  // colours, in averaged_ and averagedPercents_.
  void averageIntoRegisters(const Display& display, int width, int height);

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
  // Below scale 1: the averages, one bit for each 24-bit colour seen, the
  // picture as register numbers and the registers' colours.
  std::vector<Rgb> averages_;
  std::vector<uint64_t> seen_;
  std::vector<uint8_t> averaged_;
  Percents averagedPercents_{};
  int step_ = 0;
};

}  // namespace galo

#pragma once
// The graphics modes' video memory: one palette index a pixel, row by row
// from the top left. It only holds the pixels; a Painter draws into it, and
// the display decides what is drawn and in which colour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace galo {

class Framebuffer {
 public:
  // The given size (0 x 0 for none), every pixel 0.
  void reset(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width * height), 0);
  }
  // The given size for a caller that writes every pixel next, so the pixels
  // keep whatever they held. Shrinking keeps the room, so a copy that goes
  // back and forth between the modes allocates once.
  std::span<uint8_t> resizeToFill(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width * height));
    return pixels_;
  }
  void fill(uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t* data() { return pixels_.data(); }
  std::span<const uint8_t> pixels() const { return pixels_; }
  uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace galo

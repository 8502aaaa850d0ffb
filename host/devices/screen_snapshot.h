#pragma once
// A copy of the screen on its way from the program's thread to the video
// device: everything the display holds, with the framebuffer as the
// adapter itself would hold it. The 16-colour mode's pixels never exceed
// 15, so two go in a byte (150 KB for 640 x 480 instead of 300 KB); the
// 256-colour mode's 64 000 bytes are copied as they are. Taking one is
// what the program's thread pays on the timed loop's rare path; the device
// unpacks it on its own thread into a display of its own.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/display/display.h"

namespace galo {

class ScreenSnapshot {
 public:
  // An exact copy of display, the teletype text waiting in it included.
  void take(const Display& display);
  // Makes display an exact copy of the screen taken.
  void restoreInto(Display& display) const;
  // The screen taken, without its pixels: its teletype text may be taken
  // and put back (a snapshot that replaces one never shown hands it on).
  const Display& carried() const { return state_; }
  std::size_t framebufferBytes() const { return framebuffer_.size(); }

 private:
  Display state_;  // its own framebuffer stays empty
  std::vector<uint8_t> framebuffer_;
};

// Two 16-colour pixels a byte (each 15 at most), the left one in the low
// nibble. pixels has twice as many bytes as packed.
void packPixelPairs(std::span<const uint8_t> pixels, std::span<uint8_t> packed);
void unpackPixelPairs(std::span<const uint8_t> packed, std::span<uint8_t> pixels);

}  // namespace galo

#pragma once
// A graphics mode's framebuffer as one image in kitty's graphics protocol:
// 24-bit RGB at the picture's own size, deflated (zlib) and sent in base64
// chunks. Raw pixels would cost 4 bytes of base64 for every 3 bytes of
// colour, megabytes a frame at a large terminal; the PC's screens, flat
// colours and thin strokes, deflate to a few percent of that.
#include <cstdint>
#include <string>
#include <vector>

namespace galo {

class Display;

class KittyPicture {
 public:
  // kitty reads at most this much base64 in one escape sequence.
  static constexpr std::size_t kChunkBytes = 4096;

  // The image of the framebuffer at width x height pixels (at most
  // kLargestPictureSide each way; repeated pixels, or the area average
  // below the framebuffer's size), to be written at the picture's top-left
  // cell. The cursor stays where it was, and the terminal is asked not to
  // answer (an answer would arrive as typed keys).
  std::string draw(const Display& display, int width, int height);

  // The raw size of the last image: its RGB bytes before deflating.
  std::size_t lastRawBytes() const { return rgb_.size(); }

 private:
  std::vector<uint8_t> rgb_;
  std::vector<uint8_t> deflated_;
};

}  // namespace galo

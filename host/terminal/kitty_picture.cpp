#include "host/terminal/kitty_picture.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "host/terminal/picture_scaling.h"
#include "platform/display/display.h"

namespace galo {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void appendBase64(std::string& out, const uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  for (; at + 3 <= size; at += 3) {
    const uint32_t bits = static_cast<uint32_t>(data[at]) << 16 |
                          static_cast<uint32_t>(data[at + 1]) << 8 | data[at + 2];
    out.push_back(kBase64[bits >> 18]);
    out.push_back(kBase64[(bits >> 12) & 63]);
    out.push_back(kBase64[(bits >> 6) & 63]);
    out.push_back(kBase64[bits & 63]);
  }
  if (at < size) {
    const bool two = at + 1 < size;
    const uint32_t bits = static_cast<uint32_t>(data[at]) << 16 |
                          (two ? static_cast<uint32_t>(data[at + 1]) << 8 : 0);
    out.push_back(kBase64[bits >> 18]);
    out.push_back(kBase64[(bits >> 12) & 63]);
    out.push_back(two ? kBase64[(bits >> 6) & 63] : '=');
    out.push_back('=');
  }
}

}  // namespace

std::string KittyPicture::draw(const Display& display, int width, int height) {
  std::string out;
  if (width < 1 || height < 1 || display.pixelWidth() < 1 || display.pixelHeight() < 1) {
    rgb_.clear();
    return out;
  }
  width = std::min(width, kLargestPictureSide);
  height = std::min(height, kLargestPictureSide);
  framebufferPicture(display, width, height, rgb_);
  // The fastest level: the screens are flat enough that a slower one
  // saves little, and the picture is made while a test may be running.
  uLongf deflatedSize = compressBound(static_cast<uLong>(rgb_.size()));
  deflated_.resize(deflatedSize);
  if (compress2(deflated_.data(), &deflatedSize, rgb_.data(), static_cast<uLong>(rgb_.size()),
                Z_BEST_SPEED) != Z_OK) {
    throw std::bad_alloc();
  }
  std::string encoded;
  encoded.reserve((deflatedSize + 2) / 3 * 4);
  appendBase64(encoded, deflated_.data(), deflatedSize);
  // The first chunk says what the image is; the others only that more
  // follows (m=1) or that this is the last (m=0).
  for (std::size_t at = 0; at < encoded.size(); at += kChunkBytes) {
    const bool last = at + kChunkBytes >= encoded.size();
    if (at == 0) {
      out += "\x1b_Ga=T,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             ",C=1,q=2,m=";
    } else {
      out += "\x1b_Gq=2,m=";
    }
    out += last ? "0;" : "1;";
    out.append(encoded, at, kChunkBytes);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace galo

/*
 * Draws framebuffers as kitty graphics commands and reads them back with a small strict decoder of
 * its own. The decoder splits the output into chunks, joins their base64 text, turns it into bytes
 * and inflates those with zlib, stopping at the first broken framing rule. The tests then compare
 * the control keys, the pixels and the cost in bytes with what the display and the requested size
 * call for. A decoded image means something only while its error is empty, so each test asserts
 * that first.
 */
#include "host/terminal/kitty_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/picture_scaling.h"
#include "platform/display/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

// What kitty would make of the escape sequences: the first one's keys,
// every chunk's more-to-come flag, and the image's bytes once inflated.
struct DecodedKitty {
  // Empty while the input is acceptable; the other fields may be partly filled once it is set.
  std::string error;
  std::map<std::string, std::string> keys;
  // Also tells the first command, which carries the image's keys, from those that continue it.
  int chunks = 0;
  std::vector<uint8_t> pixels;
};

// Collects six bits a character and emits a byte once eight are held. For "TW", 19 and 22 make the
// 12 bits 1238; shifted right by 4 that is 77, and 4 bits wait for the next character. Bits
// already emitted stay in the word, but the cast to a byte cuts them off.
std::vector<uint8_t> fromBase64(std::string_view text, std::string& error) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    // Padding ends the text. As the chunks are joined before decoding, padding inside an earlier
    // chunk would drop all that follows and the image would not inflate.
    if (c == '=') break;
    if (value < 0) {
      error = "a byte that is not base64";
      return out;
    }
    bits = bits << 6 | static_cast<uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<uint8_t>(bits >> held));
    }
  }
  return out;
}

DecodedKitty decodeKitty(std::string_view bytes) {
  DecodedKitty out;
  std::string payload;
  // Starts as true so that empty input ends in the "no last chunk" error.
  bool more = true;
  while (!bytes.empty()) {
    if (!more) {
      out.error = "a chunk after the last";
      return out;
    }
    if (bytes.substr(0, 3) != "\x1b_G") {
      out.error = "not a graphics command";
      return out;
    }
    const std::size_t end = bytes.find("\x1b\\");
    const std::size_t semicolon = bytes.find(';');
    // A missing semicolon is npos, the largest value, so it too counts as lying past the end.
    if (end == std::string_view::npos || semicolon > end) {
      out.error = "a command without its end";
      return out;
    }
    const std::string_view control = bytes.substr(3, semicolon - 3);
    const std::string_view data = bytes.substr(semicolon + 1, end - semicolon - 1);
    // Base64 codes three bytes in four characters, so a chunk has to end on a whole group.
    if (data.size() > KittyPicture::kChunkBytes || data.size() % 4 != 0) {
      out.error = "a chunk of " + std::to_string(data.size()) + " bytes";
      return out;
    }
    std::map<std::string, std::string> keys;
    std::size_t at = 0;
    while (at < control.size()) {
      std::size_t comma = control.find(',', at);
      if (comma == std::string_view::npos) comma = control.size();
      const std::string_view pair = control.substr(at, comma - at);
      const std::size_t equals = pair.find('=');
      keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
      at = comma + 1;
    }
    if (out.chunks == 0) {
      out.keys = keys;
    } else if (keys.size() != 2 || keys.count("m") == 0 || keys.count("q") == 0) {
      out.error = "a later chunk with more than m and q";
      return out;
    }
    // A missing m reads as an empty string, so a lone command without it counts as the last chunk.
    more = keys["m"] == "1";
    payload += data;
    ++out.chunks;
    bytes.remove_prefix(end + 2);
  }
  if (more) {
    out.error = "no last chunk";
    return out;
  }
  const std::vector<uint8_t> deflated = fromBase64(payload, out.error);
  const auto width = std::stoul(out.keys["s"]);
  const auto height = std::stoul(out.keys["v"]);
  out.pixels.resize(width * height * 3);
  // Goes in as the buffer's capacity and comes back as the bytes written. An image too short still
  // returns Z_OK, so only the size comparison catches it.
  uLongf size = out.pixels.size();
  if (uncompress(out.pixels.data(), &size, deflated.data(), deflated.size()) != Z_OK ||
      size != out.pixels.size()) {
    out.error = "the image does not inflate to its size";
  }
  return out;
}

// A chart's kind of screen: flat panels, strokes and text.
void drawChartLike(Display& display) {
  display.drawLine(0, 0, i16(display.pixelWidth() - 1), i16(display.pixelHeight() - 1), 1,
                   kSolidPattern, LineKind::FilledBox);
  // Each bar is a filled box with a diagonal stroke across it. Bar 0 has its top and bottom both
  // at 400, so it is one row high.
  for (int bar = 0; bar < 10; ++bar) {
    display.drawLine(i16(40 + bar * 50), 400, i16(70 + bar * 50), i16(400 - bar * 30), 4,
                     kSolidPattern, LineKind::FilledBox);
    display.drawLine(i16(40 + bar * 50), 400, i16(70 + bar * 50), i16(400 - bar * 30), 15);
  }
  display.setColor(15, 1);
  display.locate(2, 3, false);
  display.printText("31045% 62115% GALOPMETER", false);
}

// The image is the framebuffer's picture at its size, deflated and sent in
// base64 chunks that kitty takes; on a chart's screen a frame is a small
// part of what the raw pixels would cost.
TEST(KittyPictureTest, AFrameIsTheFramebufferDeflatedAndFarSmallerThanItsRawPixels) {
  struct Size {
    ScreenMode mode;
    int width, height;
  };
  const Size sizes[] = {
      {ScreenMode::Gfx640x480x16, 963, 722},    // a kitty window: no whole scale
      {ScreenMode::Gfx640x480x16, 1280, 960},   // scale 2
      {ScreenMode::Gfx640x480x16, 600, 450},    // averaged
      {ScreenMode::Gfx320x200x256, 1280, 960},  // scale 4
  };
  // One encoder draws every size and mode, so anything it keeps from one frame must not show in
  // the next.
  KittyPicture kitty;
  for (const Size& size : sizes) {
    Display display;
    display.setScreenMode(size.mode);
    drawChartLike(display);
    const std::string frame = kitty.draw(display, size.width, size.height);
    const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
    DecodedKitty decoded = decodeKitty(frame);
    ASSERT_EQ(decoded.error, "") << what;
    EXPECT_EQ(decoded.keys["a"], "T") << what;
    EXPECT_EQ(decoded.keys["f"], "24") << what;
    EXPECT_EQ(decoded.keys["o"], "z") << what;
    EXPECT_EQ(decoded.keys["C"], "1") << what << ": the cursor stays";
    EXPECT_EQ(decoded.keys["q"], "2") << what << ": kitty does not answer";
    EXPECT_EQ(decoded.keys["s"], std::to_string(size.width)) << what;
    EXPECT_EQ(decoded.keys["v"], std::to_string(size.height)) << what;
    std::vector<uint8_t> expected;
    // The expected pixels come from the scaling helper itself, so this comparison judges
    // compression and chunking, not how the picture is scaled.
    framebufferPicture(display, size.width, size.height, expected);
    EXPECT_TRUE(decoded.pixels == expected) << what;
    // The cast makes the whole product a size_t. At 1280 x 960 this is 3,686,400 bytes, or
    // 6,553,600 as RGBA in base64, so the frame has to stay below a fortieth of that, 163,840
    // bytes.
    const std::size_t raw = static_cast<std::size_t>(size.width) * size.height * 3;
    EXPECT_EQ(kitty.lastRawBytes(), raw) << what;
    // Raw RGBA in base64, as the frames were before: 16 / 3 bytes a pixel.
    EXPECT_LT(frame.size() * 40, raw * 4 / 3 * 4 / 3) << what << ": " << frame.size() << " bytes";
  }
}

TEST(KittyPictureTest, AnySizeGivesABoundedImage) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  drawChartLike(display);
  KittyPicture kitty;
  // Each side is limited by itself: the last pair must come out at the largest side both ways,
  // whatever its proportions were.
  const std::pair<int, int> sizes[] = {{0, 5}, {-7, -7}, {1, 1}, {2147483647, 99999}};
  for (const auto& [width, height] : sizes) {
    const std::string frame = kitty.draw(display, width, height);
    const std::string what = std::to_string(width) + "x" + std::to_string(height);
    if (width < 1 || height < 1) {
      EXPECT_EQ(frame, "") << what;
      continue;
    }
    DecodedKitty decoded = decodeKitty(frame);
    ASSERT_EQ(decoded.error, "") << what;
    EXPECT_EQ(decoded.keys["s"], std::to_string(std::min(width, kLargestPictureSide))) << what;
    EXPECT_EQ(decoded.keys["v"], std::to_string(std::min(height, kLargestPictureSide))) << what;
  }
}

}  // namespace
}  // namespace galo

// Block capture and exclusive-or paste.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/display/display.h"
#include "platform/numbers.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

// Draws 60 figures, filled boxes and lines in turn, so that blocks have varied pixels to work on.
// The order in which the arguments draw from the generator is up to the compiler, so tests must
// not count on a particular picture.
void scribble(Display& d, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> x(0, d.pixelWidth() - 1), y(0, d.pixelHeight() - 1), c(0, 255);
  for (int i = 0; i < 60; ++i) {
    d.drawLine(i16(x(random)), i16(y(random)), i16(x(random)), i16(y(random)), i16(c(random)),
               kSolidPattern, i % 2 == 0 ? LineKind::FilledBox : LineKind::Line);
  }
}

// Copies the pixels, so later drawing leaves the snapshot as it was.
std::vector<uint8_t> snapshot(const Display& d) {
  return {d.pixels().begin(), d.pixels().end()};
}

TEST(DisplayBlock, TheBufferSizeIsTheVgasAndASmallerOneFails) {
  struct Case {
    ScreenMode mode;
    int16_t width;
    int16_t height;
    size_t bytes;
  };
  // Sizes start with 4 bytes of width and height. At 256 colours a pixel takes a byte: 4 + 21 * 21
  // = 445. At 16 colours a row takes 4 bytes for every 8 pixels begun: 4 + 21 * 12 = 256, and 9 x
  // 2 gives 4 + 2 * 8 = 20.
  const Case cases[] = {
      {ScreenMode::Gfx320x200x256, 21, 21, 445}, {ScreenMode::Gfx640x480x16, 21, 21, 256},
      {ScreenMode::Gfx640x480x16, 8, 1, 8},      {ScreenMode::Gfx640x480x16, 9, 2, 20},
      {ScreenMode::Gfx320x200x256, 1, 1, 5},
  };
  for (const Case& c : cases) {
    Display d;
    d.setScreenMode(c.mode);
    std::vector<uint16_t> exact((c.bytes + 1) / 2);
    EXPECT_NO_THROW(d.captureBlock(5, 5, i16(5 + c.width - 1), i16(5 + c.height - 1), exact));
    EXPECT_EQ(exact[0], c.width);
    EXPECT_EQ(exact[1], c.height);
    // The largest whole number of words that is still too short: 222 words (444 bytes) for 445,
    // 127 words (254 bytes) for 256.
    std::vector<uint16_t> tooSmall(c.bytes / 2 - (c.bytes % 2 == 0 ? 1 : 0));
    EXPECT_THROW(d.captureBlock(5, 5, i16(5 + c.width - 1), i16(5 + c.height - 1), tooSmall),
                 PlatformFailure)
        << c.bytes;
  }
  // The battery's buffers: 230 words at 256 colours, 200 at 16 colours.
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  std::vector<uint16_t> battery(230);
  EXPECT_NO_THROW(d.captureBlock(0, 0, 20, 20, battery));
  std::vector<uint16_t> tiny(10);
  try {
    d.captureBlock(0, 0, 20, 20, tiny);
    FAIL() << "no failure";
  } catch (const PlatformFailure& failure) {
    // The message must name the bytes needed, not just report a failure.
    EXPECT_NE(std::string(failure.what()).find("445"), std::string::npos) << failure.what();
  }
}

TEST(DisplayBlock, PasteIsExclusiveOrAndTwoPastesRestoreTheScreen) {
  for (ScreenMode mode : {ScreenMode::Gfx320x200x256, ScreenMode::Gfx640x480x16}) {
    Display d;
    d.setScreenMode(mode);
    scribble(d, 3);
    std::vector<uint16_t> block(2000);
    d.captureBlock(30, 40, 52, 57, block);  // 23 x 18, odd width
    const auto before = snapshot(d);
    // One place wholly on the screen, then one over the top left corner, one over the right edge
    // (9 of 23 columns visible), one over the bottom (4 of 18 rows) and one wholly outside.
    for (auto [x, y] : {std::pair{100, 90}, std::pair{-10, -7}, std::pair{d.pixelWidth() - 9, 3},
                        std::pair{5, d.pixelHeight() - 4}, std::pair{-30, -30}}) {
      d.pasteBlock(i16(x), i16(y), block);
      // Only here is every pixel of the block on the screen, so the indices below need no
      // clipping.
      if (x == 100) {
        for (int by = 0; by < 18; ++by)
          for (int bx = 0; bx < 23; ++bx) {
            const auto w = static_cast<size_t>(d.pixelWidth());
            const uint8_t expected =
                before[static_cast<size_t>(y + by) * w + static_cast<size_t>(x + bx)] ^
                before[static_cast<size_t>(40 + by) * w + static_cast<size_t>(30 + bx)];
            ASSERT_EQ(d.pixel(x + bx, y + by), expected) << bx << "," << by;
          }
      }
      // (p ^ b) ^ b is p, so the second paste also leaves the screen ready for the next place.
      d.pasteBlock(i16(x), i16(y), block);
      EXPECT_EQ(snapshot(d), before) << x << "," << y;
    }
  }
}

TEST(DisplayBlock, PasteOnItselfClearsTheBlock) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  d.drawLine(0, 0, 20, 20, 77, kSolidPattern, LineKind::FilledBox);
  std::vector<uint16_t> block(230);
  d.captureBlock(0, 0, 20, 20, block);
  d.pasteBlock(0, 0, block);
  // 77 ^ 77 is 0 inside the block, and the rest was never drawn on.
  for (uint8_t p : d.pixels()) ASSERT_EQ(p, 0);
}

TEST(DisplayBlock, ABufferShorterThanItsHeaderSaysFails) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  // The header claims 300 x 200, which needs 60004 bytes, but the buffer holds 8; the empty one
  // below lacks even a header.
  std::vector<uint16_t> forged = {300, 200, 0, 0};
  EXPECT_THROW(d.pasteBlock(0, 0, forged), PlatformFailure);
  std::vector<uint16_t> empty;
  EXPECT_THROW(d.pasteBlock(0, 0, empty), PlatformFailure);
}

}  // namespace
}  // namespace galo

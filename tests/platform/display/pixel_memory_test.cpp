// Video memory as large as a 640 x 480 screen is kept on 2 MB pages where
// the host asks for them; a smaller buffer is ordinary memory.
#include "platform/display/pixel_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/display.h"

namespace galo {
namespace {

struct Advised {
  void* start;
  std::size_t bytes;
};
std::vector<Advised> advised;
void recordAdvice(void* start, std::size_t bytes) {
  advised.push_back({start, bytes});
}

TEST(PixelMemory, ScreensOfAQuarterMegabyteAndMoreAreOnLargePagesWhereTheHostAsks) {
  advised.clear();
  setLargePageAdvice(recordAdvice);
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  const auto at = reinterpret_cast<std::uintptr_t>(d.pixels().data());
  EXPECT_EQ(at % kLargePageBytes, 0U);
  ASSERT_EQ(advised.size(), 1U);
  EXPECT_EQ(advised[0].start, d.pixels().data());
  EXPECT_EQ(advised[0].bytes, kLargePageBytes);
  // A copy, as the video device takes, is placed alike.
  const Display copy = d;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.pixels().data()) % kLargePageBytes, 0U);
  EXPECT_EQ(advised.size(), 2U);

  // 320 x 200 is 64 KB: it fits the cache wherever it falls.
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  Display small;
  small.setScreenMode(ScreenMode::Gfx320x200x256);
  EXPECT_EQ(advised.size(), 2U);

  // Without the host's advice the large buffer is only aligned.
  setLargePageAdvice(nullptr);
  Display plain;
  plain.setScreenMode(ScreenMode::Gfx640x480x16);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plain.pixels().data()) % kLargePageBytes, 0U);
  EXPECT_EQ(advised.size(), 2U);
  EXPECT_EQ(plain.pixels().size(), 640U * 480U);
}

}  // namespace
}  // namespace galo

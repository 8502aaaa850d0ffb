// The pixel path of a caller that knows its mode (the points test): every
// pixel set through a PixelRun must leave the display exactly as setPixel
// would, pixels, pen and change count, including the pixels clipped away.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

struct Plot {
  int16_t x, y, colour;
};

// Inside, on every edge, one past every edge, far outside, and the colour
// numbers whose rule differs between the modes (256, 16, -1, negative).
const std::vector<Plot> kPlots = {
    {5, 7, 3},      {0, 0, 255},    {319, 199, 256},  {320, 10, 4},   {10, 200, 4},
    {-1, 10, 4},    {10, -1, 4},    {639, 479, 16},   {640, 479, 9},  {639, 480, 9},
    {100, 100, -1}, {101, 100, -2}, {102, 100, 300},  {-32768, 0, 1}, {32767, 32767, 1},
    {200, 150, 15}, {201, 150, 17}, {202, 150, 1000}, {203, 150, 0},  {5, 7, 12},
    {319, 0, 128},  {0, 199, 64},   {0, 479, 14},     {639, 0, 13},   {400, 300, 8},
};

// The pen is not readable, but a pen stroke to the origin starts from it:
// two displays whose pens differ draw different lines.
void strokeFromPen(Display& d) {
  d.drawCommands("C9 M0,0");
}

template <ScreenMode M>
void expectSameAsSetPixel(std::span<const Plot> plots) {
  Display run;
  Display single;
  run.setScreenMode(M);
  single.setScreenMode(M);
  const uint64_t runBefore = run.changeCount();
  const uint64_t singleBefore = single.changeCount();
  {
    Display::PixelRun<M> pixels(run);
    for (const Plot& p : plots) pixels.set(p.x, p.y, p.colour);
  }
  for (const Plot& p : plots) single.setPixel(p.x, p.y, p.colour);

  EXPECT_TRUE(std::ranges::equal(run.pixels(), single.pixels()));
  EXPECT_EQ(run.changeCount() - runBefore, single.changeCount() - singleBefore);
  strokeFromPen(run);
  strokeFromPen(single);
  EXPECT_TRUE(std::ranges::equal(run.pixels(), single.pixels()));
}

TEST(DisplayPixelRun, LeavesTheDisplayAsSetPixelDoes) {
  // Each plot alone (its pen, its change), then all of them in one run.
  for (size_t i = 0; i < kPlots.size(); ++i) {
    SCOPED_TRACE("plot " + std::to_string(i));
    expectSameAsSetPixel<ScreenMode::Gfx320x200x256>(std::span(kPlots).subspan(i, 1));
    expectSameAsSetPixel<ScreenMode::Gfx640x480x16>(std::span(kPlots).subspan(i, 1));
  }
  expectSameAsSetPixel<ScreenMode::Gfx320x200x256>(kPlots);
  expectSameAsSetPixel<ScreenMode::Gfx640x480x16>(kPlots);
}

TEST(DisplayPixelRun, ARunThatSetsNothingChangesNothing) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.setPixel(30, 40, 2);
  const uint64_t before = d.changeCount();
  { Display::PixelRun<ScreenMode::Gfx640x480x16> pixels(d); }
  EXPECT_EQ(d.changeCount(), before);
  Display expected;
  expected.setScreenMode(ScreenMode::Gfx640x480x16);
  expected.setPixel(30, 40, 2);
  strokeFromPen(d);
  strokeFromPen(expected);
  EXPECT_TRUE(std::ranges::equal(d.pixels(), expected.pixels()));
}

// A run sized for another mode would write past a smaller framebuffer.
TEST(DisplayPixelRun, RefusesADisplayInAnotherMode) {
  Display d;
  EXPECT_THROW(Display::PixelRun<ScreenMode::Gfx320x200x256>{d}, PlatformFailure);
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  EXPECT_THROW(Display::PixelRun<ScreenMode::Gfx640x480x16>{d}, PlatformFailure);
  EXPECT_NO_THROW(Display::PixelRun<ScreenMode::Gfx320x200x256>{d});
}

}  // namespace
}  // namespace galo

/*
 * Checks that times of day are rounded down to whole timer ticks, and that the virtual clock moves
 * on by its step after each read.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/virtual_clock.h"

namespace galo {
namespace {

TEST(Clock, ReadingsComeInWholeTimerTicks) {
  const double tick = 1.0 / kTicksPerSecond;
  EXPECT_EQ(ticksToClockSeconds(0), 0.0F);
  EXPECT_EQ(ticksToClockSeconds(tick * 0.99), 0.0F);
  EXPECT_EQ(ticksToClockSeconds(tick * 1.01), static_cast<float>(tick));
  // About 18.2 ticks a second; the last tick of the day is below 86400.
  EXPECT_EQ(ticksToClockSeconds(1.0), static_cast<float>(18 * tick));
  // Floats just below 86400 lie 1/128 apart, so a plain cast of 86399.999 would give 86400.
  EXPECT_LT(ticksToClockSeconds(86399.999), 86400.0F);
}

TEST(Clock, VirtualClockAdvancesAsItIsReadAndWrapsAtMidnight) {
  VirtualClock clock(86399.9, 0.05);
  clock.setTicking(false);
  EXPECT_FLOAT_EQ(clock.read().secondsSinceMidnight, 86399.9F);
  EXPECT_FLOAT_EQ(clock.read().secondsSinceMidnight, 86399.95F);
  EXPECT_NEAR(clock.read().secondsSinceMidnight, 0.0F, 1e-3);
  EXPECT_EQ(clock.reads(), 3);
  const int64_t before = clock.read().steadyNanoseconds;
  clock.sleepNanoseconds(1'000'000);
  // The sleep's 1 ms plus the 50 ms step of one read, less 1000 ns for rounding.
  EXPECT_GE(clock.read().steadyNanoseconds - before, 1'000'000 + 50'000'000 - 1000);
}

}  // namespace
}  // namespace galo

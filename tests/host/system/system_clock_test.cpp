/*
 * Checks that the clock gives seconds of the day within 0 to 86400 and that its steady count grows
 * across a 120 ms sleep.
 */
#include "host/system/system_clock.h"

#include <gtest/gtest.h>

namespace galo {
namespace {

TEST(SystemClock, ReadsTheTimeOfDay) {
  SystemClock clock;
  const ClockReading first = clock.read();
  EXPECT_GE(first.secondsSinceMidnight, 0.0F);
  EXPECT_LT(first.secondsSinceMidnight, 86400.0F);
  clock.sleepNanoseconds(120'000'000);
  const ClockReading second = clock.read();
  EXPECT_GT(second.steadyNanoseconds, first.steadyNanoseconds);
}

}  // namespace
}  // namespace galo

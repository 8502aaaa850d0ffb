/*
 * Cuts times down to whole timer ticks and reads the monotonic clock.
 */
#include "platform/clock.h"

#include <time.h>

#include <cmath>

namespace galo {

float ticksToClockSeconds(double secondsSinceMidnight) {
  // Rounds down: 0.1 s is 1.82 ticks, so 1 tick, about 0.0549 s.
  const double ticks = std::floor(secondsSinceMidnight * kTicksPerSecond);
  return static_cast<float>(ticks / kTicksPerSecond);
}

int64_t monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying, so a 32-bit tv_sec cannot overflow.
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t Clock::fineNanoseconds() {
  return monotonicNanoseconds();
}

}  // namespace galo

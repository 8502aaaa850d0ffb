#include "platform/clock.h"

#include <time.h>

#include <cmath>

namespace galo {

float ticksToClockSeconds(double secondsSinceMidnight) {
  const double ticks = std::floor(secondsSinceMidnight * kTicksPerSecond);
  return static_cast<float>(ticks / kTicksPerSecond);
}

int64_t Clock::fineNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000 + now.tv_nsec;
}

}  // namespace galo

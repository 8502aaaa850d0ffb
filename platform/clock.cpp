#include "platform/clock.h"

#include <cmath>

namespace galo {

float ticksToClockSeconds(double secondsSinceMidnight) {
  const double ticks = std::floor(secondsSinceMidnight * kTicksPerSecond);
  return static_cast<float>(ticks / kTicksPerSecond);
}

}  // namespace galo

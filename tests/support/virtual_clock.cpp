/*
 * Time moves only through advance, which reads and sleeps both call.
 */
#include "support/virtual_clock.h"

namespace galo {

ClockReading VirtualClock::read() {
  ++reads_;
  // Taken before the step, so the first read gives the start time.
  const ClockReading reading{
      ticking_ ? ticksToClockSeconds(seconds_) : static_cast<float>(seconds_),
      static_cast<int64_t>(steady_ * 1e9)};
  advance(step_);
  return reading;
}

void VirtualClock::sleepNanoseconds(int64_t nanoseconds) {
  advance(static_cast<double>(nanoseconds) / 1e9);
}

void VirtualClock::advance(double seconds) {
  steady_ += seconds;
  seconds_ += seconds;
  // Only the time of day wraps; steady_ keeps growing across midnight.
  if (seconds_ >= kSecondsPerDay) seconds_ -= kSecondsPerDay;
}

}  // namespace galo

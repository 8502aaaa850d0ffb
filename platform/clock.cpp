#include "platform/clock.h"

#include <time.h>

#include <cmath>

namespace galo {

float ticksToClockSeconds(double secondsSinceMidnight) {
  const double ticks = std::floor(secondsSinceMidnight * kTicksPerSecond);
  return static_cast<float>(ticks / kTicksPerSecond);
}

namespace {
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
}

SystemClock::SystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  findMidnight(now.tv_sec * kNanosecondsPerSecond + now.tv_nsec);
}

// The local midnight of the day that holds the given moment. mktime works
// out the time zone and daylight saving, which is too slow for every read,
// so it runs once a second at most.
void SystemClock::findMidnight(int64_t realNanoseconds) {
  const time_t seconds = static_cast<time_t>(realNanoseconds / kNanosecondsPerSecond);
  tm local{};
  localtime_r(&seconds, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  midnightNanoseconds_ = static_cast<int64_t>(mktime(&local)) * kNanosecondsPerSecond;
  nextCheckNanoseconds_ = realNanoseconds + kNanosecondsPerSecond;
}

int64_t Clock::fineNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

ClockReading SystemClock::read() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const int64_t real = now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
  if (real >= nextCheckNanoseconds_ || real < midnightNanoseconds_) findMidnight(real);
  const double sinceMidnight =
      static_cast<double>(real - midnightNanoseconds_) / static_cast<double>(kNanosecondsPerSecond);
  return {ticksToClockSeconds(sinceMidnight), real};
}

void SystemClock::sleepNanoseconds(int64_t nanoseconds) {
  const timespec pause{static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
                       static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
  nanosleep(&pause, nullptr);
}

ClockReading VirtualClock::read() {
  ++reads_;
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
  if (seconds_ >= kSecondsPerDay) seconds_ -= kSecondsPerDay;
}

}  // namespace galo

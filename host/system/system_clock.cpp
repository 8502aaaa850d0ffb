/*
 * Turns the real-time clock into time since local midnight, paired with a steady nanosecond count,
 * and also sleeps and reports processor time. Readings subtract a cached midnight, which
 * findMidnight replaces together with the time of its next check. The constructor fills that
 * cache, so midnight() is usable before the first read.
 */
#include "host/system/system_clock.h"

#include <time.h>

#include "host/system/signals.h"

namespace galo {

namespace {
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
}

SystemClock::SystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  findMidnight(now.tv_sec * kNanosecondsPerSecond + now.tv_nsec);
}

int64_t localMidnightNanoseconds(int64_t realNanoseconds) {
  const time_t seconds = static_cast<time_t>(realNanoseconds / kNanosecondsPerSecond);
  tm local{};
  localtime_r(&seconds, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  // Lets mktime decide whether daylight saving holds at midnight: on a day whose clocks go forward
  // at 2:00, noon's flag would put midnight an hour off.
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local)) * kNanosecondsPerSecond;
}

// mktime works out the time zone and daylight saving, which is too slow for
// every read, so it runs once a second at most.
void SystemClock::findMidnight(int64_t realNanoseconds) {
  midnightNanoseconds_ = localMidnightNanoseconds(realNanoseconds);
  nextCheckNanoseconds_ = realNanoseconds + kNanosecondsPerSecond;
}

ClockReading SystemClock::read() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t real = now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
  // The second test catches a clock set back to before the cached midnight, which would make the
  // difference below negative.
  if (real >= nextCheckNanoseconds_ || real < midnightNanoseconds_) findMidnight(real);
  const double sinceMidnight =
      static_cast<double>(real - midnightNanoseconds_) / static_cast<double>(kNanosecondsPerSecond);
  timespec steady{};
  clock_gettime(CLOCK_MONOTONIC, &steady);
  return {ticksToClockSeconds(sinceMidnight),
          steady.tv_sec * kNanosecondsPerSecond + steady.tv_nsec};
}

void SystemClock::sleepNanoseconds(int64_t nanoseconds) {
  const timespec pause{static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
                       static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
  nanosleep(&pause, nullptr);
}

ProgramTimes SystemClock::programTimes() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return {cpu.tv_sec * kNanosecondsPerSecond + cpu.tv_nsec, continuedCount()};
}

}  // namespace galo

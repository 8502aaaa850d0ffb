#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace galo {

// Reads the local wall clock. A reading costs a few nanoseconds: the coarse
// real-time clock is precise enough for 55 ms ticks, and the local midnight
// is worked out again only when a reading passes it or once a second.
class SystemClock final : public Clock {
 public:
  SystemClock();
  ClockReading read() override;
  void sleepNanoseconds(int64_t nanoseconds) override;

 private:
  void findMidnight(int64_t realNanoseconds);
  int64_t midnightNanoseconds_ = 0;   // local midnight, on the real-time clock
  int64_t nextCheckNanoseconds_ = 0;  // when to look at the time zone again
};

}  // namespace galo

#pragma once
#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace galo {

// The local midnight of the day that holds the given moment, both in
// nanoseconds on the real-time clock. Works out the time zone: slow.
int64_t localMidnightNanoseconds(int64_t realNanoseconds);

// Reads the local wall clock. The program reads it only when the timer
// device's tick count moves, so a reading may take the precise real-time
// clock, which shows a new tick as soon as the timer does; the local
// midnight is worked out again only when a reading passes it or once a
// second.
class SystemClock final : public Clock {
 public:
  SystemClock();
  ClockReading read() override;
  void sleepNanoseconds(int64_t nanoseconds) override;
  // The calling thread's processor time and the count of SIGCONT.
  ProgramTimes programTimes() override;
  // The local midnight the readings count from, for the timer device: the
  // time zone is worked out on the program's thread alone (glibc's tzset
  // is no place for two threads).
  const std::atomic<int64_t>& midnight() const { return midnightNanoseconds_; }

 private:
  void findMidnight(int64_t realNanoseconds);
  std::atomic<int64_t> midnightNanoseconds_{0};  // local midnight, on the real-time clock
  int64_t nextCheckNanoseconds_ = 0;             // when to look at the time zone again
};

}  // namespace galo

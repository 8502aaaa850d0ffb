#pragma once
// The PC's clock: seconds since midnight in timer ticks of 65536 / 1193182 s.
// Tests replace the system clock with a virtual one that advances as it is
// read, so that every wait and every timed test can be driven exactly.
#include <cstdint>

namespace galo {

// What the system did to the program beside the passing time: how much
// processor time the program's own thread has had, and how often the
// process was continued after a stop. Read around a timed loop, they tell a
// test whose rate says more about the machine's load than about the machine.
struct ProgramTimes {
  int64_t cpuNanoseconds = 0;
  uint64_t continues = 0;
};

struct ClockReading {
  float secondsSinceMidnight = 0;  // single precision, in whole timer ticks
  int64_t steadyNanoseconds = 0;   // a steady count for pacing refreshes and keys
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading read() = 0;
  // Gives the processor away for about the given time (the keyboard's idle
  // back-off); a virtual clock advances instead.
  virtual void sleepNanoseconds(int64_t nanoseconds) = 0;
  // A fine steady count, read just before and just after a timed loop to
  // tell how long the test really ran. Not a reading of the PC's clock:
  // the loop never sees it. By default the machine's monotonic clock.
  virtual int64_t fineNanoseconds();
  // By default a program that always has the processor and is never
  // stopped: the fine count as its processor time, no continues.
  virtual ProgramTimes programTimes() { return {fineNanoseconds(), 0}; }
};

// The timer device beside the program, as the program's thread sees it.
// It may stand still while the program is blocked waiting for a key;
// whenever the program needs its ticks again it says so here.
class TimerControl {
 public:
  virtual ~TimerControl() = default;
  // Cheap when the timer already runs: called on the rare path only.
  virtual void keepTicking() = 0;
};

// The machine's monotonic clock, in nanoseconds: the one steady count every
// part of the host paces and bounds its waits by. It makes no call but
// clock_gettime(2), so a signal handler may read it too.
int64_t monotonicNanoseconds();

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
inline constexpr double kSecondsPerDay = 86400.0;

// Seconds since midnight as the PC's timer shows them: whole ticks, in
// single precision.
float ticksToClockSeconds(double secondsSinceMidnight);

}  // namespace galo

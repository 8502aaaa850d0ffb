#pragma once
// The PC's clock: seconds since midnight in timer ticks of 65536 / 1193182 s.
// Tests replace the system clock with a virtual one that advances as it is
// read, so that every wait and every timed test can be driven exactly.
#include <cstdint>

namespace galo {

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
};

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
inline constexpr double kSecondsPerDay = 86400.0;

// Seconds since midnight as the PC's timer shows them: whole ticks, in
// single precision.
float ticksToClockSeconds(double secondsSinceMidnight);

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

// A clock for tests: starts at a given time of day and advances by a fixed
// step at every read (and by the asked time on every sleep). Counts reads.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double startSeconds = 36000.0, double stepSeconds = 0.001)
      : seconds_(startSeconds), step_(stepSeconds) {}
  ClockReading read() override;
  void sleepNanoseconds(int64_t nanoseconds) override;
  // The steady count as it stands, without a read or a step.
  int64_t fineNanoseconds() override { return static_cast<int64_t>(steady_ * 1e9); }

  void setSeconds(double secondsSinceMidnight) { seconds_ = secondsSinceMidnight; }
  // Whether readings come in whole timer ticks (the default) or exactly.
  void setTicking(bool ticking) { ticking_ = ticking; }
  void setStep(double stepSeconds) { step_ = stepSeconds; }
  double seconds() const { return seconds_; }
  int64_t reads() const { return reads_; }
  void resetReads() { reads_ = 0; }

 private:
  void advance(double seconds);

  double seconds_;  // seconds since midnight, wraps at one day
  double step_;
  double steady_ = 0;
  int64_t reads_ = 0;
  bool ticking_ = true;
};

}  // namespace galo

#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace galo {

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

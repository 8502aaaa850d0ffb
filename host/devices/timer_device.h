#pragma once
// The PC's timer chip: a thread that advances a tick count in memory at
// every tick of the local wall clock (65536 / 1193182 s), as the timer
// interrupt advanced the BIOS tick count. The program compares the count
// with the last one it saw and reads the clock only when it moved.
//
// A thread rather than a timer signal: both cost the timed loop the same
// (see bench/timer_device_bench.cpp), but a signal would interrupt every
// system call of the program's thread 18 times a second and share the
// program's signal handling with the terminal's.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace galo {

class TimerDevice final : public TimerControl {
 public:
  // midnight: the local midnight the clock counts from, kept up to date by
  // the clock on the program's thread; without it the timer works it out
  // itself (when no other thread looks at the time zone).
  explicit TimerDevice(std::atomic<uint32_t>& ticks,
                       const std::atomic<int64_t>* midnight = nullptr);
  ~TimerDevice() override;
  TimerDevice(const TimerDevice&) = delete;
  TimerDevice& operator=(const TimerDevice&) = delete;

  void start();
  void stop();
  // While the program is blocked waiting for a key nobody reads the clock:
  // the timer then stands still after its current tick, so that an idle
  // program wakes nobody. keepTicking() starts it again.
  void standStill() { standingStill_.store(true, std::memory_order_relaxed); }
  void keepTicking() override;

 private:
  void run();

  std::atomic<uint32_t>& ticks_;
  const std::atomic<int64_t>* midnight_;
  std::atomic<bool> standingStill_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// The tick of the local day that the given real-time moment falls in, and
// the real-time moment at which the next tick begins.
struct TickTimes {
  int64_t tick;
  int64_t nextTickNanoseconds;
};
TickTimes tickTimesAt(int64_t realNanoseconds, int64_t midnightNanoseconds);

}  // namespace galo

#include "host/devices/timer_device.h"

#include <time.h>

#include <chrono>
#include <cmath>

#include "host/devices/device_thread.h"
#include "host/system/system_clock.h"

namespace galo {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
// The count moves a little after the tick begins, so that the clock read
// it prompts surely shows the new tick.
constexpr int64_t kLateByNanoseconds = 20'000;
// A wait never lasts much longer than one tick, whatever the wall clock
// does meanwhile (set back by an hour, say).
constexpr int64_t kLongestWaitNanoseconds = 60'000'000;

int64_t realNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

TickTimes tickTimesAt(int64_t realNanoseconds, int64_t midnightNanoseconds) {
  // The same sums as the clock's reading, so that both agree on the tick.
  const double seconds = static_cast<double>(realNanoseconds - midnightNanoseconds) /
                         static_cast<double>(kNanosecondsPerSecond);
  const double tick = std::floor(seconds * kTicksPerSecond);
  const double next = (tick + 1) / kTicksPerSecond * static_cast<double>(kNanosecondsPerSecond);
  return {static_cast<int64_t>(tick), midnightNanoseconds + static_cast<int64_t>(std::ceil(next))};
}

TimerDevice::TimerDevice(std::atomic<uint32_t>& ticks, const std::atomic<int64_t>* midnight)
    : ticks_(ticks), midnight_(midnight) {}

TimerDevice::~TimerDevice() {
  stop();
}

void TimerDevice::start() {
  thread_ = startDeviceThread([this] { run(); });
}

void TimerDevice::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TimerDevice::keepTicking() {
  if (!standingStill_.exchange(false, std::memory_order_relaxed)) return;
  // Under the lock, so that the wake-up cannot fall between the thread's
  // look at the flag and its sleep.
  { const std::lock_guard lock(mutex_); }
  wake_.notify_all();
}

void TimerDevice::run() {
  std::unique_lock lock(mutex_);
  int64_t real = realNow();
  int64_t midnight = midnight_ != nullptr ? midnight_->load() : localMidnightNanoseconds(real);
  int64_t nextMidnightCheck = real + kNanosecondsPerSecond;
  int64_t lastTick = -1;
  while (!stopping_) {
    if (standingStill_.load(std::memory_order_relaxed)) {
      wake_.wait(lock,
                 [&] { return stopping_ || !standingStill_.load(std::memory_order_relaxed); });
      continue;
    }
    real = realNow();
    // The local midnight moves with the time zone and daylight saving: the
    // clock looks at it again once a second, and whenever the wall clock
    // is set back past it. A tick late by a changed midnight is followed
    // by a reading that shows the right time all the same.
    if (midnight_ != nullptr) {
      midnight = midnight_->load(std::memory_order_relaxed);
    } else if (real >= nextMidnightCheck || real < midnight) {
      midnight = localMidnightNanoseconds(real);
      nextMidnightCheck = real + kNanosecondsPerSecond;
    }
    const TickTimes times = tickTimesAt(real, midnight);
    if (times.tick != lastTick) {
      lastTick = times.tick;
      ticks_.fetch_add(1, std::memory_order_release);
      ticks_.notify_all();
    }
    int64_t wait = times.nextTickNanoseconds + kLateByNanoseconds - real;
    if (wait > kLongestWaitNanoseconds) wait = kLongestWaitNanoseconds;
    if (wait < 0) wait = 0;
    wake_.wait_for(lock, std::chrono::nanoseconds(wait),
                   [&] { return stopping_ || standingStill_.load(std::memory_order_relaxed); });
  }
}

}  // namespace galo

#include "platform/machine.h"

#include <time.h>

#include <algorithm>

#include "platform/platform_failure.h"

namespace galo {

namespace {
// A presenter refreshes at most 60 times a second, so that showing the screen
// stays a small, constant share of every timed test.
constexpr int64_t kRefreshIntervalNanoseconds = 1'000'000'000 / 60;
// The interval is at least this many times what the last refresh cost, but
// the screen is shown four times a second however slow the presenter.
constexpr int64_t kRefreshCostShare = 20;
constexpr int64_t kLongestRefreshInterval = 250'000'000;

int64_t realNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000 + now.tv_nsec;
}
}  // namespace

Machine::Machine(Clock& clock, Printer& printer, ReportFiles& reportFiles)
    : keyboard(clock), clock_(clock), printer_(printer), reportFiles_(reportFiles) {}

Console& Machine::console() {
  if (console_ == nullptr) throw PlatformFailure("this machine has no console");
  return *console_;
}

ResultStore& Machine::resultStore() {
  if (resultStore_ == nullptr) throw PlatformFailure("this machine keeps no result files");
  return *resultStore_;
}

SystemProbe& Machine::systemProbe() {
  if (systemProbe_ == nullptr) throw PlatformFailure("this machine tells nothing about itself");
  return *systemProbe_;
}

std::string Machine::commandTail() const {
  std::string tail;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    if (i > 0) tail.push_back(' ');
    tail += arguments_[i];
  }
  const std::size_t end = tail.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string::npos) tail.erase(end);
  const std::size_t start = tail.find_first_not_of(' ');
  tail.erase(0, start == std::string::npos ? tail.size() : start);
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

std::string Machine::pollKey() {
  std::string key = keyboard.pollKey();
  refreshIfDue(clock_.read().steadyNanoseconds, false);
  return key;
}

float Machine::readClockOnTick() {
  // Without a timer device nothing moves the count, so the next reading
  // must come here again.
  if (timerControl_ != nullptr) timerControl_->keepTicking();
  const uint32_t ticks = timerTicks_.load(std::memory_order_acquire);
  seenTicks_ = timerAttached_ ? ticks : ticks - 1;
  const ClockReading reading = clock_.read();
  lastClockSeconds_ = reading.secondsSinceMidnight;
  // The clock is read while the program is busy: timing a test, or
  // waiting out a delay.
  refreshIfDue(reading.steadyNanoseconds, true);
  return lastClockSeconds_;
}

void Machine::awaitClockTick() {
  if (!timerAttached_) return;
  timerControl_->keepTicking();
  timerTicks_.wait(seenTicks_, std::memory_order_acquire);
}

std::atomic<uint32_t>& Machine::attachTimerDevice(TimerControl& control) {
  timerAttached_ = true;
  timerControl_ = &control;
  seenTicks_ = timerTicks_.load() - 1;
  return timerTicks_;
}

void Machine::setKeyWaiter(KeyWaiter* waiter) {
  keyboard.setWaiter(waiter, [this] {
    refreshBeforeWaiting(clock_.read().steadyNanoseconds);
    // The timer may stand still while the program is blocked: the first
    // reading afterwards reads the clock, whatever the count says.
    seenTicks_ = timerTicks_.load() - 1;
  });
}

void Machine::refreshBeforeWaiting(int64_t steadyNanoseconds) {
  if (presenter_ == nullptr) return;
  presenter_->raisePendingFailure();
  const bool modeChanged = display.mode() != lastMode_;
  if (!modeChanged && display.changeCount() == lastChangeCount_ && !presenter_->needsRefresh()) {
    return;
  }
  lastCheckNanoseconds_ = steadyNanoseconds;
  lastRefreshNanoseconds_ = steadyNanoseconds;
  lastMode_ = display.mode();
  lastChangeCount_ = display.changeCount();
  presenter_->refresh(display);
}

void Machine::refreshIfDue(int64_t steadyNanoseconds, bool busy) {
  if (presenter_ == nullptr) return;
  presenter_->raisePendingFailure();
  const bool modeChanged = display.mode() != lastMode_;
  const int64_t sinceLast = steadyNanoseconds - lastCheckNanoseconds_;
  if (!modeChanged && sinceLast >= 0 && sinceLast < kRefreshIntervalNanoseconds) return;
  lastCheckNanoseconds_ = steadyNanoseconds;
  const bool changed =
      modeChanged || display.changeCount() != lastChangeCount_ || presenter_->needsRefresh();
  const int64_t sinceShown = steadyNanoseconds - lastRefreshNanoseconds_;
  const int64_t interval =
      busy ? std::max(refreshIntervalNanoseconds_, presenter_->busyRefreshIntervalNanoseconds())
           : refreshIntervalNanoseconds_;
  const bool spacedOut = sinceShown >= 0 && sinceShown < interval;
  if (!changed || (!modeChanged && spacedOut)) {
    // Nothing to show yet: the presenter still reads its events (a window
    // being closed, say).
    presenter_->poll();
    return;
  }
  lastRefreshNanoseconds_ = steadyNanoseconds;
  lastMode_ = display.mode();
  lastChangeCount_ = display.changeCount();
  const int64_t started = realNanoseconds();
  presenter_->refresh(display);
  // A slow presenter (a window on a software renderer, say) is refreshed
  // less often, so that showing the screen takes about one part in twenty
  // of a timed test at most. The cost is the real time the refresh took,
  // whatever clock the machine runs on; the first refresh of a mode, which
  // may open a window, does not count.
  if (!modeChanged) {
    const int64_t cost = realNanoseconds() - started;
    refreshIntervalNanoseconds_ =
        std::clamp(cost * kRefreshCostShare, kRefreshIntervalNanoseconds, kLongestRefreshInterval);
  }
}

void Machine::finishPresenter() {
  if (presenter_ != nullptr) presenter_->finish(display);
}

void Machine::exitProgram(int status) {
  throw ProgramExit{status};
}

void Machine::exitProgram(int status, std::string note) {
  throw ProgramExit{status, std::move(note)};
}

}  // namespace galo

#include "platform/machine.h"

#include "platform/platform_failure.h"

namespace galo {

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
  // Someone went on after the failure on the screen.
  if (!key.empty()) failuresNotYetRead_.clear();
  refreshIfDue(clock_.read().steadyNanoseconds, false);
  return key;
}

float Machine::readClockOnTick() {
  // A timed test stops within a tick of the request: this is the loop's
  // rare path, and the pauses between tests read the clock here too.
  if (stopRequest_ != nullptr) {
    if (const int signalNumber = stopRequest_->load(std::memory_order_relaxed); signalNumber != 0) {
      throw RunInterrupted{signalNumber};
    }
  }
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
  // What the pause follows on is shown while it lasts, not at its end: an
  // animation's first step, or the first screen at start-up, would otherwise
  // wait a tick (up to 55 ms) to be seen.
  refreshBeforeWaiting(clock_.read().steadyNanoseconds);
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
  pacing_.lookDue(steadyNanoseconds, true);
  pacing_.refreshed(steadyNanoseconds, 0, true);
  lastMode_ = display.mode();
  lastChangeCount_ = display.changeCount();
  presenter_->refresh(display);
}

void Machine::refreshIfDue(int64_t steadyNanoseconds, bool busy) {
  if (presenter_ == nullptr) return;
  presenter_->raisePendingFailure();
  const bool modeChanged = display.mode() != lastMode_;
  if (!pacing_.lookDue(steadyNanoseconds, modeChanged)) return;
  const bool changed =
      modeChanged || display.changeCount() != lastChangeCount_ || presenter_->needsRefresh();
  const int64_t busyInterval = busy ? presenter_->busyRefreshIntervalNanoseconds() : 0;
  if (!changed || !pacing_.showDue(steadyNanoseconds, modeChanged, busyInterval)) {
    // Nothing to show yet: the presenter still reads its events (a window
    // being closed, say).
    presenter_->poll();
    return;
  }
  lastMode_ = display.mode();
  lastChangeCount_ = display.changeCount();
  // The cost is taken from the machine's own clock, so that a test on a
  // virtual clock paces its refreshes the same however busy the computer.
  const int64_t started = clock_.fineNanoseconds();
  presenter_->refresh(display);
  pacing_.refreshed(steadyNanoseconds, clock_.fineNanoseconds() - started, modeChanged);
}

void Machine::finishPresenter() {
  if (presenter_ != nullptr) presenter_->finish(display);
}

bool Machine::screenIsShown() const {
  return presenter_ != nullptr && presenter_->showsScreen(display);
}

void Machine::noteFailure(std::string message, bool shownOnScreen) {
  if (shownOnScreen) {
    failuresNotYetRead_.push_back(std::move(message));
  } else {
    failuresNotShown_.push_back(std::move(message));
  }
}

void Machine::showFailureNote(std::string_view note) {
  if (presenter_ != nullptr) presenter_->showFailureNote(note);
}

std::vector<std::string> Machine::unseenFailures() const {
  std::vector<std::string> unseen = failuresNotShown_;
  unseen.insert(unseen.end(), failuresNotYetRead_.begin(), failuresNotYetRead_.end());
  return unseen;
}

void Machine::exitProgram(int status) {
  throw ProgramExit{status};
}

void Machine::exitProgram(int status, std::string note) {
  throw ProgramExit{status, std::move(note)};
}

}  // namespace galo

#include "host/devices/video_device.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "host/devices/device_thread.h"
#include "platform/clock.h"

namespace galo {
namespace {

void sleepFor(int64_t nanoseconds) {
  const timespec pause{static_cast<time_t>(nanoseconds / 1'000'000'000),
                       static_cast<long>(nanoseconds % 1'000'000'000)};
  nanosleep(&pause, nullptr);
}

}  // namespace

VideoDevice::VideoDevice(Presenter& shown, const WakeEvent& programWake)
    : shown_(shown), programWake_(programWake) {}

VideoDevice::~VideoDevice() {
  stop();
}

void VideoDevice::setAfterEachTurn(std::function<void()> afterEachTurn) {
  afterEachTurn_ = std::move(afterEachTurn);
}

void VideoDevice::setTurnWait(std::function<WakeWait()> turnWait) {
  turnWait_ = std::move(turnWait);
}

void VideoDevice::start() {
  thread_ = startDeviceThread([this] { run(); });
}

void VideoDevice::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.ring();
  if (thread_.joinable()) thread_.join();
}

void VideoDevice::runOnDevice(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.ring();
}

void VideoDevice::takeSnapshot(const Display& display) {
  // Text written before the screen is taken over is shown once, in order:
  // a snapshot replaced before it was shown hands its text on.
  std::string text = display.takeTeletype();
  if (pendingFull_) {
    framesDropped_.fetch_add(1);
    text.insert(0, pending_.carried().takeTeletype());
  }
  pending_.take(display);
  pending_.carried().restoreTeletype(text);
  pendingFull_ = true;
  pendingNumber_ = handedOver_.fetch_add(1) + 1;
}

void VideoDevice::refresh(const Display& display) {
  {
    const std::lock_guard lock(mutex_);
    if (finishing_) return;
    takeSnapshot(display);
  }
  wake_.ring();
}

void VideoDevice::finish(const Display& display) {
  if (!thread_.joinable()) {
    guarded([&] { shown_.finish(display); });
  } else {
    std::unique_lock lock(mutex_);
    takeSnapshot(display);
    finishing_ = true;
    wake_.ring();
    // A terminal that has stopped reading may hold the last screen up; the
    // program still ends, and the screen is shown once the reader resumes.
    finished_.wait_for(lock, std::chrono::nanoseconds(kFinishWaitNanoseconds),
                       [&] { return finishedShowing_; });
  }
  stop();
  std::exception_ptr failure;
  {
    const std::lock_guard lock(mutex_);
    failure = failure_;
  }
  if (failure && !failureRaised_) {
    failureRaised_ = true;
    std::rethrow_exception(failure);
  }
}

int64_t VideoDevice::busyRefreshIntervalNanoseconds() const {
  return busyInterval_.load(std::memory_order_relaxed);
}

void VideoDevice::raisePendingFailure() {
  if (!failed_.load(std::memory_order_relaxed) || failureRaised_) return;
  std::exception_ptr failure;
  {
    const std::lock_guard lock(mutex_);
    failure = failure_;
  }
  failureRaised_ = true;
  std::rethrow_exception(failure);
}

void VideoDevice::guarded(const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    failed_.store(true);
    programWake_.ring();
  }
}

bool VideoDevice::showsScreen(const Display&) {
  return showsScreen_.load(std::memory_order_relaxed);
}

void VideoDevice::showFailureNote(std::string_view note) {
  runOnDevice([this, text = std::string(note)] {
    shown_.showFailureNote(text);
    shown_.refresh(showing_);
  });
}

bool VideoDevice::takePending(uint64_t& number) {
  {
    // Only the swap under the lock: the program's next snapshot never
    // waits for the unpacking.
    const std::lock_guard lock(mutex_);
    if (!pendingFull_) return false;
    std::swap(taken_, pending_);
    pendingFull_ = false;
    number = pendingNumber_;
  }
  taken_.restoreInto(showing_);
  return true;
}

void VideoDevice::run() {
  int64_t lastShown = monotonicNanoseconds() - kShortestFrameNanoseconds;
  // When the presenter last drew everything anew at its own request (a
  // resize), and until when the next such redraw waits; -1: none waits.
  int64_t lastRedraw = 0;
  bool redrawnOnce = false;
  int64_t redrawDue = -1;
  for (;;) {
    // Once the presenter failed the program is told and ends; until then
    // the device sleeps until it is woken, not on input it no longer reads.
    WakeWait until = turnWait_ && !failed_.load() ? turnWait_() : WakeWait{};
    if (redrawDue >= 0) {
      const int64_t left = std::max<int64_t>(redrawDue - monotonicNanoseconds(), 0);
      until.timeoutNanoseconds =
          until.timeoutNanoseconds < 0 ? left : std::min(until.timeoutNanoseconds, left);
    }
    wake_.wait(until);
    bool snapshot = false;
    bool finishing = false;
    uint64_t taken = 0;
    std::vector<std::function<void()>> jobs;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ && !finishing_) return;
      jobs.swap(jobs_);
      finishing = finishing_;
    }
    for (const auto& job : jobs) guarded(job);
    const bool failed = failed_.load();
    if (!finishing && !failed) {
      // A resize storm: everything is drawn anew at most once a redraw
      // interval, with the newest screen; snapshots meanwhile wait (only
      // the newest is kept), since each would be drawn in full too. A new
      // mode is drawn in full at once in any case.
      bool asked = false;
      bool pending = false;
      const auto held = [&] {
        asked = shown_.needsRefresh();
        bool newMode = false;
        {
          const std::lock_guard lock(mutex_);
          pending = pendingFull_;
          newMode = pending && pending_.carried().mode() != showing_.mode();
        }
        redrawDue = -1;
        if (!asked || !redrawnOnce || newMode) return false;
        const int64_t due = lastRedraw + shown_.redrawIntervalNanoseconds();
        if (monotonicNanoseconds() >= due) return false;
        redrawDue = due;
        return true;
      };
      bool redraw = !held() && (asked || pending);
      if (redraw) {
        // At most 60 frames a second: a burst of snapshots waits here and
        // only the newest of them is shown. A resize during the wait is
        // held as any other.
        const int64_t since = monotonicNanoseconds() - lastShown;
        if (since < kShortestFrameNanoseconds) {
          sleepFor(kShortestFrameNanoseconds - since);
          redraw = !held() && (asked || pending);
        }
      }
      if (redraw) {
        snapshot = takePending(taken);
        lastShown = monotonicNanoseconds();
        if (asked) {
          lastRedraw = lastShown;
          redrawnOnce = true;
        }
        guarded([&] { shown_.refresh(showing_); });
        busyInterval_.store(shown_.busyRefreshIntervalNanoseconds(), std::memory_order_relaxed);
        showsScreen_.store(shown_.showsScreen(showing_), std::memory_order_relaxed);
      } else {
        guarded([&] { shown_.poll(); });
      }
      if (afterEachTurn_) afterEachTurn_();
      if (snapshot) turnedUpTo_.store(taken);
      continue;
    }
    if (!finishing) continue;
    takePending(taken);
    guarded([&] { shown_.finish(showing_); });
    {
      const std::lock_guard lock(mutex_);
      finishedShowing_ = true;
    }
    finished_.notify_all();
    return;
  }
}

}  // namespace galo

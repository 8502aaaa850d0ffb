#pragma once
// The display adapter: a thread that shows snapshots of video memory through
// the real presenter (the terminal, the window or nothing), at most 60 a
// second. The program's thread hands a snapshot over (a copy of the video
// memory, packed as the adapter holds it) and goes on at once; it never
// waits for the presenter, and the two share nothing but the snapshot slot,
// under a lock held for a copy or a swap. A presenter that cannot keep up
// (a window on a software renderer, a terminal that stops reading) sees
// only the newest snapshot: the others are dropped, and the program never
// slows down.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/devices/screen_snapshot.h"
#include "host/system/wake_event.h"
#include "platform/display/display.h"
#include "platform/presenter.h"

namespace galo {

class VideoDevice final : public Presenter {
 public:
  // shown: the presenter that really shows the screen; from start() on it
  // is used on the device thread only. programWake is rung when the
  // presenter fails, so that a program blocked on a key learns of it.
  VideoDevice(Presenter& shown, const WakeEvent& programWake);
  ~VideoDevice() override;
  VideoDevice(const VideoDevice&) = delete;
  VideoDevice& operator=(const VideoDevice&) = delete;

  // Both run on the device thread: afterEachTurn after every refresh or
  // poll of the presenter (the window's keys are collected there), and
  // turnWait before each sleep between turns, to say what else ends it
  // than a snapshot, a job or a stop: a shown window's events (its X
  // connection), a deadline.
  void setAfterEachTurn(std::function<void()> afterEachTurn);
  void setTurnWait(std::function<WakeWait()> turnWait);
  void start();
  // Runs job on the device thread at its next turn (a note in the window's
  // title).
  void runOnDevice(std::function<void()> job);

  // ---- Presenter, on the program's thread.
  void refresh(const Display& display) override;
  // Hands over the final screen and waits until it is shown (a few seconds
  // at most), then stops the thread; throws what the presenter threw.
  void finish(const Display& display) override;
  int64_t busyRefreshIntervalNanoseconds() const override;
  // Whether the last frame shown reached a person, as the presenter said
  // on the device thread.
  bool showsScreen(const Display& display) override;
  // The note goes to the presenter on the device thread, which draws the
  // screen again with it.
  void showFailureNote(std::string_view note) override;
  void raisePendingFailure() override;
  // True once the presenter failed or the window was closed; the failure
  // itself is thrown by raisePendingFailure.
  bool hasFailed() const { return failed_.load(); }

  // The device's wake-up, for the signal handlers.
  const WakeEvent& wake() const { return wake_; }
  // True once the device has shown (or dropped) every snapshot handed over:
  // until then a window the last one opens may not be shown yet.
  bool caughtUp() const { return turnedUpTo_.load() == handedOver_.load(); }
  uint64_t framesDropped() const { return framesDropped_.load(); }

  static constexpr int64_t kShortestFrameNanoseconds = 1'000'000'000 / 60;
  static constexpr int64_t kFinishWaitNanoseconds = 5'000'000'000;

 private:
  void run();
  void takeSnapshot(const Display& display);
  // Takes the newest snapshot, if one waits, into showing_ and tells its
  // number.
  bool takePending(uint64_t& number);
  // Runs a presenter call, keeping what it throws for the program's thread.
  void guarded(const std::function<void()>& call);
  void stop();

  Presenter& shown_;
  const WakeEvent& programWake_;
  WakeEvent wake_;
  std::function<void()> afterEachTurn_;
  std::function<WakeWait()> turnWait_;

  std::mutex mutex_;
  std::condition_variable finished_;
  ScreenSnapshot pending_;  // the newest snapshot not yet taken by the device
  bool pendingFull_ = false;
  bool finishing_ = false;
  bool finishedShowing_ = false;
  bool stopping_ = false;
  std::vector<std::function<void()>> jobs_;
  std::exception_ptr failure_;

  ScreenSnapshot taken_;  // the device thread's own, as is showing_
  Display showing_;
  std::atomic<bool> failed_{false};
  bool failureRaised_ = false;
  std::atomic<int64_t> busyInterval_{kShortestFrameNanoseconds};
  std::atomic<bool> showsScreen_{false};
  std::atomic<uint64_t> framesDropped_{0};
  std::atomic<uint64_t> handedOver_{0};
  std::atomic<uint64_t> turnedUpTo_{0};
  uint64_t pendingNumber_ = 0;  // under mutex_
  std::thread thread_;
};

}  // namespace galo

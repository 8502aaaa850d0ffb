#pragma once
// A wake-up call between threads: one side rings, the other sleeps until it
// is rung or a timeout passes. Ringing is a single write(2), so a signal
// handler may ring too.
#include <cstdint>

namespace galo {

// What ends a device thread's sleep besides a ring: input on fd (left for
// its reader; -1: no file) or timeoutNanoseconds passing (negative: no
// timeout).
struct WakeWait {
  int64_t timeoutNanoseconds = -1;
  int fd = -1;
};

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  // Async-signal-safe.
  void ring() const;
  // Sleeps until rung or timeoutNanoseconds pass (negative: no timeout) and
  // takes the rings; returns true when it was rung.
  bool wait(int64_t timeoutNanoseconds) const { return wait(WakeWait{timeoutNanoseconds}); }
  // The same, with input on a file ending the sleep too.
  bool wait(const WakeWait& until) const;
  // Takes the rings without sleeping.
  void clear() const;
  // For a poll(2) that waits on this and on other files at once.
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace galo

#pragma once
// A wake-up call between threads: one side rings, the other sleeps until it
// is rung or a timeout passes. Ringing is a single write(2), so a signal
// handler may ring too.
#include <cstdint>

namespace galo {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  // Async-signal-safe.
  void ring() const;
  // Sleeps until rung, until alsoFd has input (-1: no such file) or until
  // timeoutNanoseconds pass (negative: no timeout), and takes the rings;
  // returns true when it was rung. The input on alsoFd is left for its
  // reader.
  bool wait(int64_t timeoutNanoseconds, int alsoFd = -1) const;
  // Takes the rings without sleeping.
  void clear() const;
  // For a poll(2) that waits on this and on other files at once.
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace galo

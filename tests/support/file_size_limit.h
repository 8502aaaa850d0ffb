#pragma once
// A file-size limit for as long as the guard lives: a write past it fails
// the way one on a full disk does (EFBIG), so that tests can meet that
// failure without filling a disk.
#include <signal.h>
#include <sys/resource.h>

namespace galo::testkit {

// What a write past the limit raises besides its error. Ignored: the guard
// ignores SIGXFSZ itself, so only the error remains. LeftAlone: the
// process keeps what it set, for tests of the program's own handling (in
// a child process, which ends before the guard would give anything back).
enum class LimitSignal { Ignored, LeftAlone };

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes, LimitSignal signal = LimitSignal::Ignored) {
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    if (signal == LimitSignal::Ignored) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      ignoring_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    rlimit small = saved_;
    small.rlim_cur = bytes;
    holds_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    lift();
    if (ignoring_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit was set: a test asserts it before it relies on it.
  bool holds() const { return holds_; }
  // Room again before the guard ends; SIGXFSZ stays as the guard set it.
  void lift() {
    if (holds_) ::setrlimit(RLIMIT_FSIZE, &saved_);
    holds_ = false;
  }

 private:
  rlimit saved_{};
  struct sigaction previous_ {};
  bool ignoring_ = false;
  bool holds_ = false;
};

}  // namespace galo::testkit

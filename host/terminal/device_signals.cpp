#include "host/terminal/device_signals.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace galo {
namespace {

// The writer sets writing and then looks at stopped; the handler sets
// stopped and then looks at writing. With sequentially consistent atomics
// at least one of them sees the other, so a frame never starts unseen.
std::atomic<int> writing{0};
std::atomic<int> stopped{0};
std::atomic<int> videoWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr long kPollNanoseconds = 1'000'000;
constexpr int kLongestWaitPolls = 500;

}  // namespace

bool beginTerminalFrame() {
  writing.store(1);
  if (stopped.load() != 0) {
    writing.store(0);
    return false;
  }
  return true;
}

void endTerminalFrame() {
  writing.store(0);
}

bool quiesceDevicesBeforeRestore() {
  stopped.store(1);
  for (int i = 0; i < kLongestWaitPolls && writing.load() != 0; ++i) {
    const timespec pause{0, kPollNanoseconds};
    nanosleep(&pause, nullptr);
  }
  return writing.load() == 0;
}

void resumeDevicesAfterRestore() {
  stopped.store(0);
}

void setVideoWakeFd(int fd) {
  videoWakeFd.store(fd);
}

void wakeVideoDeviceFromSignal() {
  const int fd = videoWakeFd.load();
  if (fd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

}  // namespace galo

/*
 * Keeps rings in a non-blocking eventfd's counter, so one made before the other side sleeps still
 * ends its next wait, which polls the descriptor and then empties it through clear.
 */
#include "host/system/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform_failure.h"

namespace galo {

WakeEvent::WakeEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) throw PlatformFailure(std::string("cannot start a device: ") + std::strerror(errno));
}

WakeEvent::~WakeEvent() {
  close(fd_);
}

void WakeEvent::ring() const {
  const uint64_t one = 1;
  // A full counter is rung already; nothing else can fail here.
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

void WakeEvent::clear() const {
  uint64_t count = 0;
  // One read takes the whole counter, so three rings end a single wait; with none it fails at once
  // instead of blocking.
  [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
}

bool WakeEvent::wait(const WakeWait& until) const {
  const int64_t timeoutNanoseconds = until.timeoutNanoseconds;
  pollfd requests[2]{{fd_, POLLIN, 0}, {until.fd, POLLIN, 0}};
  timespec timeout{static_cast<time_t>(timeoutNanoseconds / 1'000'000'000),
                   static_cast<long>(timeoutNanoseconds % 1'000'000'000)};
  const int ready =
      ppoll(requests, until.fd < 0 ? 1 : 2, timeoutNanoseconds < 0 ? nullptr : &timeout, nullptr);
  // A timeout, a signal and input on until.fd alone all give false.
  if (ready <= 0 || (requests[0].revents & POLLIN) == 0) return false;
  clear();
  return true;
}

}  // namespace galo

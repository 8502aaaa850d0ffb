// Writes that never block in write(2): what a terminal that stops reading
// does not take waits in poll(2), for as long as the program's state
// allows, so that an ending signal can always give the terminal up.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "host/terminal/terminal.h"
#include "host/terminal/terminal_signal_state.h"
#include "platform/clock.h"

namespace galo {
namespace {

// How a write of all the bytes ended.
enum class WriteEnd {
  Done,
  NoRoom,   // the file is full and the wait for room gave up
  Gone,     // the terminal is gone (EIO, ENXIO)
  Refused,  // any other failure
};

// write(2) until every byte is out, retrying after signals. When the file
// is non-blocking and full, waitForRoom() waits in poll(2) and says whether
// to go on. Only async-signal-safe calls, so signal handlers use it too.
// data and size are left at what was not written.
template <typename WaitForRoom>
WriteEnd writeWaiting(int fd, const char*& data, std::size_t& size, WaitForRoom waitForRoom) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (waitForRoom()) continue;
      return WriteEnd::NoRoom;
    }
    if (written < 0 && (errno == EIO || errno == ENXIO)) return WriteEnd::Gone;
    return WriteEnd::Refused;
  }
  return WriteEnd::Done;
}

// Waits until the terminal takes more bytes, until deadline (CLOCK_MONOTONIC
// nanoseconds) or, with none, for as long as the leaving state allows.
// False: give up.
bool waitForRoom(int fd, int64_t deadline) {
  const auto leaving = static_cast<Leaving>(terminalState.leavingState.load());
  pollfd request[2] = {{fd, POLLOUT, 0}, {terminalState.leavingWakeFd, POLLIN, 0}};
  int timeout = -1;
  nfds_t count = 2;
  if (deadline == 0 && leaving == Leaving::Now) deadline = terminalState.giveUpAt.load();
  if (deadline == 0 && leaving == Leaving::Stalled) {
    timeout = kStalledExitMilliseconds;
    count = 1;
  } else if (deadline != 0) {
    const int64_t left = deadline - monotonicNanoseconds();
    if (left <= 0) return false;
    timeout = static_cast<int>((left + 999'999) / 1'000'000);
    count = 1;
  }
  const int ready = ::poll(request, count, timeout);
  if (ready < 0) return errno == EINTR;
  // Woken by the leaving bell: the next turn waits within its bound.
  if (ready > 0 && request[0].revents == 0) return true;
  return ready > 0;
}

}  // namespace

TerminalState terminalState;

bool writeToTerminal(const char* data, std::size_t size, int64_t deadline) {
  const int fd = terminalState.quickFd >= 0 ? terminalState.quickFd : terminalState.outputFd;
  const std::size_t whole = size;
  const WriteEnd end = writeWaiting(fd, data, size, [&] { return waitForRoom(fd, deadline); });
  if (end == WriteEnd::NoRoom) {
    if (size != whole) terminalState.cutShort = 1;
    if (deadline == 0 && terminalState.leavingState.load() == static_cast<int>(Leaving::Stalled)) {
      // The terminal has stopped reading: what is left of the ending
      // is tried once and given up.
      terminalState.giveUpAt = monotonicNanoseconds();
      terminalState.leavingState = static_cast<int>(Leaving::Now);
    }
  } else if (end == WriteEnd::Gone && deadline == 0 &&
             terminalState.leavingState.load() != static_cast<int>(Leaving::Now) &&
             terminalState.hangUpSent.exchange(1) == 0) {
    ::kill(::getpid(), SIGHUP);
  }
  return end == WriteEnd::Done;
}

void startLeaving(Leaving leaving) {
  if (leaving == Leaving::Now) {
    terminalState.giveUpAt = monotonicNanoseconds() + kSignalWriteNanoseconds;
  }
  int current = terminalState.leavingState.load();
  while (current < static_cast<int>(leaving) &&
         !terminalState.leavingState.compare_exchange_weak(current, static_cast<int>(leaving))) {
  }
  if (terminalState.leavingWakeFd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t rung = ::write(terminalState.leavingWakeFd, &one, sizeof one);
  }
}

bool writeAllBytes(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  return writeWaiting(fd, data, size, [fd] {
           // stdout often shares its open file with stdin, which the
           // keyboard reads without blocking: wait until the terminal
           // takes more.
           pollfd waitFor{fd, POLLOUT, 0};
           return ::poll(&waitFor, 1, 1000) >= 0 || errno == EINTR;
         }) == WriteEnd::Done;
}

}  // namespace galo

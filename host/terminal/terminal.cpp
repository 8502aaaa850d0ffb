#include "host/terminal/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "host/system/signals.h"
#include "host/terminal/device_signals.h"

namespace galo {
namespace {

// Colours back to the terminal's own and the cursor shown again.
constexpr std::string_view kResetColoursBytes = "\x1b[0m";
constexpr std::string_view kShowCursorBytes = "\x1b[?25h";
constexpr std::size_t kLeavingCapacity = 64;

// How long the program still waits for a terminal that takes nothing. An
// ending signal gives its own bytes this long (after at most half a second
// for the frame being written), so that a supervisor's kill ends the
// program within a second however stalled the line is. At a normal end the
// last screen (a verdict, say, that a script reads once the terminal
// resumes) is given up only once the terminal has taken nothing for two
// seconds.
constexpr int64_t kSignalWriteNanoseconds = 300'000'000;
constexpr int kStalledExitMilliseconds = 2000;

// How writes wait for a terminal that is not reading.
enum class Leaving : int {
  No,       // as long as it takes: the user may have paused the terminal
  Stalled,  // until the terminal has taken nothing for kStalledExitMilliseconds
  Now,      // until giveUpAt, an ending signal's deadline
};

// Everything the signal handlers need, worked out beforehand. A signal
// handler can only reach static state, and it may only make
// async-signal-safe calls, so nothing here is allocated or formatted while
// a handler runs. Handlers run on the program's thread only (the device
// threads block signals), but the video device writes frames beside it:
// what both touch is atomic, and a handler lets the frame being written
// finish before it writes its own bytes.
struct TerminalState {
  int inputFd = 0;
  int outputFd = 1;
  // The terminal whose modes are changed: stdin's, or stdout's when stdin
  // is a pipe (so that keys typed meanwhile do not echo over the screen);
  // -1 when neither is a terminal.
  int modeFd = -1;
  bool outputIsTerminal = false;
  termios found{};  // stdin's modes as the program found them
  termios raw{};
  int inputFlagsFound = -1;  // file status flags (O_NONBLOCK), as found
  int outputFlagsFound = -1;
  // Flags in use when the program was suspended, to be put back on resume.
  int inputFlagsInUse = -1;
  int outputFlagsInUse = -1;
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t rawWanted = 0;  // raw mode is on, or returns on resume
  volatile sig_atomic_t rawActive = 0;
  std::atomic<int> outputTouched{0};  // something was written to stdout
  // A second open file of the output terminal, non-blocking, so that no
  // write ever has to wait inside write(2): the file that the program was
  // given is shared with the shell and keeps its flags. -1 where the
  // terminal cannot be opened again; writes then block as the file does.
  int quickFd = -1;
  // Rung (and never emptied) when the program starts leaving, so that a
  // write waiting for a stalled terminal looks at its bound at once.
  int leavingWakeFd = -1;
  std::atomic<int> leavingState{static_cast<int>(Leaving::No)};
  std::atomic<int64_t> giveUpAt{0};  // CLOCK_MONOTONIC nanoseconds
  // A write was given up midway: the terminal may be inside a sequence.
  std::atomic<int> cutShort{0};
  std::atomic<int> hangUpSent{0};
  std::atomic<int> redraw{0};
  // Two buffers for the leaving bytes: the main code fills the one not in
  // use and then flips the index, so a handler always reads a whole one.
  std::array<std::array<char, kLeavingCapacity>, 2> leaving{};
  std::array<std::atomic<int>, 2> leavingLength{};
  std::atomic<int> leavingIndex{0};
};

TerminalState state;

int64_t monotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// write(2) until done; only async-signal-safe calls, so handlers use it too.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // stdout often shares its open file with stdin, which the keyboard
      // reads without blocking: wait until the terminal takes more.
      pollfd waitFor{fd, POLLOUT, 0};
      if (::poll(&waitFor, 1, 1000) < 0 && errno != EINTR) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Waits until the terminal takes more bytes, until deadline (CLOCK_MONOTONIC
// nanoseconds) or, with none, for as long as the leaving state allows.
// False: give up.
bool waitForRoom(int fd, int64_t deadline) {
  const auto leaving = static_cast<Leaving>(state.leavingState.load());
  pollfd request[2] = {{fd, POLLOUT, 0}, {state.leavingWakeFd, POLLIN, 0}};
  int timeout = -1;
  nfds_t count = 2;
  if (deadline == 0 && leaving == Leaving::Now) deadline = state.giveUpAt.load();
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

// Writes to the terminal without ever blocking in write(2): whatever the
// terminal does not take waits in poll(2), until deadline or within the
// leaving bound (deadline 0). A terminal that is gone (EIO, ENXIO: the
// emulator closed without a hang-up) ends the program as a hang-up would,
// once.
bool writeToTerminal(const char* data, std::size_t size, int64_t deadline = 0) {
  const int fd = state.quickFd >= 0 ? state.quickFd : state.outputFd;
  const std::size_t whole = size;
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (waitForRoom(fd, deadline)) continue;
      if (size != whole) state.cutShort = 1;
      if (deadline == 0 && state.leavingState.load() == static_cast<int>(Leaving::Stalled)) {
        // The terminal has stopped reading: what is left of the ending
        // is tried once and given up.
        state.giveUpAt = monotonicNanoseconds();
        state.leavingState = static_cast<int>(Leaving::Now);
      }
      return false;
    }
    if (written < 0 && (errno == EIO || errno == ENXIO) && deadline == 0 &&
        state.leavingState.load() != static_cast<int>(Leaving::Now) &&
        state.hangUpSent.exchange(1) == 0) {
      ::kill(::getpid(), SIGHUP);
    }
    return false;
  }
  return true;
}

// From here on writes wait no longer than leaving allows. The state only
// ever tightens: a signal during the normal end still ends within its own
// bound.
void startLeaving(Leaving leaving) {
  if (leaving == Leaving::Now) {
    state.giveUpAt = monotonicNanoseconds() + kSignalWriteNanoseconds;
  }
  int current = state.leavingState.load();
  while (current < static_cast<int>(leaving) &&
         !state.leavingState.compare_exchange_weak(current, static_cast<int>(leaving))) {
  }
  if (state.leavingWakeFd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t rung = ::write(state.leavingWakeFd, &one, sizeof one);
  }
}

void setFlags(int fd, int flags) {
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags);
}

// A frame the video device could not finish (a terminal that stopped
// reading) ends inside an escape sequence; CAN cancels it, so that the
// bytes that give the terminal back are read as they are meant.
constexpr std::string_view kCancelSequence = "\x18";

// Gives the terminal back: its modes first, which never wait for the
// output, then the bytes, which wait for a stalled terminal until
// deadline at most (0: as the leaving state allows). leaveCursor: also
// move the cursor below the screen's contents, so that the shell's prompt
// does not overwrite them.
void restoreNow(bool leaveCursor, int64_t deadline) {
  if (state.rawActive != 0) {
    ::tcsetattr(state.modeFd, TCSANOW, &state.found);
    state.rawActive = 0;
  }
  setFlags(state.inputFd, state.inputFlagsFound);
  if (state.outputFd != state.inputFd) setFlags(state.outputFd, state.outputFlagsFound);
  if (state.outputTouched != 0 && state.outputIsTerminal) {
    std::array<char, kCancelSequence.size() + kResetColoursBytes.size() + kLeavingCapacity +
                         kShowCursorBytes.size()>
        bytes{};
    std::size_t length = 0;
    auto append = [&](const char* data, std::size_t size) {
      std::memcpy(bytes.data() + length, data, size);
      length += size;
    };
    if (state.cutShort != 0) append(kCancelSequence.data(), kCancelSequence.size());
    append(kResetColoursBytes.data(), kResetColoursBytes.size());
    if (leaveCursor) {
      const int index = state.leavingIndex;
      const auto size =
          static_cast<std::size_t>(state.leavingLength[static_cast<std::size_t>(index)]);
      append(state.leaving[static_cast<std::size_t>(index)].data(), size);
    }
    append(kShowCursorBytes.data(), kShowCursorBytes.size());
    // Without a file of its own the terminal's shared one is made
    // non-blocking for these bytes alone (its flags as found follow).
    const bool borrowed = state.quickFd < 0 && deadline != 0 && state.outputFlagsFound >= 0;
    if (borrowed) setFlags(state.outputFd, state.outputFlagsFound | O_NONBLOCK);
    if (writeToTerminal(bytes.data(), length, deadline)) state.cutShort = 0;
    if (borrowed) setFlags(state.outputFd, state.outputFlagsFound);
    state.outputTouched = 0;
  }
}

int64_t handlerDeadline() {
  return monotonicNanoseconds() + kSignalWriteNanoseconds;
}

void enterRawNow() {
  if (::tcsetattr(state.modeFd, TCSANOW, &state.raw) == 0) state.rawActive = 1;
}

bool inForeground() {
  return ::tcgetpgrp(state.modeFd) == ::getpgrp();
}

// Before the terminal is given back: the frame being written may finish,
// or is cut short and cancelled.
void waitForTheFrame() {
  if (!quiesceDevicesBeforeRestore()) state.cutShort = 1;
}

// Called first by an ending signal's handler: the frame being written
// gives up once the terminal has kept it waiting for the signal's bound.
void quiesceOutput() {
  startLeaving(Leaving::Now);
  waitForTheFrame();
}

// An ending signal: the terminal as found, the prompt below the screen.
void restoreOnSignal() {
  restoreNow(true, handlerDeadline());
}

// Ctrl+Z: the terminal is given back while the program is stopped, and the
// file flags in use are noted so that the program's own come back after.
void beforeStop() {
  state.inputFlagsInUse = ::fcntl(state.inputFd, F_GETFL);
  state.outputFlagsInUse = ::fcntl(state.outputFd, F_GETFL);
  const int touched = state.outputTouched;
  waitForTheFrame();
  restoreNow(true, handlerDeadline());
  state.outputTouched = touched;
}

void afterContinue() {
  if (state.inputFlagsInUse >= 0) {
    setFlags(state.inputFd, state.inputFlagsInUse);
    if (state.outputFd != state.inputFd) setFlags(state.outputFd, state.outputFlagsInUse);
  }
  // A background process that changes the terminal's modes is stopped
  // again (SIGTTOU), so raw mode waits for the CONT that `fg` sends.
  if (state.rawWanted != 0 && state.rawActive == 0 && inForeground()) enterRawNow();
  state.redraw = 1;
  resumeDevicesAfterRestore();
  wakeVideoDeviceFromSignal();
}

void onResize() {
  state.redraw = 1;
  wakeVideoDeviceFromSignal();
}

void restoreAtExit() {
  if (state.installed == 0) return;
  startLeaving(Leaving::Stalled);
  restoreNow(true, 0);
}

// A second open file of the terminal on fd, non-blocking; -1 where it
// cannot be had (no /proc) or is not the same terminal.
int openQuickFile(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int quick = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (quick < 0) return -1;
  struct stat given {};
  struct stat opened {};
  if (::fstat(fd, &given) != 0 || ::fstat(quick, &opened) != 0 || given.st_rdev != opened.st_rdev ||
      ::isatty(quick) != 1) {
    ::close(quick);
    return -1;
  }
  return quick;
}

int flagsOf(int fd) {
  return ::fcntl(fd, F_GETFL);
}

}  // namespace

bool writeAllBytes(int fd, std::string_view bytes) {
  return writeAll(fd, bytes.data(), bytes.size());
}

Terminal::Terminal(int inputFd, int outputFd)
    : inputIsTerminal_(::isatty(inputFd) == 1), outputIsTerminal_(::isatty(outputFd) == 1) {
  state.inputFd = inputFd;
  state.outputFd = outputFd;
  state.outputIsTerminal = outputIsTerminal_;
  state.inputFlagsFound = flagsOf(inputFd);
  state.outputFlagsFound = flagsOf(outputFd);
  state.inputFlagsInUse = -1;
  state.outputFlagsInUse = -1;
  state.rawWanted = 0;
  state.rawActive = 0;
  state.outputTouched = 0;
  state.redraw = 0;
  state.leavingLength[0] = 0;
  state.leavingLength[1] = 0;
  state.leavingState = static_cast<int>(Leaving::No);
  state.giveUpAt = 0;
  state.cutShort = 0;
  state.hangUpSent = 0;
  state.quickFd = outputIsTerminal_ ? openQuickFile(outputFd) : -1;
  state.leavingWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  state.modeFd = inputIsTerminal_ ? inputFd : outputIsTerminal_ ? outputFd : -1;
  if (state.modeFd >= 0 && ::tcgetattr(state.modeFd, &state.found) == 0) {
    state.raw = state.found;
    // No echo and no line editing: each key reaches the program at once.
    // ISIG stays, so Ctrl+C, Ctrl+\ and Ctrl+Z act as they always do. CR
    // is not turned into LF (Enter is 13, as on the PC) and Ctrl+S / Ctrl+Q
    // are keys rather than flow control. VMIN 1 keeps "no key yet" apart
    // from the end of input: a non-blocking read then fails with EAGAIN
    // instead of returning 0.
    state.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    state.raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    state.raw.c_cc[VMIN] = 1;
    state.raw.c_cc[VTIME] = 0;
  } else {
    state.modeFd = -1;
  }
  static bool exitHandlerRegistered = false;
  if (!exitHandlerRegistered) {
    std::atexit(restoreAtExit);
    exitHandlerRegistered = true;
  }
  installSignalHandling();
  setQuiesceDevices(quiesceOutput);
  addLeavingHook(restoreOnSignal);
  if (state.modeFd >= 0) setSuspendHooks(beforeStop, afterContinue);
  if (outputIsTerminal_) setResizeHook(onResize);
  state.installed = 1;
}

Terminal::~Terminal() {
  restore();
  removeLeavingHook(restoreOnSignal);
  setQuiesceDevices(nullptr);
  clearSuspendHooks();
  clearResizeHook();
  removeSignalHandling();
  state.installed = 0;
  for (int* fd : {&state.quickFd, &state.leavingWakeFd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void Terminal::enterRawMode() {
  if (state.modeFd < 0) return;
  state.rawWanted = 1;
  enterRawNow();
}

void Terminal::restore() {
  state.rawWanted = 0;
  restoreNow(false, 0);
}

void Terminal::startEnding() {
  startLeaving(Leaving::Stalled);
}

void Terminal::write(std::string_view bytes) {
  if (bytes.empty()) return;
  // Once a signal handler has taken the terminal back, nothing more is
  // written: the program is about to end or to be suspended.
  if (!beginTerminalFrame()) return;
  state.outputTouched = 1;
  writeToTerminal(bytes.data(), bytes.size());
  endTerminalFrame();
}

TerminalSize Terminal::size() {
  winsize window{};
  if (::ioctl(state.outputFd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
    return {window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
  }
  return {};
}

bool Terminal::redrawRequested() const {
  return state.redraw != 0;
}

void Terminal::clearRedrawRequest() {
  state.redraw = 0;
}

void Terminal::setLeavingBytes(std::string_view bytes) {
  const int next = 1 - state.leavingIndex;
  const std::size_t length = std::min(bytes.size(), kLeavingCapacity);
  std::memcpy(state.leaving[static_cast<std::size_t>(next)].data(), bytes.data(), length);
  state.leavingLength[static_cast<std::size_t>(next)] = static_cast<int>(length);
  state.leavingIndex = next;
}

}  // namespace galo

#include "host/terminal/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "host/devices/device_signals.h"
#include "host/signals.h"

namespace galo {
namespace {

// Colours back to the terminal's own and the cursor shown again.
constexpr std::string_view kResetColoursBytes = "\x1b[0m";
constexpr std::string_view kShowCursorBytes = "\x1b[?25h";
constexpr std::size_t kLeavingCapacity = 64;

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
  std::atomic<int> redraw{0};
  // Two buffers for the leaving bytes: the main code fills the one not in
  // use and then flips the index, so a handler always reads a whole one.
  std::array<std::array<char, kLeavingCapacity>, 2> leaving{};
  std::array<std::atomic<int>, 2> leavingLength{};
  std::atomic<int> leavingIndex{0};
};

TerminalState state;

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

void setFlags(int fd, int flags) {
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags);
}

// Gives the terminal back. leaveCursor: also move the cursor below the
// screen's contents, so that the shell's prompt does not overwrite them.
void restoreNow(bool leaveCursor) {
  setFlags(state.inputFd, state.inputFlagsFound);
  if (state.outputFd != state.inputFd) setFlags(state.outputFd, state.outputFlagsFound);
  if (state.rawActive != 0) {
    ::tcsetattr(state.modeFd, TCSANOW, &state.found);
    state.rawActive = 0;
  }
  if (state.outputTouched != 0 && state.outputIsTerminal) {
    std::array<char, kResetColoursBytes.size() + kLeavingCapacity + kShowCursorBytes.size()>
        bytes{};
    std::size_t length = 0;
    auto append = [&](const char* data, std::size_t size) {
      std::memcpy(bytes.data() + length, data, size);
      length += size;
    };
    append(kResetColoursBytes.data(), kResetColoursBytes.size());
    if (leaveCursor) {
      const int index = state.leavingIndex;
      const auto size =
          static_cast<std::size_t>(state.leavingLength[static_cast<std::size_t>(index)]);
      append(state.leaving[static_cast<std::size_t>(index)].data(), size);
    }
    append(kShowCursorBytes.data(), kShowCursorBytes.size());
    writeAll(state.outputFd, bytes.data(), length);
    state.outputTouched = 0;
  }
}

void enterRawNow() {
  if (::tcsetattr(state.modeFd, TCSANOW, &state.raw) == 0) state.rawActive = 1;
}

bool inForeground() {
  return ::tcgetpgrp(state.modeFd) == ::getpgrp();
}

// A frame the video device could not finish (a terminal that stopped
// reading) ends inside an escape sequence; CAN cancels it, so that the
// bytes that give the terminal back are read as they are meant.
constexpr char kCancelSequence = '\x18';

// Called first by an ending signal's handler, and before a suspension.
void quiesceOutput() {
  if (!quiesceDevicesBeforeRestore() && state.outputIsTerminal) {
    writeAll(state.outputFd, &kCancelSequence, 1);
  }
}

// An ending signal: the terminal as found, the prompt below the screen.
void restoreOnSignal() {
  restoreNow(true);
}

// Ctrl+Z: the terminal is given back while the program is stopped, and the
// file flags in use are noted so that the program's own come back after.
void beforeStop() {
  state.inputFlagsInUse = ::fcntl(state.inputFd, F_GETFL);
  state.outputFlagsInUse = ::fcntl(state.outputFd, F_GETFL);
  const int touched = state.outputTouched;
  quiesceOutput();
  restoreNow(true);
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
  if (state.installed != 0) restoreNow(true);
}

int flagsOf(int fd) {
  return ::fcntl(fd, F_GETFL);
}

}  // namespace

bool writeAllBytes(int fd, std::string_view bytes) {
  return writeAll(fd, bytes.data(), bytes.size());
}

Terminal::Terminal(int inputFd, int outputFd)
    : outputFd_(outputFd),
      inputIsTerminal_(::isatty(inputFd) == 1),
      outputIsTerminal_(::isatty(outputFd) == 1) {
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
}

void Terminal::enterRawMode() {
  if (state.modeFd < 0) return;
  state.rawWanted = 1;
  enterRawNow();
}

void Terminal::restore() {
  state.rawWanted = 0;
  restoreNow(false);
}

void Terminal::write(std::string_view bytes) {
  if (bytes.empty()) return;
  // Once a signal handler has taken the terminal back, nothing more is
  // written: the program is about to end or to be suspended.
  if (!beginTerminalFrame()) return;
  state.outputTouched = 1;
  // A terminal that has gone away (a hang-up) cannot be shown anything
  // more; the hang-up signal ends the program.
  writeAll(outputFd_, bytes.data(), bytes.size());
  endTerminalFrame();
}

TerminalSize Terminal::size() {
  winsize window{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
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

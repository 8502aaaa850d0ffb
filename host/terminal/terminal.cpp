#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/terminal/device_signals.h"
#include "host/terminal/terminal_signal_state.h"

namespace galo {
namespace {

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

Terminal::Terminal(int inputFd, int outputFd)
    : inputIsTerminal_(::isatty(inputFd) == 1), outputIsTerminal_(::isatty(outputFd) == 1) {
  terminalState.inputFd = inputFd;
  terminalState.outputFd = outputFd;
  terminalState.outputIsTerminal = outputIsTerminal_;
  terminalState.inputFlagsFound = flagsOf(inputFd);
  terminalState.outputFlagsFound = flagsOf(outputFd);
  terminalState.inputFlagsInUse = -1;
  terminalState.outputFlagsInUse = -1;
  terminalState.rawWanted = 0;
  terminalState.rawActive = 0;
  terminalState.outputTouched = 0;
  terminalState.redraw = 0;
  terminalState.leavingLength[0] = 0;
  terminalState.leavingLength[1] = 0;
  terminalState.leavingState = static_cast<int>(Leaving::No);
  terminalState.giveUpAt = 0;
  terminalState.cutShort = 0;
  terminalState.hangUpSent = 0;
  terminalState.quickFd = outputIsTerminal_ ? openQuickFile(outputFd) : -1;
  terminalState.leavingWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  terminalState.modeFd = inputIsTerminal_ ? inputFd : outputIsTerminal_ ? outputFd : -1;
  if (terminalState.modeFd >= 0 && ::tcgetattr(terminalState.modeFd, &terminalState.found) == 0) {
    terminalState.raw = terminalState.found;
    // No echo and no line editing: each key reaches the program at once.
    // ISIG stays, so Ctrl+C, Ctrl+\ and Ctrl+Z act as they always do. CR
    // is not turned into LF (Enter is 13, as on the PC) and Ctrl+S / Ctrl+Q
    // are keys rather than flow control. VMIN 1 keeps "no key yet" apart
    // from the end of input: a non-blocking read then fails with EAGAIN
    // instead of returning 0.
    terminalState.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    terminalState.raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    terminalState.raw.c_cc[VMIN] = 1;
    terminalState.raw.c_cc[VTIME] = 0;
  } else {
    terminalState.modeFd = -1;
  }
  installTerminalHooks(terminalState.modeFd >= 0, outputIsTerminal_);
  terminalState.installed = 1;
}

Terminal::~Terminal() {
  restore();
  removeTerminalHooks();
  terminalState.installed = 0;
  for (int* fd : {&terminalState.quickFd, &terminalState.leavingWakeFd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void Terminal::enterRawMode() {
  if (terminalState.modeFd < 0) return;
  terminalState.rawWanted = 1;
  enterRawNow();
}

void Terminal::restore() {
  terminalState.rawWanted = 0;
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
  terminalState.outputTouched = 1;
  writeToTerminal(bytes.data(), bytes.size());
  endTerminalFrame();
}

TerminalSize Terminal::size() {
  winsize window{};
  if (::ioctl(terminalState.outputFd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 &&
      window.ws_row > 0) {
    return {window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
  }
  return {};
}

bool Terminal::redrawRequested() const {
  return terminalState.redraw != 0;
}

void Terminal::clearRedrawRequest() {
  terminalState.redraw = 0;
}

void Terminal::setLeavingBytes(std::string_view bytes) {
  const int next = 1 - terminalState.leavingIndex;
  const std::size_t length = std::min(bytes.size(), kLeavingCapacity);
  std::memcpy(terminalState.leaving[static_cast<std::size_t>(next)].data(), bytes.data(), length);
  terminalState.leavingLength[static_cast<std::size_t>(next)] = static_cast<int>(length);
  terminalState.leavingIndex = next;
}

}  // namespace galo

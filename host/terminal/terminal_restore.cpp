// Giving the terminal back however the program leaves it: an ending
// signal, a suspension and the return from it, a resize, the exit. All of
// it runs in signal handlers or at exit, so it makes async-signal-safe
// calls only (fcntl, tcsetattr, poll, write).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "host/system/signals.h"
#include "host/terminal/device_signals.h"
#include "host/terminal/terminal_signal_state.h"
#include "platform/clock.h"

namespace galo {
namespace {

void setFlags(int fd, int flags) {
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags);
}

// A frame the video device could not finish (a terminal that stopped
// reading) ends inside an escape sequence; CAN cancels it, so that the
// bytes that give the terminal back are read as they are meant.
constexpr std::string_view kCancelSequence = "\x18";

}  // namespace

void restoreNow(bool leaveCursor, int64_t deadline) {
  if (terminalState.rawActive != 0) {
    ::tcsetattr(terminalState.modeFd, TCSANOW, &terminalState.found);
    terminalState.rawActive = 0;
  }
  setFlags(terminalState.inputFd, terminalState.inputFlagsFound);
  if (terminalState.outputFd != terminalState.inputFd)
    setFlags(terminalState.outputFd, terminalState.outputFlagsFound);
  if (terminalState.outputTouched != 0 && terminalState.outputIsTerminal) {
    std::array<char, kCancelSequence.size() + kResetColoursBytes.size() + kLeavingCapacity +
                         kShowCursorBytes.size()>
        bytes{};
    std::size_t length = 0;
    auto append = [&](const char* data, std::size_t size) {
      std::memcpy(bytes.data() + length, data, size);
      length += size;
    };
    if (terminalState.cutShort != 0) append(kCancelSequence.data(), kCancelSequence.size());
    append(kResetColoursBytes.data(), kResetColoursBytes.size());
    if (leaveCursor) {
      const int index = terminalState.leavingIndex;
      const auto size =
          static_cast<std::size_t>(terminalState.leavingLength[static_cast<std::size_t>(index)]);
      append(terminalState.leaving[static_cast<std::size_t>(index)].data(), size);
    }
    append(kShowCursorBytes.data(), kShowCursorBytes.size());
    // Without a file of its own the terminal's shared one is made
    // non-blocking for these bytes alone (its flags as found follow).
    const bool borrowed =
        terminalState.quickFd < 0 && deadline != 0 && terminalState.outputFlagsFound >= 0;
    if (borrowed) setFlags(terminalState.outputFd, terminalState.outputFlagsFound | O_NONBLOCK);
    if (writeToTerminal(bytes.data(), length, deadline)) terminalState.cutShort = 0;
    if (borrowed) setFlags(terminalState.outputFd, terminalState.outputFlagsFound);
    terminalState.outputTouched = 0;
  }
}

namespace {

int64_t handlerDeadline() {
  return monotonicNanoseconds() + kSignalWriteNanoseconds;
}

bool inForeground() {
  return ::tcgetpgrp(terminalState.modeFd) == ::getpgrp();
}

// Before the terminal is given back: the frame being written may finish,
// or is cut short and cancelled.
void waitForTheFrame() {
  if (!quiesceDevicesBeforeRestore()) terminalState.cutShort = 1;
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
  terminalState.inputFlagsInUse = ::fcntl(terminalState.inputFd, F_GETFL);
  terminalState.outputFlagsInUse = ::fcntl(terminalState.outputFd, F_GETFL);
  const int touched = terminalState.outputTouched;
  waitForTheFrame();
  restoreNow(true, handlerDeadline());
  terminalState.outputTouched = touched;
}

void afterContinue() {
  if (terminalState.inputFlagsInUse >= 0) {
    setFlags(terminalState.inputFd, terminalState.inputFlagsInUse);
    if (terminalState.outputFd != terminalState.inputFd)
      setFlags(terminalState.outputFd, terminalState.outputFlagsInUse);
  }
  // A background process that changes the terminal's modes is stopped
  // again (SIGTTOU), so raw mode waits for the CONT that `fg` sends.
  if (terminalState.rawWanted != 0 && terminalState.rawActive == 0 && inForeground()) enterRawNow();
  terminalState.redraw = 1;
  resumeDevicesAfterRestore();
  wakeVideoDeviceFromSignal();
}

void onResize() {
  terminalState.redraw = 1;
  wakeVideoDeviceFromSignal();
}

void restoreAtExit() {
  if (terminalState.installed == 0) return;
  startLeaving(Leaving::Stalled);
  restoreNow(true, 0);
}

}  // namespace

void enterRawNow() {
  if (::tcsetattr(terminalState.modeFd, TCSANOW, &terminalState.raw) == 0) {
    terminalState.rawActive = 1;
  }
}

void installTerminalHooks(bool modes, bool resizes) {
  static bool exitHandlerRegistered = false;
  if (!exitHandlerRegistered) {
    std::atexit(restoreAtExit);
    exitHandlerRegistered = true;
  }
  installSignalHandling();
  setQuiesceDevices(quiesceOutput);
  addLeavingHook(restoreOnSignal);
  if (modes) setSuspendHooks(beforeStop, afterContinue);
  if (resizes) setResizeHook(onResize);
}

void removeTerminalHooks() {
  removeLeavingHook(restoreOnSignal);
  setQuiesceDevices(nullptr);
  clearSuspendHooks();
  clearResizeHook();
  removeSignalHandling();
}

}  // namespace galo

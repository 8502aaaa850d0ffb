#include "host/system/signals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace galo {
namespace {

constexpr std::array kEndingSignals = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGXCPU,   SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT, SIGTRAP, SIGSYS,
};

// The signals that stop a batch run rather than end it at once.
constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// Signals whose write errors the program reports itself.
constexpr std::array kIgnoredSignals = {SIGPIPE, SIGXFSZ};

constexpr std::size_t kLeavingHookCapacity = 4;

// A handler can reach only static state. The hooks are set by the main
// code and read by handlers, so they are atomics that are always lock-free.
std::atomic<SignalHook> quiesceHook{nullptr};
std::array<std::atomic<SignalHook>, kLeavingHookCapacity> leavingHooks{};
std::atomic<SignalHook> beforeStopHook{nullptr};
std::atomic<SignalHook> afterContinueHook{nullptr};
std::atomic<SignalHook> resizeHook{nullptr};
std::atomic<int> stopRequested{0};
std::atomic<uint64_t> continues{0};
bool installed = false;
// Ending signals the program was started with ignored, which it leaves so.
std::array<bool, kEndingSignals.size()> ignoredAtStart{};
bool suspendIgnoredAtStart = false;
bool suspendStateKnown = false;

void setHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // While one handler gives things back, no other may start.
  for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaddset(&action.sa_mask, SIGCONT);
  sigaddset(&action.sa_mask, SIGWINCH);
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, nullptr);
}

void setAction(int signalNumber, void (*action)(int)) {
  struct sigaction plain {};
  plain.sa_handler = action;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signalNumber, &plain, nullptr);
}

bool isIgnored(int signalNumber) {
  struct sigaction found {};
  ::sigaction(signalNumber, nullptr, &found);
  return found.sa_handler == SIG_IGN;
}

bool hasHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction found {};
  ::sigaction(signalNumber, nullptr, &found);
  return found.sa_handler == handler;
}

void unblock(int signalNumber) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// Ends the process the way the signal itself would have: with its default
// action, so the shell sees 128 + n (130 for Ctrl+C) or a core dump.
[[noreturn]] void reRaise(int signalNumber) {
  setAction(signalNumber, SIG_DFL);
  unblock(signalNumber);
  ::raise(signalNumber);
  ::_exit(128 + signalNumber);
}

void onEndingSignal(int signalNumber) {
  if (const SignalHook quiesce = quiesceHook.load(); quiesce != nullptr) quiesce();
  for (const auto& slot : leavingHooks) {
    if (const SignalHook hook = slot.load(); hook != nullptr) hook();
  }
  reRaise(signalNumber);
}

void onStopSignal(int signalNumber) {
  int none = 0;
  // The first asks the run to stop; a second (Ctrl+C pressed again) ends
  // the program at once.
  if (!stopRequested.compare_exchange_strong(none, signalNumber)) onEndingSignal(signalNumber);
}

void onSuspend(int) {
  const int savedErrno = errno;
  // Run from a script, the program can find itself in the background by
  // now: the script stopped at once and the shell took the terminal back.
  // Changing the terminal's modes would then stop the program (SIGTTOU)
  // before it shows the cursor again; with SIGTTOU blocked it goes through.
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &ttou, &before);
  if (const SignalHook hook = beforeStopHook.load(); hook != nullptr) hook();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  setAction(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  ::raise(SIGTSTP);
  // The process stops here and carries on after `fg`; the CONT handler
  // has run by then.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &only, nullptr);
  setHandler(SIGTSTP, onSuspend);
  errno = savedErrno;
}

void onContinue(int) {
  continues.fetch_add(1, std::memory_order_relaxed);
  const int savedErrno = errno;
  if (const SignalHook hook = afterContinueHook.load(); hook != nullptr) hook();
  errno = savedErrno;
}

void onResize(int) {
  const int savedErrno = errno;
  if (const SignalHook hook = resizeHook.load(); hook != nullptr) hook();
  errno = savedErrno;
}

static_assert(std::atomic<SignalHook>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

std::size_t indexOf(int signalNumber) {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signalNumber) return i;
  }
  return kEndingSignals.size();
}

}  // namespace

std::span<const int> endingSignals() {
  return kEndingSignals;
}

void installSignalHandling() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    const int signalNumber = kEndingSignals[i];
    if (!installed) ignoredAtStart[i] = isIgnored(signalNumber);
    // A signal the program was started with ignored (nohup, a background
    // job) stays ignored, as every well-behaved program does.
    if (!ignoredAtStart[i]) setHandler(signalNumber, onEndingSignal);
  }
  for (int signalNumber : kIgnoredSignals) setAction(signalNumber, SIG_IGN);
  // An ignored SIGCHLD is inherited across exec and makes the kernel reap
  // children by itself: waiting for lp would then fail after lp had taken
  // the job.
  setAction(SIGCHLD, SIG_DFL);
  // Counted always, so that a timed test can tell it was stopped.
  setHandler(SIGCONT, onContinue);
  installed = true;
}

void removeSignalHandling() {
  for (int signalNumber : kEndingSignals) {
    if (hasHandler(signalNumber, onEndingSignal) || hasHandler(signalNumber, onStopSignal)) {
      setAction(signalNumber, SIG_DFL);
    }
  }
  for (int signalNumber : kIgnoredSignals) setAction(signalNumber, SIG_DFL);
  clearSuspendHooks();
  if (hasHandler(SIGCONT, onContinue)) setAction(SIGCONT, SIG_DFL);
  clearResizeHook();
  installed = false;
}

void letSignalsStopTheRun() {
  for (int signalNumber : kStopSignals) {
    const std::size_t i = indexOf(signalNumber);
    const bool ignored = installed ? ignoredAtStart[i] : isIgnored(signalNumber);
    if (ignored) continue;
    setHandler(signalNumber, onStopSignal);
  }
}

const std::atomic<int>& stopRequest() {
  return stopRequested;
}

void endWithSignal(int signalNumber) {
  reRaise(signalNumber);
}

void setQuiesceDevices(SignalHook hook) {
  quiesceHook.store(hook);
}

void addLeavingHook(SignalHook hook) {
  for (auto& slot : leavingHooks) {
    if (slot.load() == hook) return;
  }
  for (auto& slot : leavingHooks) {
    SignalHook empty = nullptr;
    if (slot.compare_exchange_strong(empty, hook)) return;
  }
}

void removeLeavingHook(SignalHook hook) {
  for (auto& slot : leavingHooks) {
    SignalHook same = hook;
    slot.compare_exchange_strong(same, nullptr);
  }
}

void setSuspendHooks(SignalHook beforeStop, SignalHook afterContinue) {
  beforeStopHook.store(beforeStop);
  afterContinueHook.store(afterContinue);
  if (!suspendStateKnown) {
    suspendIgnoredAtStart = isIgnored(SIGTSTP);
    suspendStateKnown = true;
  }
  if (!suspendIgnoredAtStart) setHandler(SIGTSTP, onSuspend);
  setHandler(SIGCONT, onContinue);
}

void clearSuspendHooks() {
  if (hasHandler(SIGTSTP, onSuspend)) setAction(SIGTSTP, SIG_DFL);
  beforeStopHook.store(nullptr);
  afterContinueHook.store(nullptr);
}

uint64_t continuedCount() {
  return continues.load(std::memory_order_relaxed);
}

void setResizeHook(SignalHook hook) {
  resizeHook.store(hook);
  setHandler(SIGWINCH, onResize);
}

void clearResizeHook() {
  if (hasHandler(SIGWINCH, onResize)) setAction(SIGWINCH, SIG_DFL);
  resizeHook.store(nullptr);
}

}  // namespace galo

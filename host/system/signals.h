#pragma once
// The process's signals. Every signal whose default action ends the
// program first gives the outside world back (the device threads quiet, a
// half-written report file removed, the terminal restored) and then ends
// the process with that same signal, so the shell sees the usual status.
// Write errors are errors, not deaths: SIGPIPE and SIGXFSZ are ignored and
// the failed write is reported where it happened.
#include <atomic>
#include <cstdint>
#include <span>

namespace galo {

// Run from inside a signal handler: may only make async-signal-safe calls.
using SignalHook = void (*)();

// The signals that end the program by default and are caught: the ones a
// user or another program sends (INT, TERM, HUP, QUIT, ALRM, USR1, USR2,
// VTALRM, PROF, PWR, STKFLT), the resource limits (XCPU) and the crashes
// (SEGV, BUS, FPE, ILL, ABRT, TRAP, SYS).
std::span<const int> endingSignals();

// Installs the handlers of every ending signal (one the program was started
// with ignored, as by nohup, stays ignored), ignores SIGPIPE and SIGXFSZ,
// and gives SIGCHLD its default action back, so that the program can wait
// for the children it starts even when its parent ignored SIGCHLD. Safe to
// call more than once.
void installSignalHandling();
// Puts the default actions back (the handlers' hooks stay registered).
void removeSignalHandling();

// A batch run keeps what it has measured: SIGINT, SIGTERM and SIGHUP (the
// ones a person or a hung-up terminal sends) then only ask the run to
// stop, and the program reads the request on its clock's rare path, winds
// down and ends with endWithSignal. A second such signal ends the program
// at once, as before. Signals ignored at start stay ignored.
void letSignalsStopTheRun();
// The stop signal received, 0 for none; lock-free, so the handler can set it.
const std::atomic<int>& stopRequest();
// Ends the process by the signal itself, so that the parent sees the usual
// status (128 + n, or a shell's own Ctrl+C handling). Called once the
// terminal is back and everything is written; runs no hook.
[[noreturn]] void endWithSignal(int signalNumber);

// The device threads' hook: called first by an ending signal's handler, so
// that no half-drawn frame is being written while the terminal is restored.
// Null until the devices set it.
void setQuiesceDevices(SignalHook hook);

// Hooks an ending signal runs, in the order added, before the process
// ends: each gives back one thing the program holds. At most a handful.
void addLeavingHook(SignalHook hook);
void removeLeavingHook(SignalHook hook);

// Ctrl+Z: beforeStop runs just before the process stops (with SIGTTOU
// blocked, so that a program already in the background can still give the
// terminal back); afterContinue runs on SIGCONT. Installs SIGTSTP (unless
// it was ignored) and SIGCONT.
void setSuspendHooks(SignalHook beforeStop, SignalHook afterContinue);
void clearSuspendHooks();
// How often the process has been continued after a stop (SIGCONT), counted
// from installSignalHandling on, with or without the suspend hooks.
uint64_t continuedCount();
// SIGWINCH: the terminal was resized.
void setResizeHook(SignalHook hook);
void clearResizeHook();

}  // namespace galo

#pragma once
// The emulated PC's devices (timer, video, input) run on threads of their
// own. Signals are the program's thread's alone: a device thread starts
// with every signal blocked that can be blocked safely, so Ctrl+C, a
// hang-up or a resize always interrupt the program's thread, where the
// handlers know what state the terminal is in.
#include <functional>
#include <thread>

namespace galo {

// Starts body on a new thread whose signal mask blocks every signal but
// the ones a fault in that very thread raises (SEGV, BUS, FPE, ILL, TRAP,
// SYS): blocked, those would kill the process without its handler, and the
// terminal would stay raw.
std::thread startDeviceThread(std::function<void()> body);

}  // namespace galo

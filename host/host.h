#pragma once
// The real machine around the emulated PC: the system clock, the printer,
// the report folder, the presenters and the terminal. Runs the program and
// gives the terminal back however the program ends.
#include <functional>

#include "platform/machine.h"

namespace galo {

// Runs program on a Machine set up for this process, and returns the exit
// status (0 after exitProgram, non-zero after a platform failure).
int runHosted(int argc, char** argv, const std::function<void(Machine&)>& program);

}  // namespace galo

#pragma once
#include "engine/session.h"

namespace galo {

// The program's start: seeds the generator, sets up the benchmark state,
// reads the command line and opens the main menu. Ends through
// exitProgram (ProgramExit).
[[noreturn]] void runProgram(Session& session);

}  // namespace galo

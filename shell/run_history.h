#pragma once
#include <string>

#include "engine/session.h"

namespace galo {

// --history: one line per kept run, oldest first: date, edition, label,
// processor, build type, /S:, repetitions, CPU score, disturbed tests and
// file. Ends the program.
[[noreturn]] void listHistory(Session& session);

// A run named on the command line: "last" is the newest run of the
// history, "last~1" the one before it, and so on; anything else is a file
// name as it stands. Throws PlatformFailure when the history has no such
// run, saying so apart when it holds one run only.
std::string resolveRun(Session& session, const std::string& name);

}  // namespace galo

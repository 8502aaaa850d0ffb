#pragma once
#include "engine/session.h"
#include "shell/long_options.h"

namespace galo {

// --compare: reads every run named, prints the comparison table and, with
// --chart, draws it as a picture. A file that cannot be read or is no
// results file ends the program with one line naming it and status 2.
[[noreturn]] void runCompare(Session& session, const LongOptions& options);

}  // namespace galo

#pragma once
#include "engine/session.h"
#include "shell/long_options.h"

namespace galo {

// --batch: the full test (or the CPU test alone) options.repeat times, with
// no menu, chart or key wait; the results table on standard output, the
// progress on a terminal's standard error, then the files the options ask
// for. The command tail's options apply as usual; /D and /T are refused.
// Ends the program.
[[noreturn]] void runBatch(Session& session, const LongOptions& options);

}  // namespace galo

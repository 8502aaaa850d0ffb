#pragma once
// Keeps the results of a completed run: the files the user asked for
// (--json, --csv) and one JSON file in the history folder.
#include <string>

#include "engine/session.h"
#include "report/run_results.h"
#include "shell/long_options.h"

namespace galo {

// The run's date and the facts about this machine, as they stand now.
void stampRun(Session& session, RunResults& results);

// The results of the battery the state holds, ready to keep.
RunResults currentRun(Session& session, BatteryKind battery);

// Writes every file the options ask for and the history file (unless
// --no-history). A results file that cannot be written gives its message
// on standard error and makes the result false; a history folder that
// cannot be written gives one warning and never fails.
bool keepResults(Session& session, const LongOptions& options, const RunResults& results);

}  // namespace galo

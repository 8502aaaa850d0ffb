#pragma once
// Keeps the results of a run: the files the user asked for (--json,
// --csv) and one JSON file in the history folder, kept up to date while a
// batch runs, so that a run stopped part way keeps what it finished.
#include <map>
#include <string>

#include "engine/session.h"
#include "results/run_results.h"
#include "shell/long_options.h"

namespace galo {

// The facts about this machine as they stand now, and the run's date when
// it has none yet (a batch dates its run when it starts).
void stampRun(Session& session, RunResults& results);

// The results of the battery the state holds, ready to keep, dated by
// started (the UTC time the battery began; now when empty).
RunResults currentRun(Session& session, BatteryKind battery, const std::string& started = {});

// Asks about every output path the options name (--json, --csv, --chart)
// before anything is measured, and ends the program with status 2 and a
// line naming the first one that cannot be written.
void checkOutputPaths(Session& session, const LongOptions& options);

// Whether an output path is standard output, which then carries that file
// instead of the table.
bool writesToStandardOutput(const LongOptions& options);

class ResultsKeeper {
 public:
  // keepHistory: also keep the run in the history folder.
  ResultsKeeper(Session& session, const LongOptions& options, bool keepHistory);
  // After each finished battery but the last: rewrites the files that are
  // replaced whole (regular files) and the history file. Streams (standard
  // output, a FIFO, a device) are written once, at the end.
  void keepSoFar(const RunResults& results);
  // At the end: every file. Failures are told on standard error once each;
  // a history folder that cannot be written gives one warning and never
  // fails. False when a results file could not be written.
  bool keepAtEnd(const RunResults& results);

 private:
  void keep(const RunResults& results, bool atEnd);
  void write(const std::string& path, const std::string& bytes);
  void keepInHistory(const RunResults& results, const std::string& json);

  Session& session_;
  const LongOptions& options_;
  bool keepHistory_;
  std::string historyPath_;  // the name this run took in the history
  bool historyFailed_ = false;
  // The last failure of each path, cleared when a later write succeeds.
  std::map<std::string, std::string> failures_;
};

// Writes every file the options ask for and, with keepHistory, the history
// file; true when every results file was written.
bool keepResults(Session& session, const LongOptions& options, const RunResults& results,
                 bool keepHistory);

}  // namespace galo

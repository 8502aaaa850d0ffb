#include "shell/startup.h"

#include "results/results_table.h"
#include "shell/batch_run.h"
#include "shell/command_line.h"
#include "shell/compare_command.h"
#include "shell/long_options.h"
#include "shell/main_menu.h"
#include "shell/results_output.h"
#include "shell/run_history.h"

namespace galo {
namespace {

std::string optionError(const LongOptions& o, const ResultsTexts& t) {
  using Error = LongOptions::Error;
  switch (o.error) {
    case Error::Unknown:
      return fillIn(t.unknownOption, {o.errorArgument});
    case Error::MissingValue:
      return fillIn(t.missingValue, {o.errorArgument});
    case Error::UnwantedValue:
      return fillIn(t.unwantedValue, {o.errorArgument});
    case Error::BadRepeat:
      return fillIn(t.badRepeat, {o.errorArgument});
    case Error::RepeatWithoutBatch:
      return t.repeatWithoutBatch;
    case Error::CpuOnlyWithoutBatch:
      return t.cpuOnlyWithoutBatch;
    case Error::NoHistoryWithoutBatch:
      return t.noHistoryWithoutBatch;
    case Error::Conflict:
      return fillIn(t.conflict, {o.errorArgument, o.errorOther});
    case Error::SameFile:
      return fillIn(t.sameFile, {o.errorArgument});
    case Error::CompareNeedsTwo:
      return t.compareNeedsTwo;
    case Error::ChartWithoutCompare:
      return t.chartWithoutCompare;
    case Error::BadThreshold:
      return fillIn(t.badThreshold, {o.errorArgument});
    case Error::ThresholdWithoutCompare:
      return t.thresholdWithoutCompare;
    case Error::None:
      break;
  }
  return {};
}

// The long options that answer and end at once, before anything runs.
void answerLongOptions(Session& session, const LongOptions& options) {
  Machine& pc = session.pc;
  const ResultsTexts& t = session.edition.results;
  if (options.error != LongOptions::Error::None) pc.exitProgram(2, optionError(options, t));
  if (options.help) {
    std::string usage;
    for (const std::string& line : t.usage) usage += line + "\n";
    pc.console().writeOutput(usage);
    pc.exitProgram(0);
  }
  if (options.version) {
    pc.console().writeOutput("GALO " + session.state.versionText + " (" + t.editionName + ")\n");
    pc.exitProgram(0);
  }
  // A path that cannot be written is found before a second is measured.
  checkOutputPaths(session, options);
  if (options.history) listHistory(session);
  if (options.compareGiven) runCompare(session, options);
  if (options.batch) runBatch(session, options);
}

}  // namespace

void runProgram(Session& session) {
  Machine& pc = session.pc;
  // The clock seeds the generator, so that every run draws other figures.
  pc.randomize(static_cast<double>(pc.secondsSinceMidnight()));
  initBenchmarkState(session.state);
  // The long options leave the arguments before the command tail is built
  // from the rest, so every "/" option reads exactly as it always has.
  const LongOptions options = parseLongOptions(pc.arguments());
  pc.setArguments(options.rest);
  answerLongOptions(session, options);
  // /T prints its verdict and ends: a results file asked for beside it
  // would silently never be written.
  const std::string tail = pc.commandTail();
  if ((writesResults(options) || options.keep) && applyCommandLine(session, tail)) {
    pc.exitProgram(2, fillIn(session.edition.results.verdictKeepsNothing,
                             {options.keep                ? "--keep"
                              : !options.jsonFile.empty() ? "--json"
                                                          : "--csv"}));
  }
  parseCommandLine(session, tail);
  // The classic program leaves nothing on disk but its report, unless it
  // is asked to keep its runs.
  if (!writesResults(options) && !options.keep) {
    mainMenu(session);
  } else {
    mainMenu(session, [&](BatteryKind battery, const std::string& started) {
      keepResults(session, options, currentRun(session, battery, started), options.keep);
    });
  }
  pc.exitProgram();
}

}  // namespace galo

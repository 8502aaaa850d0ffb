#include "shell/batch_run.h"

#include <cmath>
#include <vector>

#include "engine/battery.h"
#include "engine/sequences.h"
#include "platform/platform_failure.h"
#include "report/report.h"
#include "results/results_table.h"
#include "shell/command_line.h"
#include "shell/results_output.h"

namespace galo {
namespace {

// What one timed run of a battery takes: the pause before it and its
// time.
double plannedSeconds(double testSeconds, int16_t test) {
  return kPauseSeconds + timedSeconds(test, testSeconds);
}

std::string minutesAndSeconds(double seconds) {
  const auto whole = static_cast<long long>(std::ceil(seconds));
  const std::string secondsText = std::to_string(whole % 60);
  return std::to_string(whole / 60) + ":" + (secondsText.size() < 2 ? "0" : "") + secondsText;
}

// The report the classic /F: asks for, of the last battery finished, so
// that a run stopped part way leaves the report of what it measured.
// failure holds why it could not be written, or nothing.
void writeBatchReport(Session& session, BatteryKind battery, const std::string& reportName,
                      std::string& failure) {
  if (reportName.empty()) return;
  // writeReport turns the name into the file's own (NAME.TXT); every
  // battery starts again from the name as given.
  session.state.reportName = reportName;
  try {
    writeReport(session,
                battery == BatteryKind::Full ? ReportKind::FullToFile : ReportKind::CpuToFile);
    failure.clear();
  } catch (const PlatformFailure& error) {
    failure = error.what();
  }
}

std::string signalName(int signalNumber) {
  switch (signalNumber) {
    case 1:
      return "SIGHUP";
    case 2:
      return "SIGINT";
    case 15:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signalNumber);
  }
}

}  // namespace

void runBatch(Session& session, const LongOptions& options) {
  Machine& pc = session.pc;
  BenchmarkState& s = session.state;
  const ResultsTexts& texts = session.edition.results;
  if (applyCommandLine(session, pc.commandTail())) pc.exitProgram(2, texts.verdictRefused);
  if (s.scoringMode == ScoringMode::Detailed) pc.exitProgram(2, texts.detailedRefused);

  const BatteryKind battery = options.cpuOnly ? BatteryKind::CpuOnly : BatteryKind::Full;
  const std::size_t testsPerBattery = battery == BatteryKind::Full ? kFullBatteryLength : 1;
  const double cpuSeconds = plannedSeconds(s.testSeconds, kCpuSpeedTest);
  const double batterySeconds =
      battery == BatteryKind::Full
          ? static_cast<double>(kGraphicsStepCount) * plannedSeconds(s.testSeconds, 1) + cpuSeconds
          : cpuSeconds;
  const std::string runs = std::to_string(options.repeat);
  const std::string tests = std::to_string(testsPerBattery);
  const std::string reportName = s.reportName;
  // The run is dated when it starts.
  const std::string started = pc.systemProbe().utcNow();

  ResultsKeeper keeper(session, options, !options.noHistory);
  RunResults results;
  std::string reportFailure;
  int16_t chosenMachine = 0;
  int stoppedBy = 0;
  for (int32_t repetition = 1; repetition <= options.repeat; ++repetition) {
    int done = 0;
    double doneSeconds = 0;
    auto progress = [&](int16_t videoMode, int16_t test) {
      const double left = (options.repeat - repetition + 1) * batterySeconds - doneSeconds;
      ++done;
      doneSeconds += plannedSeconds(s.testSeconds, test);
      const std::string mode = battery == BatteryKind::CpuOnly
                                   ? texts.textMode
                                   : s.ModeNames[modeNameIndexOf(videoMode)];
      pc.console().showProgress(
          fillIn(texts.progress,
                 {std::to_string(repetition), runs, std::to_string(done), tests,
                  s.TestNames[static_cast<std::size_t>(test)], mode, minutesAndSeconds(left)}));
    };
    // Every battery measures afresh.
    s.runState = RunState::NothingMeasured;
    try {
      if (battery == BatteryKind::Full) {
        measureFullBattery(session, progress);
        // The first battery chooses the reference machine, as the full test
        // does; the later ones are compared with the same one.
        if (repetition == 1) chosenMachine = s.referenceMachine;
        s.referenceMachine = chosenMachine;
      } else {
        runCpuOnly(session, progress);
      }
    } catch (const RunInterrupted& stop) {
      // The battery under way is dropped; the finished ones stand.
      stoppedBy = stop.signalNumber;
      break;
    }
    if (repetition == 1) {
      results = describeRun(session, battery);
      results.date = started;
    }
    results.repetitions.push_back(collectRepetition(s, battery));
    stampRun(session, results);
    // Kept at once: a run stopped later, or killed outright, loses no
    // battery it finished.
    writeBatchReport(session, battery, reportName, reportFailure);
    if (repetition < options.repeat) keeper.keepSoFar(results);
  }
  // An empty text screen: nothing of the tests is left to show at the end.
  pc.display.setScreenMode(ScreenMode::TextMode);
  pc.console().showProgress({});
  const std::string stopSignal = signalName(stoppedBy);
  if (results.repetitions.empty()) {
    pc.exitProgram(128 + stoppedBy, fillIn(texts.interruptedEarly, {stopSignal}));
  }
  results.interrupted = stoppedBy != 0;

  // A file sent to standard output takes the table's place there.
  if (!writesToStandardOutput(options)) pc.console().writeOutput(resultsTable(results, texts));
  for (const std::string& warning : noisyTestWarnings(results, texts)) {
    pc.console().writeError(warning + "\n");
  }
  bool kept = keeper.keepAtEnd(results);
  if (!reportFailure.empty()) {
    pc.console().writeError("galo: " + reportFailure + "\n");
    kept = false;
  }
  if (stoppedBy != 0) {
    pc.exitProgram(
        128 + stoppedBy,
        fillIn(texts.interrupted, {stopSignal, std::to_string(results.repetitions.size()), runs}));
  }
  pc.exitProgram(kept ? 0 : 1);
}

}  // namespace galo

#include "shell/results_output.h"

#include <algorithm>
#include <vector>

#include "platform/platform_failure.h"
#include "results/result_csv.h"
#include "results/result_json.h"
#include "results/results_table.h"

namespace galo {

void stampRun(Session& session, RunResults& results) {
  SystemProbe& probe = session.pc.systemProbe();
  if (results.date.empty()) results.date = probe.utcNow();
  results.environment = probe.facts();
}

RunResults currentRun(Session& session, BatteryKind battery, const std::string& started) {
  RunResults results = describeRun(session, battery);
  results.date = started;
  results.repetitions.push_back(collectRepetition(session.state, battery));
  stampRun(session, results);
  return results;
}

namespace {

constexpr std::string_view kStandardOutput = "-";

// 2024-05-01T12:34:56Z-en.json, then -2, -3, ... when that is taken. The
// colons of the time would trouble other systems' file names.
std::string historyName(const RunResults& results, const std::vector<std::string>& taken) {
  std::string stamp = results.date;
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  const std::string base = stamp + "-" + results.edition;
  std::string name = base + ".json";
  for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
    name = base + "-" + std::to_string(n) + ".json";
  }
  return name;
}

}  // namespace

void checkOutputPaths(Session& session, const LongOptions& options) {
  Machine& pc = session.pc;
  const ResultsTexts& t = session.edition.results;
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--json", &options.jsonFile}, {"--csv", &options.csvFile}, {"--chart", &options.chartFile}};
  for (const auto& [option, path] : outputs) {
    if (path->empty()) continue;
    try {
      pc.resultStore().checkOutput(*path);
    } catch (const PlatformFailure& failure) {
      pc.exitProgram(2, fillIn(t.outputUnwritable, {*path, option, failure.what()}));
    }
  }
}

bool writesToStandardOutput(const LongOptions& options) {
  return options.jsonFile == kStandardOutput || options.csvFile == kStandardOutput ||
         options.chartFile == kStandardOutput;
}

ResultsKeeper::ResultsKeeper(Session& session, const LongOptions& options, bool keepHistory)
    : session_(session), options_(options), keepHistory_(keepHistory) {}

void ResultsKeeper::keepSoFar(const RunResults& results) {
  keep(results, false);
}

bool ResultsKeeper::keepAtEnd(const RunResults& results) {
  keep(results, true);
  for (const auto& [path, message] : failures_) {
    session_.pc.console().writeError("galo: " + message + "\n");
  }
  return failures_.empty();
}

void ResultsKeeper::keep(const RunResults& results, bool atEnd) {
  ResultStore& store = session_.pc.resultStore();
  RunResults labelled = results;
  labelled.label = options_.label;
  const std::string json = resultsToJson(labelled);
  // A stream cannot be taken back: it gets the finished run, once.
  auto due = [&](const std::string& path) {
    if (path.empty()) return false;
    if (atEnd) return true;
    try {
      return store.checkOutput(path) == OutputKind::Replaced;
    } catch (const PlatformFailure&) {
      return true;  // the write says what is wrong
    }
  };
  if (due(options_.jsonFile)) write(options_.jsonFile, json);
  if (due(options_.csvFile)) write(options_.csvFile, resultsToCsv(results));
  if (keepHistory_) keepInHistory(results, json);
}

void ResultsKeeper::write(const std::string& path, const std::string& bytes) {
  try {
    session_.pc.resultStore().writeFile(path, bytes);
    failures_.erase(path);
  } catch (const PlatformFailure& failure) {
    failures_[path] = failure.what();
  }
}

void ResultsKeeper::keepInHistory(const RunResults& results, const std::string& json) {
  if (historyFailed_) return;
  ResultStore& store = session_.pc.resultStore();
  try {
    if (!historyPath_.empty()) {
      store.writeFile(historyPath_, json);
      return;
    }
    const std::string folder = store.historyFolder(true);
    // Two runs may start in the same second: the name another run has just
    // taken is passed over rather than replaced.
    std::vector<std::string> taken = store.listFolder(folder);
    for (;;) {
      const std::string name = historyName(results, taken);
      if (store.addFile(folder + "/" + name, json)) {
        historyPath_ = folder + "/" + name;
        return;
      }
      taken.push_back(name);
    }
  } catch (const PlatformFailure& failure) {
    historyFailed_ = true;
    session_.pc.console().writeError(
        "galo: " + fillIn(session_.edition.results.historyNotKept, {failure.what()}) + "\n");
  }
}

bool keepResults(Session& session, const LongOptions& options, const RunResults& results,
                 bool keepHistory) {
  ResultsKeeper keeper(session, options, keepHistory);
  return keeper.keepAtEnd(results);
}

}  // namespace galo

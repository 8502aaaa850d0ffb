#include "shell/results_output.h"

#include <algorithm>

#include "platform/platform_failure.h"
#include "report/result_csv.h"
#include "report/result_json.h"
#include "report/results_table.h"

namespace galo {

void stampRun(Session& session, RunResults& results) {
  SystemProbe& probe = session.pc.systemProbe();
  results.date = probe.utcNow();
  results.environment = probe.facts();
}

RunResults currentRun(Session& session, BatteryKind battery) {
  RunResults results = describeRun(session, battery);
  results.repetitions.push_back(collectRepetition(session.state, battery));
  stampRun(session, results);
  return results;
}

namespace {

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

bool keepResults(Session& session, const LongOptions& options, const RunResults& results) {
  ResultStore& store = session.pc.resultStore();
  Console& console = session.pc.console();
  const ResultsTexts& texts = session.edition.results;
  bool written = true;
  RunResults labelled = results;
  labelled.label = options.label;
  const std::string json = resultsToJson(labelled);
  auto write = [&](const std::string& path, const std::string& bytes) {
    try {
      store.writeFile(path, bytes);
    } catch (const PlatformFailure& failure) {
      console.writeError(std::string("galo: ") + failure.what() + "\n");
      written = false;
    }
  };
  if (!options.jsonFile.empty()) write(options.jsonFile, json);
  if (!options.csvFile.empty()) write(options.csvFile, resultsToCsv(results));
  if (options.noHistory) return written;
  try {
    const std::string folder = store.historyFolder(true);
    // Two runs may end in the same second: the name another run has just
    // taken is passed over rather than replaced.
    std::vector<std::string> taken = store.listFolder(folder);
    for (;;) {
      const std::string name = historyName(results, taken);
      if (store.addFile(folder + "/" + name, json)) break;
      taken.push_back(name);
    }
  } catch (const PlatformFailure& failure) {
    console.writeError("galo: " + fillIn(texts.historyNotKept, {failure.what()}) + "\n");
  }
  return written;
}

}  // namespace galo

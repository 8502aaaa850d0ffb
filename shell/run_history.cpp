#include "shell/run_history.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/battery.h"
#include "platform/platform_failure.h"
#include "results/result_json.h"
#include "results/results_table.h"

namespace galo {
namespace {

// Where a kept run's name puts it among the others. Names are the run's
// start, its edition and, when another run had taken that name, a count
// from 2: "2024-05-01T12-00-00Z-en.json", "...Z-en-2.json". Plain sorting
// would put "-en.json" after "-en-2.json" and "-en-10" before "-en-2", so
// the count is read as a number, and a name without one is the first.
struct HistoryPlace {
  std::string start;
  unsigned count = 1;
  std::string rest;
  bool operator<(const HistoryPlace& o) const {
    return std::tie(start, count, rest) < std::tie(o.start, o.count, o.rest);
  }
};

HistoryPlace placeOf(std::string_view name) {
  HistoryPlace place;
  std::string_view base = name.substr(0, name.size() - 5);  // without ".json"
  const std::size_t zone = base.find("Z-");
  if (zone == std::string_view::npos) {
    place.start = std::string(base);
    return place;
  }
  place.start = std::string(base.substr(0, zone + 1));
  base.remove_prefix(zone + 2);
  const std::size_t dash = base.rfind('-');
  unsigned count = 0;
  if (dash != std::string_view::npos) {
    const char* first = base.data() + dash + 1;
    const char* end = base.data() + base.size();
    const auto [stop, error] = std::from_chars(first, end, count);
    if (error == std::errc() && stop == end && first != end) {
      place.count = count;
      base = base.substr(0, dash);
    }
  }
  place.rest = std::string(base);
  return place;
}

// The kept runs, oldest first.
std::vector<std::string> historyFiles(ResultStore& store, const std::string& folder) {
  std::vector<std::string> files;
  for (const std::string& name : store.listFolder(folder)) {
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") files.push_back(name);
  }
  std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return placeOf(a) < placeOf(b);
  });
  return files;
}

}  // namespace

void listHistory(Session& session) {
  Machine& pc = session.pc;
  const ResultsTexts& t = session.edition.results;
  ResultStore& store = pc.resultStore();
  std::string folder;
  try {
    folder = store.historyFolder(false);
  } catch (const PlatformFailure& failure) {
    pc.exitProgram(1, printable(failure.what()));
  }
  std::vector<std::vector<std::string>> rows{t.historyHeading};
  // A file that cannot be read or is no results file is passed over with
  // one warning, so that one damaged file does not hide the others.
  auto skip = [&](const std::string& what) {
    pc.console().writeError("galo: " + fillIn(t.historySkipped, {printable(what)}) + "\n");
  };
  for (const std::string& name : historyFiles(store, folder)) {
    const std::string path = folder + "/" + name;
    try {
      const RunResults run = resultsFromJson(store.readFile(path), t.resultFile);
      std::string cpu = "-";
      std::size_t disturbed = 0;
      for (const TestSummary& s : summarise(run)) {
        if (s.slot == kCpuSlot) cpu = fixed(s.classicScore, 0);
        disturbed += s.disturbed;
      }
      auto orDash = [](const std::string& text) { return text.empty() ? "-" : printable(text); };
      rows.push_back(
          {printable(run.date), printable(run.edition), orDash(run.label),
           orDash(run.environment.processor), orDash(run.environment.buildType),
           fixed(run.testSeconds, run.testSeconds == std::floor(run.testSeconds) ? 0 : 1),
           std::to_string(run.repetitions.size()), cpu,
           disturbed == 0 ? "-" : std::to_string(disturbed), printable(path)});
    } catch (const ResultFileError& error) {
      skip(fillIn(t.fileProblem, {path, error.what()}));
    } catch (const PlatformFailure& failure) {
      skip(failure.what());  // the store's message names the file
    }
  }
  if (rows.size() == 1) {
    pc.console().writeOutput(fillIn(t.historyEmpty, {printable(folder)}) + "\n");
    pc.exitProgram(0);
  }
  pc.console().writeOutput(
      alignColumns(rows, {false, false, false, false, false, true, true, true, true, false}));
  pc.exitProgram(0);
}

std::string resolveRun(Session& session, const std::string& name) {
  if (name != "last" && name.rfind("last~", 0) != 0) return name;
  std::size_t back = 0;
  if (name.size() > 5) {
    const char* first = name.data() + 5;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(first, end, back);
    if (error != std::errc() || stop != end) return name;  // a file called so
  }
  ResultStore& store = session.pc.resultStore();
  const std::string folder = store.historyFolder(false);
  const std::vector<std::string> files = historyFiles(store, folder);
  if (back >= files.size()) {
    // After a first run, "last~1 last" is the comparison most asked for:
    // the message says what is missing for it.
    const ResultsTexts& t = session.edition.results;
    throw PlatformFailure(fillIn(files.size() == 1 ? t.onlyOneRun : t.noSuchRun, {name}));
  }
  return folder + "/" + files[files.size() - 1 - back];
}

}  // namespace galo

#include "shell/run_history.h"

#include <charconv>
#include <vector>

#include "platform/platform_failure.h"
#include "report/result_json.h"
#include "report/results_table.h"

namespace galo {
namespace {

std::vector<std::string> historyFiles(ResultStore& store, const std::string& folder) {
  std::vector<std::string> files;
  for (const std::string& name : store.listFolder(folder)) {
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") files.push_back(name);
  }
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
    pc.exitProgram(1, failure.what());
  }
  const std::vector<std::string> files = historyFiles(store, folder);
  if (files.empty()) {
    pc.console().writeOutput(fillIn(t.historyEmpty, {folder}) + "\n");
    pc.exitProgram(0);
  }
  std::vector<std::vector<std::string>> rows{{t.historyHeading[0], t.historyHeading[1],
                                              t.historyHeading[2], t.historyHeading[3],
                                              t.historyHeading[4]}};
  for (const std::string& name : files) {
    const std::string path = folder + "/" + name;
    try {
      const RunResults run = resultsFromJson(store.readFile(path));
      std::string cpu = "-";
      for (const TestSummary& s : summarise(run)) {
        if (s.slot == 20) cpu = fixed(s.classicScore, 0);
      }
      rows.push_back({run.date, run.edition, run.environment.processor, cpu, path});
    } catch (const ResultFileError& error) {
      rows.push_back({"?", "?", error.what(), "-", path});
    } catch (const PlatformFailure& failure) {
      rows.push_back({"?", "?", failure.what(), "-", path});
    }
  }
  pc.console().writeOutput(alignColumns(rows, {false, false, false, true, false}));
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
    throw PlatformFailure(fillIn(session.edition.results.noSuchRun, {name}));
  }
  return folder + "/" + files[files.size() - 1 - back];
}

}  // namespace galo

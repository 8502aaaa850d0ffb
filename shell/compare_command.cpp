#include "shell/compare_command.h"

#include <string>
#include <vector>

#include "charts/compare_chart.h"
#include "platform/platform_failure.h"
#include "results/result_json.h"
#include "results/results_table.h"
#include "results/run_comparison.h"
#include "shell/results_output.h"
#include "shell/run_history.h"

namespace galo {

void runCompare(Session& session, const LongOptions& options) {
  Machine& pc = session.pc;
  const ResultsTexts& t = session.edition.results;
  if (!options.chartFile.empty() && options.compare.size() > kMostChartedRuns) {
    pc.exitProgram(
        2, fillIn(session.edition.charts.compareTooManyRuns,
                  {std::to_string(kMostChartedRuns), std::to_string(options.compare.size())}));
  }
  std::vector<RunResults> runs;
  for (const std::string& name : options.compare) {
    try {
      const std::string path = resolveRun(session, name);
      try {
        runs.push_back(resultsFromJson(pc.resultStore().readFile(path), t.resultFile));
      } catch (const ResultFileError& error) {
        pc.exitProgram(2, printable(fillIn(t.fileProblem, {path, error.what()})));
      }
    } catch (const PlatformFailure& failure) {
      pc.exitProgram(2, printable(failure.what()));
    }
  }
  const std::vector<ComparedTest> compared = compareRuns(runs, options.thresholdPercent);
  const std::string differ = conditionsWarning(runs, t);
  if (!differ.empty()) pc.console().writeError(differ + "\n");
  // A chart sent to standard output takes the table's place there.
  if (!writesToStandardOutput(options)) {
    pc.console().writeOutput(
        comparisonTable(compared, options.compare, options.thresholdPercent, t));
  }
  if (options.chartFile.empty()) pc.exitProgram(0);
  drawCompareChart(session, compared, options.compare);
  try {
    pc.resultStore().writePicture(pc.display, options.chartFile);
  } catch (const PlatformFailure& failure) {
    pc.exitProgram(1, failure.what());
  }
  pc.display.setScreenMode(ScreenMode::TextMode);
  pc.exitProgram(0);
}

}  // namespace galo

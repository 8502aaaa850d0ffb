/*
 * Lines up the same tests across several runs and decides whether each later run differs from the
 * first by more than noise. compareRuns summarises the runs, gathers their slots, then fills the
 * parallel vectors of each ComparedTest with one entry per run, taking verdicts from relativeRange
 * and judge. comparisonTable turns those vectors into cells and leaves the spacing to
 * alignColumns. The first run is the base throughout, so the order of runs matters and labels must
 * follow it.
 */
#include "report/run_comparison.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "report/results_table.h"

namespace galo {

double relativeRange(const Spread& spread) {
  // A median of zero or below counts as no range too, which keeps the division defined. Rates of
  // 90, 100 and 110 give (110 - 90) / 100 = 0.2.
  if (spread.count < 2 || spread.median <= 0) return -1;
  return (spread.maximum - spread.minimum) / spread.median;
}

Change judge(double ratio, double firstRange, double otherRange) {
  const double band = std::max(firstRange, otherRange);
  // A range of -1 loses to a real one in the maximum, so one repeated run is enough for a verdict.
  // With ranges 0.2 and -1 the band is 0.2: a ratio of 1.15 is noise, 1.25 is faster.
  if (band < 0) return Change::NoSpread;
  if (std::fabs(ratio - 1) <= band) return Change::WithinNoise;
  return ratio > 1 ? Change::Faster : Change::Slower;
}

std::vector<ComparedTest> compareRuns(const std::vector<RunResults>& runs) {
  std::vector<std::vector<TestSummary>> summaries;
  for (const RunResults& run : runs) summaries.push_back(summarise(run));
  std::vector<ComparedTest> compared;
  std::map<int16_t, std::size_t> row;
  for (const auto& summary : summaries) {
    for (const TestSummary& s : summary) {
      // Tests are matched by slot alone; name and mode come from the earliest run that has the
      // slot.
      if (row.count(s.slot) != 0) continue;
      row[s.slot] = compared.size();
      ComparedTest c;
      c.slot = s.slot;
      c.name = s.name;
      c.mode = s.mode;
      compared.push_back(c);
    }
  }
  for (ComparedTest& c : compared) {
    std::vector<const TestSummary*> found;
    for (const auto& summary : summaries) {
      const auto it = std::find_if(summary.begin(), summary.end(),
                                   [&](const TestSummary& s) { return s.slot == c.slot; });
      found.push_back(it == summary.end() ? nullptr : &*it);
    }
    // Safe on an empty list of runs: compared is then empty and this loop body is not entered.
    const TestSummary* first = found.front();
    for (std::size_t k = 0; k < found.size(); ++k) {
      const TestSummary* s = found[k];
      c.rates.push_back(s == nullptr ? 0 : s->rate.median);
      c.lows.push_back(s == nullptr ? 0 : s->rate.minimum);
      c.highs.push_back(s == nullptr ? 0 : s->rate.maximum);
      if (k == 0) {
        c.ratios.push_back(1);
        c.changes.push_back(first == nullptr ? Change::Missing : Change::First);
        continue;
      }
      // Without a positive base rate there is nothing to divide by, so the entry is Missing even
      // when this run has the test; its rate was already stored above.
      if (s == nullptr || first == nullptr || first->rate.median <= 0) {
        c.ratios.push_back(0);
        c.changes.push_back(Change::Missing);
        continue;
      }
      const double ratio = s->rate.median / first->rate.median;
      c.ratios.push_back(ratio);
      c.changes.push_back(judge(ratio, relativeRange(first->rate), relativeRange(s->rate)));
    }
  }
  return compared;
}

std::string comparisonTable(const std::vector<ComparedTest>& compared,
                            const std::vector<std::string>& labels, const ResultsTexts& t) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> heading{t.tableTest, t.tableMode};
  std::vector<bool> right{false, false};
  for (std::size_t k = 0; k < labels.size(); ++k) {
    heading.push_back(labels[k]);
    right.push_back(true);
    if (k > 0) {
      heading.push_back(t.compareRatio);
      heading.push_back("");
      right.push_back(true);
      right.push_back(false);
    }
  }
  rows.push_back(heading);
  for (const ComparedTest& c : compared) {
    std::vector<std::string> row{c.name, c.mode == "text" ? t.textMode : c.mode};
    for (std::size_t k = 0; k < c.rates.size(); ++k) {
      const bool missing = c.changes[k] == Change::Missing;
      // A later run's rate is still shown when only the base is missing; its ratio then becomes a
      // dash.
      row.push_back(missing && (k == 0 || c.rates[k] == 0) ? "-" : fixed(c.rates[k], 1));
      if (k == 0) continue;
      row.push_back(missing ? "-" : fixed(c.ratios[k], 3));
      switch (c.changes[k]) {
        case Change::Faster:
          row.push_back(t.faster);
          break;
        case Change::Slower:
          row.push_back(t.slower);
          break;
        case Change::WithinNoise:
          row.push_back(t.withinNoise);
          break;
        case Change::NoSpread:
          row.push_back("(" + t.noSpread + ")");
          break;
        default:
          row.push_back("");
          break;
      }
    }
    rows.push_back(row);
  }
  return alignColumns(rows, right);
}

}  // namespace galo

/*
 * Compares runs test by test, with the first run as the base, and turns the outcome into text.
 * compareRuns finds the tests through summarise, matches them across runs by slot, and passes a
 * later run's interval to judge unless the test is missing or disturbed. comparisonTable lays out
 * what compareRuns stored, one vector entry per run, so the labels must match the runs in order
 * and number. conditionsWarning reads the runs directly.
 */
#include "results/run_comparison.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "results/results_table.h"

namespace galo {

// With a threshold of 2, a ratio of 1.03 with the interval 1.01 to 1.05 is Faster: the interval
// lies wholly above 1, and 3 % exceeds 2 %. The same ratio with 0.99 to 1.07 is WithinNoise, and
// so is 1.015 with 1.01 to 1.02.
Change judge(const RatioInterval& interval, std::size_t firstRepetitions,
             std::size_t otherRepetitions, double thresholdPercent) {
  if (std::min(firstRepetitions, otherRepetitions) < kFewestRepetitions) {
    return Change::TooFewRepetitions;
  }
  const bool sure = interval.low > 1 || interval.high < 1;
  const bool large = std::fabs(interval.ratio - 1) * 100 > thresholdPercent;
  if (!sure || !large) return Change::WithinNoise;
  return interval.ratio > 1 ? Change::Faster : Change::Slower;
}

namespace {

// Every repetition's rate of one test, in the order they ran.
std::vector<double> ratesOf(const RunResults& run, int16_t slot) {
  // Stays empty for a slot the run does not list, which compareRuns reports as Missing.
  std::vector<double> rates;
  for (const Repetition& repetition : run.repetitions) {
    for (const TestResult& t : repetition.tests) {
      if (t.slot == slot) rates.push_back(t.rate);
    }
  }
  return rates;
}

// One disturbed repetition marks the whole test, since ratesOf does not leave its rate out of the
// median.
bool disturbedIn(const RunResults& run, int16_t slot) {
  for (const Repetition& repetition : run.repetitions) {
    for (const TestResult& t : repetition.tests) {
      if (t.slot == slot && t.disturbed) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<ComparedTest> compareRuns(const std::vector<RunResults>& runs,
                                      double thresholdPercent) {
  std::vector<ComparedTest> compared;
  std::map<int16_t, std::size_t> row;
  for (const RunResults& run : runs) {
    for (const TestSummary& s : summarise(run)) {
      // The slot alone identifies a test, so name and mode come from the earliest run that lists
      // it. If the first run holds only slot 20 and the second a full battery, slot 20 stays the
      // top row.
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
    // With no runs there are no rows either, so front() is not reached on an empty list.
    const std::vector<double> first = ratesOf(runs.front(), c.slot);
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const std::vector<double> rates = k == 0 ? first : ratesOf(runs[k], c.slot);
      const Spread spread = spreadOf(rates);
      c.rates.push_back(spread.median);
      c.lows.push_back(spread.minimum);
      c.highs.push_back(spread.maximum);
      // The first run against itself needs no resampling: its ratio is 1.
      BootstrapSettings settings;
      if (k == 0) settings.resamples = 0;
      const RatioInterval interval = ratioOfMediansInterval(first, rates, settings);
      const double ratio = k == 0 ? 1 : interval.ratio;
      c.ratios.push_back(ratio);
      c.ratioLows.push_back(k == 0 ? 1 : interval.low);
      c.ratioHighs.push_back(k == 0 ? 1 : interval.high);
      // The order of the cases matters: Missing precedes First, so a test the first run lacks is
      // Missing in that run's own column too, and Disturbed precedes judge, so a disturbed test
      // gets no verdict on speed.
      if (rates.empty() || !interval.defined) {
        c.changes.push_back(Change::Missing);
      } else if (k == 0) {
        c.changes.push_back(Change::First);
      } else if (disturbedIn(runs.front(), c.slot) || disturbedIn(runs[k], c.slot)) {
        // A rate that measured the machine's load says nothing of a change.
        c.changes.push_back(Change::Disturbed);
      } else {
        c.changes.push_back(judge(interval, first.size(), rates.size(), thresholdPercent));
      }
    }
  }
  return compared;
}

namespace {

std::string verdictText(Change change, const ResultsTexts& t) {
  switch (change) {
    case Change::Faster:
      return t.faster;
    case Change::Slower:
      return t.slower;
    case Change::WithinNoise:
      return t.withinNoise;
    case Change::TooFewRepetitions:
      return t.noVerdict;
    case Change::Disturbed:
      return t.disturbedVerdict;
    default:
      return "";
  }
}

}  // namespace

std::string comparisonTable(const std::vector<ComparedTest>& compared,
                            const std::vector<std::string>& labels, double thresholdPercent,
                            const ResultsTexts& t) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> heading{t.tableTest, t.tableMode};
  std::vector<bool> right{false, false};
  // The first run takes one column and each later run four, so two runs give 2 + 1 + 4 = 7. The
  // rows below must fill the same columns.
  for (std::size_t k = 0; k < labels.size(); ++k) {
    heading.push_back(printable(labels[k]));
    right.push_back(true);
    if (k > 0) {
      heading.insert(heading.end(), {t.compareRatio, t.compareInterval, ""});
      right.insert(right.end(), {true, true, false});
    }
  }
  rows.push_back(heading);
  for (const ComparedTest& c : compared) {
    std::vector<std::string> row{printable(c.name),
                                 c.mode == "text" ? t.textMode : printable(c.mode)};
    for (std::size_t k = 0; k < c.rates.size(); ++k) {
      const bool missing = c.changes[k] == Change::Missing;
      // A later run can be Missing and still have rates, when only the interval is undefined; its
      // rate is then shown and the ratio alone becomes a dash.
      row.push_back(missing && (k == 0 || c.rates[k] == 0) ? "-" : fixed(c.rates[k], 1));
      if (k == 0) continue;
      if (missing) {
        // Three cells stand in for ratio, interval and verdict, so that the next run's cells stay
        // under their headings.
        row.insert(row.end(), {"-", "", ""});
        continue;
      }
      row.push_back(fixed(c.ratios[k], 3));
      row.push_back(c.changes[k] == Change::TooFewRepetitions
                        ? ""
                        : fixed(c.ratioLows[k], 3) + "\u2013" + fixed(c.ratioHighs[k], 3));
      row.push_back(verdictText(c.changes[k], t));
    }
    rows.push_back(row);
  }
  return alignColumns(rows, right) + fillIn(t.compareMethod, {fixed(thresholdPercent, 1)}) + "\n";
}

std::string conditionsWarning(const std::vector<RunResults>& runs, const ResultsTexts& t) {
  // Each condition, and how to show a run's value of it (none: too long to
  // show, named only).
  struct Condition {
    const std::string& name;
    std::string (*value)(const RunResults&);
    bool shown;
  };
  // Values are compared as the text these functions return, so 5.01 and 5.02 seconds both read 5.0
  // and count as alike.
  const Condition conditions[] = {
      {t.conditionBuildType, [](const RunResults& r) { return r.environment.buildType; }, true},
      {t.conditionFlags, [](const RunResults& r) { return r.environment.compilerFlags; }, false},
      {t.conditionSeconds, [](const RunResults& r) { return fixed(r.testSeconds, 1); }, true},
      {t.conditionBattery,
       [](const RunResults& r) {
         return std::string(r.battery == BatteryKind::Full ? "full" : "cpu-only");
       },
       true},
      {t.conditionPresenter, [](const RunResults& r) { return r.environment.presenter; }, true},
      {t.conditionProcessor, [](const RunResults& r) { return r.environment.processor; }, true},
  };
  std::string differing;
  for (const Condition& c : conditions) {
    std::vector<std::string> values;
    for (const RunResults& run : runs) {
      const std::string value = c.value(run);
      // Keeps distinct values in order of first appearance: runs with A, B, A are listed as A, B.
      if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
    }
    if (values.size() < 2) continue;
    std::string item = c.name;
    if (c.shown) {
      item += " (";
      for (std::size_t k = 0; k < values.size(); ++k) {
        item += (k > 0 ? ", " : "") + printable(values[k].empty() ? "-" : values[k]);
      }
      item += ")";
    }
    differing += (differing.empty() ? "" : "; ") + item;
  }
  if (differing.empty()) return {};
  return "galo: " + fillIn(t.runsDiffer, {differing});
}

}  // namespace galo

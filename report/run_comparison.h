#pragma once
// Two or more runs side by side: per test and mode each run's median rate
// and its ratio to the first run's, with a change counted as real only
// when it is larger than the runs' own spread.
#include <cstdint>
#include <string>
#include <vector>

#include "editions/edition.h"
#include "report/run_results.h"

namespace galo {

enum class Change : int16_t {
  First,        // the run everything is compared with
  Faster,       // beyond the spread
  Slower,       // beyond the spread
  WithinNoise,  // no larger than the spread
  NoSpread,     // neither run was repeated: the ratio alone
  Missing,      // the run has no such test (a CPU-only run, say)
};

struct ComparedTest {
  int16_t slot = 0;
  std::string name;
  std::string mode;
  std::vector<double> rates;   // per run, its median rate; 0 when missing
  std::vector<double> ratios;  // per run, its rate / the first run's
  std::vector<double> lows;    // per run, its lowest rate; 0 when missing
  std::vector<double> highs;   // per run, its highest rate; 0 when missing
  std::vector<Change> changes;
};

// A run's own noise for one test: its rates' range over their median
// ((max - min) / median), or none (a negative value) with one repetition.
double relativeRange(const Spread& spread);

// The rule: a ratio r of run k to the first run is a real change when
// |r - 1| is larger than the larger relative range of the two runs; with
// no repeats in either run there is nothing to measure the change by.
Change judge(double ratio, double firstRange, double otherRange);

// Every test of the first run, in its order, then any test that only a
// later run has.
std::vector<ComparedTest> compareRuns(const std::vector<RunResults>& runs);

// The table: test, mode, then per run its rate, and for the later runs
// their ratio and its judgement. labels names the runs (their files).
std::string comparisonTable(const std::vector<ComparedTest>& compared,
                            const std::vector<std::string>& labels, const ResultsTexts& texts);

}  // namespace galo

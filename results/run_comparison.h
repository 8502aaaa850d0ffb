#pragma once
// Two or more runs side by side: per test and mode each run's median rate
// and its ratio to the first run's, with an interval that says how sure
// that ratio is. A change is called faster or slower only when it is both
// sure (the interval leaves out 1) and large enough to matter (over a
// threshold), so that a machine's own drift from one run to the next is
// not taken for a change.
#include <cstdint>
#include <string>
#include <vector>

#include "editions/edition.h"
#include "results/ratio_interval.h"
#include "results/run_results.h"

namespace galo {

enum class Change : int16_t {
  First,              // the run everything is compared with
  Faster,             // surely faster, by more than the threshold
  Slower,             // surely slower, by more than the threshold
  WithinNoise,        // not surely different, or by no more than the threshold
  TooFewRepetitions,  // a run has fewer than kFewestRepetitions: the ratio alone
  Missing,            // the run has no such test (a CPU-only run, say)
  Disturbed,          // this run's or the first run's test was disturbed: left out
};

// Below three repetitions a side the bootstrap has too few values to say
// anything: with two, every resample's median is one of three numbers.
inline constexpr std::size_t kFewestRepetitions = 3;
inline constexpr double kDefaultThresholdPercent = 2;

struct ComparedTest {
  int16_t slot = 0;
  std::string name;
  std::string mode;
  std::vector<double> rates;   // per run, its median rate; 0 when missing
  std::vector<double> ratios;  // per run, its rate / the first run's
  std::vector<double> lows;    // per run, its lowest rate; 0 when missing
  std::vector<double> highs;   // per run, its highest rate; 0 when missing
  // Per run, the 95 % interval of its ratio; both the ratio itself for the
  // first run, 0 when missing.
  std::vector<double> ratioLows;
  std::vector<double> ratioHighs;
  std::vector<Change> changes;
};

// The rule for a later run against the first: repetitions are the two
// runs' counts of this test.
Change judge(const RatioInterval& interval, std::size_t firstRepetitions,
             std::size_t otherRepetitions, double thresholdPercent);

// Every test of the first run, in its order, then any test that only a
// later run has.
std::vector<ComparedTest> compareRuns(const std::vector<RunResults>& runs,
                                      double thresholdPercent = kDefaultThresholdPercent);

// A warning with the program's prefix when the runs were not made alike:
// they differ in build type, compiler flags, /S:, battery, presenter or
// processor, so that a difference in rate may come from that alone. Empty
// when they are alike.
std::string conditionsWarning(const std::vector<RunResults>& runs, const ResultsTexts& texts);

// The table: test, mode, then per run its rate, and for the later runs
// their ratio, its interval and its judgement, then a line that says how
// the judgement was made. labels names the runs (their files).
std::string comparisonTable(const std::vector<ComparedTest>& compared,
                            const std::vector<std::string>& labels, double thresholdPercent,
                            const ResultsTexts& texts);

}  // namespace galo

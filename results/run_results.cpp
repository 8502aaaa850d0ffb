/*
 * Turns the state a battery leaves behind into results that stand on their own, and condenses
 * repetitions into one summary per test. collectRepetition copies the measurements through
 * resultOf, so it has to be called before the next battery changes the state. describeRun adds the
 * settings, and summarise later groups the repetitions by slot and uses spreadOf for their rates.
 */
#include "results/run_results.h"

#include <algorithm>
#include <cmath>

#include "engine/battery.h"
#include "engine/snapped_percent.h"
#include "results/ratio_interval.h"

namespace galo {

const char* scoringModeName(ScoringMode scoringMode) {
  switch (scoringMode) {
    case ScoringMode::Detailed:
      return "detailed";
    case ScoringMode::Scaled:
      return "scaled";
    // Normal shares the final return, so a value outside the enumeration also reads as normal.
    case ScoringMode::Normal:
      break;
  }
  return "normal";
}

namespace {

// The mode a test was measured in, as result files name it. A slot that
// was never measured keeps the battery's own mode for it.
std::string modeName(const BenchmarkState& s, const Measurement& m, std::string usual) {
  if (m.seconds <= 0) return usual;
  // The screen recorded with the measurement decides, not the mode the battery planned, so a test
  // that ran on another screen is named after the one it used.
  switch (m.screen) {
    case ScreenMode::Gfx320x200x256:
      return s.ModeNames[1];
    case ScreenMode::Gfx640x480x16:
      return s.ModeNames[2];
    case ScreenMode::TextMode:
      break;
  }
  return "text";
}

TestResult resultOf(const BenchmarkState& s, int16_t slot, std::string mode) {
  TestResult r;
  r.slot = slot;
  r.test = testOfSlot(slot);
  r.name = s.TestNames[static_cast<std::size_t>(r.test)];
  const Measurement& m = s.Measured[static_cast<std::size_t>(slot)];
  r.mode = modeName(s, m, std::move(mode));
  r.disturbed = m.disturbed;
  r.elements = m.elements;
  r.seconds = m.seconds;
  r.rate = m.rate();
  r.classicScore = s.ResultTable[static_cast<std::size_t>(slot)];
  // The reference machine is read at this moment; choosing another one afterwards does not change
  // the percentage already stored.
  r.referenceValue = s.ReferenceTable[static_cast<std::size_t>(s.referenceMachine)]
                                     [static_cast<std::size_t>(slot)];
  r.percent = wholeSnappedPercent(r.classicScore, r.referenceValue, s.scoringMode);
  return r;
}

}  // namespace

Repetition collectRepetition(const BenchmarkState& state, BatteryKind battery) {
  Repetition repetition;
  if (battery == BatteryKind::Full) {
    for (const BatteryStep& step : kFullBattery) {
      repetition.tests.push_back(
          resultOf(state, step.slot(), state.ModeNames[modeNameIndexOf(step.videoMode)]));
    }
  } else {
    repetition.tests.push_back(resultOf(state, kCpuSlot, "text"));
  }
  return repetition;
}

// Call this once the reference machine is settled: a full battery may choose it, which is why
// runBatch waits for the first battery to finish. Repetitions, date, label and environment keep
// their defaults.
RunResults describeRun(const Session& session, BatteryKind battery) {
  const BenchmarkState& s = session.state;
  RunResults run;
  run.version = s.versionText;
  run.edition = session.edition.language == Language::Spanish ? "es" : "en";
  run.testSeconds = s.testSeconds;
  run.scoringMode = s.scoringMode;
  run.referenceMachine = s.referenceMachine;
  run.referenceName = s.MachineNames[static_cast<std::size_t>(s.referenceMachine)];
  run.battery = battery;
  return run;
}

// Takes its own copy because it sorts the values. An empty list gives all zeros.
Spread spreadOf(std::vector<double> values) {
  Spread spread;
  spread.count = values.size();
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  spread.median = medianOf(values);
  spread.minimum = values.front();
  spread.maximum = values.back();
  // A single value would make n - 1 zero. For 90, 100 and 110 the mean is 100 and the squares add
  // up to 200, so the deviation is the root of 200 / 2, which is 10, and the variation 10 %.
  if (n > 1) {
    double mean = 0;
    for (double v : values) mean += v;
    mean /= static_cast<double>(n);
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(n - 1));
    spread.variationPercent = mean > 0 ? deviation / mean * 100 : 0;
  }
  return spread;
}

std::vector<TestSummary> summarise(const RunResults& results) {
  std::vector<TestSummary> summaries;
  if (results.repetitions.empty()) return summaries;
  // The first repetition sets the list: a slot found only in a later one gets no summary. Each
  // group holds at least the first repetition's own result, so it is not empty when indexed below.
  for (const TestResult& first : results.repetitions.front().tests) {
    std::vector<const TestResult*> runs;
    for (const Repetition& repetition : results.repetitions) {
      for (const TestResult& t : repetition.tests) {
        if (t.slot == first.slot) runs.push_back(&t);
      }
    }
    TestSummary summary;
    std::vector<double> rates;
    for (const TestResult* t : runs) rates.push_back(t->rate);
    summary.disturbed = static_cast<std::size_t>(
        std::count_if(runs.begin(), runs.end(), [](const TestResult* t) { return t->disturbed; }));
    summary.slot = first.slot;
    summary.name = first.name;
    summary.mode = first.mode;
    summary.rate = spreadOf(rates);
    std::sort(runs.begin(), runs.end(),
              [](const TestResult* a, const TestResult* b) { return a->rate < b->rate; });
    // Of four repetitions this takes index 1, the second slowest; of five, index 2. Score and
    // percentage thus come from one real repetition and belong together.
    const TestResult* median = runs[(runs.size() - 1) / 2];
    summary.classicScore = median->classicScore;
    summary.percent = median->percent;
    summaries.push_back(summary);
  }
  return summaries;
}

}  // namespace galo

#pragma once
// The results of one or more batteries as a script can keep them: per test
// and repetition the element count, the seconds the loop really ran and
// the rate between them, beside the classic score and its percentage.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/session.h"
#include "platform/system_facts.h"

namespace galo {

struct TestResult {
  int16_t slot = 0;  // 1-9, 11-19, 20: the test and its mode together
  int16_t test = 0;  // 1-10
  std::string name;  // as TestNames holds it
  std::string mode;  // a mode name, or "text" for the CPU test without graphics
  double elements = 0;
  double seconds = 0;
  double rate = 0;  // elements / seconds
  double classicScore = 0;
  double referenceValue = 0;
  double percent = 0;  // wholeSnappedPercent, as the chart and the report show it
  // Stopped and continued, or starved of the processor, while it ran: its
  // rate is no measure of the machine.
  bool disturbed = false;
  bool operator==(const TestResult&) const = default;
};

struct Repetition {
  std::vector<TestResult> tests;
  bool operator==(const Repetition&) const = default;
};

enum class BatteryKind : int16_t { Full, CpuOnly };

struct RunResults {
  std::string version;  // versionText
  std::string edition;  // "es" or "en"
  std::string date;     // ISO 8601, UTC: when the run started
  std::string label;    // --label, or empty
  SystemFacts environment;
  double testSeconds = 0;
  ScoringMode scoringMode = ScoringMode::Normal;
  int16_t referenceMachine = 0;
  std::string referenceName;
  BatteryKind battery = BatteryKind::Full;
  std::vector<Repetition> repetitions;
  // A batch run stopped by a signal before its last battery: the
  // repetitions are the batteries it finished.
  bool interrupted = false;
};

// The scoring mode as result files name it: "normal", "detailed", "scaled".
const char* scoringModeName(ScoringMode scoringMode);

// One repetition from the state as the battery left it, compared with the
// state's reference machine. A full battery lists slots 1-9 and 11-19 in
// the order they ran, then the CPU test; a CPU-only one the CPU test alone.
Repetition collectRepetition(const BenchmarkState& state, BatteryKind battery);

// The settings and labels of a run, from the state and the edition; the
// environment and date are the caller's.
RunResults describeRun(const Session& session, BatteryKind battery);

// The spread of one test's rates over the repetitions.
struct Spread {
  std::size_t count = 0;
  double median = 0;
  double minimum = 0;
  double maximum = 0;
  double variationPercent = 0;  // sample standard deviation / mean, 0 for one value
};
Spread spreadOf(std::vector<double> values);

// Above this coefficient of variation a test's rate is not to be trusted.
inline constexpr double kNoisyVariationPercent = 3.0;

struct TestSummary {
  int16_t slot = 0;
  std::string name;
  std::string mode;
  Spread rate;
  // The median repetition's classic score and percentage: the repetition
  // whose rate is the lower median.
  double classicScore = 0;
  double percent = 0;
  std::size_t disturbed = 0;  // repetitions that were disturbed
};

// Per test, in the order of the first repetition.
std::vector<TestSummary> summarise(const RunResults& results);

}  // namespace galo

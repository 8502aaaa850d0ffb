/*
 * Checks how a ratio interval becomes a verdict. The first test hands ready-made intervals to
 * judge, so the decision rules are tested apart from any resampling. The others build runs with a
 * fixed noise pattern, pass them through the JSON format and let compareRuns work out ratio,
 * interval and verdict. No random numbers are drawn here, so the synthetic rates are the same on
 * every execution.
 */
#include "results/run_comparison.h"

#include <gtest/gtest.h>

#include "results/result_json.h"

namespace galo {
namespace {

TEST(RunComparison, AVerdictNeedsASureChangeOverTheThresholdAndThreeRepetitions) {
  struct Case {
    const char* what;
    RatioInterval interval;
    std::size_t first, other;
    double thresholdPercent;
    Change change;
  };
  // A verdict of faster or slower needs three things together: at least three repetitions on both
  // sides, an interval that leaves out 1, and a ratio further from 1 than the threshold. A ratio
  // of 1.015 is a change of 1.5 %, so it fails a threshold of 2 but passes one of 0. Too few
  // repetitions wins over an otherwise clear interval such as 1.4 to 1.6.
  const Case cases[] = {
      {"sure and large", {true, 1.10, 1.05, 1.15}, 3, 3, 2, Change::Faster},
      {"sure and large, slower", {true, 0.90, 0.85, 0.95}, 10, 3, 2, Change::Slower},
      {"interval holds 1", {true, 1.10, 0.99, 1.20}, 3, 3, 2, Change::WithinNoise},
      {"sure but small", {true, 1.015, 1.01, 1.02}, 10, 10, 2, Change::WithinNoise},
      {"sure, small, no threshold", {true, 1.015, 1.01, 1.02}, 10, 10, 0, Change::Faster},
      {"two repetitions in the first", {true, 1.5, 1.4, 1.6}, 2, 10, 2, Change::TooFewRepetitions},
      {"one in the other", {true, 1.5, 1.5, 1.5}, 10, 1, 2, Change::TooFewRepetitions},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judge(c.interval, c.first, c.other, c.thresholdPercent), c.change) << c.what;
  }
}

// A run of the CPU test and one graphics test whose rates follow a fixed
// pattern of noise (about 1 % either way) around centre; offset turns the
// pattern, so that two runs of the same centre differ in every repetition.
RunResults syntheticRun(double centre, int repetitions, int offset) {
  static constexpr double kNoise[] = {0.000,  0.008, -0.006, 0.011, -0.010, 0.004, -0.003, 0.009,
                                      -0.008, 0.002, -0.001, 0.006, -0.011, 0.005, -0.004};
  constexpr int kPattern = sizeof kNoise / sizeof kNoise[0];
  RunResults r;
  r.version = "v1.3.0";
  r.edition = "en";
  r.date = "2024-05-01T12:00:00Z";
  r.testSeconds = 1;
  r.referenceMachine = 3;
  r.referenceName = "486DX33,ISA-TRIDENT";
  for (int i = 0; i < repetitions; ++i) {
    Repetition repetition;
    for (const int16_t slot : {int16_t{4}, int16_t{20}}) {
      TestResult t;
      t.slot = slot;
      t.test = slot == 20 ? 10 : slot;
      t.name = slot == 20 ? "CPU Speed test" : "Rectangles";
      t.mode = slot == 20 ? "640x480x16" : "320x200x256";
      t.seconds = 1;
      // The step of 7 shares no factor with the pattern's 15 entries, so 15 repetitions use each
      // entry once. With offset 0 the first three are 0.000, 0.009 and -0.004; with offset 5 they
      // are 0.004, -0.011 and -0.010.
      t.rate = centre * (slot == 20 ? 3 : 1) * (1 + kNoise[(i * 7 + offset) % kPattern]);
      // One second per test makes the element count equal to the rate.
      t.elements = t.rate;
      repetition.tests.push_back(t);
    }
    r.repetitions.push_back(repetition);
  }
  // Through the file format, as --compare reads them.
  return resultsFromJson(resultsToJson(r), englishEdition().results.resultFile);
}

TEST(RunComparison, SyntheticRunsGetTheVerdictTheirShiftDeserves) {
  struct Case {
    int repetitions;
    double shift;
    Change change;
  };
  const Case cases[] = {
      {2, 1.00, Change::TooFewRepetitions},
      {2, 1.20, Change::TooFewRepetitions},
      {3, 1.00, Change::WithinNoise},
      {3, 1.01, Change::WithinNoise},
      {3, 1.05, Change::Faster},
      {3, 1.20, Change::Faster},
      {3, 0.80, Change::Slower},
      {10, 1.00, Change::WithinNoise},
      {10, 1.01, Change::WithinNoise},
      {10, 0.99, Change::WithinNoise},
      {10, 1.05, Change::Faster},
      {10, 0.95, Change::Slower},
      {10, 1.20, Change::Faster},
      {10, 0.80, Change::Slower},
  };
  for (const Case& c : cases) {
    const RunResults base = syntheticRun(1000, c.repetitions, 0);
    const RunResults other = syntheticRun(1000 * c.shift, c.repetitions, 5);
    const std::vector<ComparedTest> compared = compareRuns({base, other});
    ASSERT_EQ(compared.size(), 2u);
    for (const ComparedTest& t : compared) {
      // The first run is the base of the comparison and gets this marker instead of a verdict.
      EXPECT_EQ(t.changes[0], Change::First);
      EXPECT_EQ(t.changes[1], c.change)
          << c.repetitions << " repetitions, shift " << c.shift << ", slot " << t.slot;
      // The noise shifts the medians a little: with three repetitions they are 1000 and 990 times
      // the shift, so a shift of 1.20 gives 1.188, still within 0.02.
      EXPECT_NEAR(t.ratios[1], c.shift, 0.02);
      if (c.change != Change::TooFewRepetitions) {
        EXPECT_LE(t.ratioLows[1], t.ratios[1]);
        EXPECT_GE(t.ratioHighs[1], t.ratios[1]);
      }
    }
  }
}

TEST(RunComparison, TheThresholdDecidesWhatIsLargeEnough) {
  const RunResults base = syntheticRun(1000, 10, 0);
  const RunResults other = syntheticRun(1050, 10, 5);
  // The medians of the ten rates are 1002 and 1050.525, a ratio of about 1.048. That is over
  // thresholds of 2 and 4 % but under 6 %, although the noise-free change is 5 %.
  for (const auto& [threshold, change] :
       {std::pair{2.0, Change::Faster}, {4.0, Change::Faster}, {6.0, Change::WithinNoise}}) {
    EXPECT_EQ(compareRuns({base, other}, threshold)[0].changes[1], change) << threshold;
  }
}

}  // namespace
}  // namespace galo

/*
 * Feeds three runs of different lengths to compareRuns and checks the low, high and median rate
 * kept for each test and run, including a run that lacks one of the tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "results/run_comparison.h"

namespace galo {
namespace {

RunResults runWithRates(const std::vector<double>& cpuRates, bool withLines) {
  RunResults r;
  for (const double rate : cpuRates) {
    Repetition repetition;
    // A run built without the line test makes the missing-test case; otherwise its rate is a
    // constant 10, so low and high agree.
    if (withLines)
      repetition.tests.push_back(
          {.slot = 2, .test = 2, .name = "Draw lines", .mode = "320x200x256", .rate = 10});
    repetition.tests.push_back(
        {.slot = 20, .test = 10, .name = "CPU Speed test", .mode = "text", .rate = rate});
    r.repetitions.push_back(repetition);
  }
  return r;
}

TEST(ComparedSpread, EachRunKeepsItsLowestAndHighestRate) {
  const std::vector<ComparedTest> compared = compareRuns(
      {runWithRates({30, 10, 20}, true), runWithRates({40}, false), runWithRates({25, 35}, true)});
  ASSERT_EQ(compared.size(), 2u);
  const ComparedTest& cpu = compared[1];
  ASSERT_EQ(cpu.slot, 20);
  EXPECT_EQ(cpu.lows, (std::vector<double>{10, 40, 25}));
  EXPECT_EQ(cpu.highs, (std::vector<double>{30, 40, 35}));
  // These are medians: 10, 20, 30 gives 20, and the even pair 25, 35 gives the mean, 30.
  EXPECT_EQ(cpu.rates, (std::vector<double>{20, 40, 30}));
  // The second run has no line test: nothing to spread.
  const ComparedTest& lines = compared[0];
  EXPECT_EQ(lines.lows, (std::vector<double>{10, 0, 10}));
  EXPECT_EQ(lines.highs, (std::vector<double>{10, 0, 10}));
}

}  // namespace
}  // namespace galo

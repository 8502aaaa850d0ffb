#include "results/ratio_interval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace galo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RatioInterval, NoRatioWithoutUsableSides) {
  struct Case {
    const char* what;
    std::vector<double> base, other;
  };
  const Case cases[] = {
      {"empty base", {}, {1, 2}},
      {"empty other", {1, 2}, {}},
      {"base median zero", {0, 0, 5}, {1, 2, 3}},
      {"not a number", {1, kNaN, 3}, {1, 2, 3}},
      {"infinite", {1, 2, 3}, {1, kInf}},
      {"negative", {1, 2, 3}, {-1, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ratioOfMediansInterval(c.base, c.other).defined) << c.what;
  }
}

// With three repetitions a resample's median is one of the three values,
// and the smallest comes up in 7 of 27 resamples: both 2.5 % ends are then
// exactly the extreme ratios, which makes the interval checkable by hand.
TEST(RatioInterval, KnownIntervals) {
  struct Case {
    const char* what;
    std::vector<double> base, other;
    double ratio, low, high;
  };
  const Case cases[] = {
      {"no spread", {10, 10, 10}, {10, 10, 10}, 1, 1, 1},
      {"one value a side", {10}, {12}, 1.2, 1.2, 1.2},
      {"same three values", {9, 10, 11}, {11, 9, 10}, 1, 9.0 / 11, 11.0 / 9},
      {"twenty percent faster", {99, 100, 101}, {121, 119, 120}, 1.2, 119.0 / 101, 121.0 / 99},
      {"only the other varies", {10, 10, 10}, {9, 10, 11}, 1, 0.9, 1.1},
  };
  for (const Case& c : cases) {
    const RatioInterval r = ratioOfMediansInterval(c.base, c.other);
    ASSERT_TRUE(r.defined) << c.what;
    EXPECT_DOUBLE_EQ(r.ratio, c.ratio) << c.what;
    EXPECT_DOUBLE_EQ(r.low, c.low) << c.what;
    EXPECT_DOUBLE_EQ(r.high, c.high) << c.what;
  }
}

TEST(RatioInterval, SameNumbersSameIntervalInAnyOrderAndUnit) {
  const std::vector<double> base = {101.5, 99.2, 100.1, 98.7, 100.9, 102.3, 99.8};
  const std::vector<double> other = {104.1, 103.2, 106.0, 101.9, 105.5, 104.4};
  const RatioInterval first = ratioOfMediansInterval(base, other);
  std::vector<double> b = base, o = other;
  std::reverse(b.begin(), b.end());
  std::rotate(o.begin(), o.begin() + 2, o.end());
  const RatioInterval again = ratioOfMediansInterval(b, o);
  EXPECT_EQ(first.ratio, again.ratio);
  EXPECT_EQ(first.low, again.low);
  EXPECT_EQ(first.high, again.high);
  EXPECT_LT(first.low, first.ratio);
  EXPECT_GT(first.high, first.ratio);

  // Rates in other units (per millisecond, say) are the same comparison.
  for (double& v : b) v *= 1e-3;
  for (double& v : o) v *= 1e-3;
  const RatioInterval scaled = ratioOfMediansInterval(b, o);
  EXPECT_DOUBLE_EQ(scaled.low, first.low);
  EXPECT_DOUBLE_EQ(scaled.high, first.high);
}

TEST(RatioInterval, HigherConfidenceWidensTheInterval) {
  const std::vector<double> base = {100, 97, 103, 99, 101, 98, 102, 100, 96, 104};
  const std::vector<double> other = {101, 99, 105, 98, 103, 100, 102, 97, 104, 101};
  double lastLow = kInf, lastHigh = 0;
  for (double confidence : {0.5, 0.8, 0.95, 0.99}) {
    const RatioInterval r = ratioOfMediansInterval(base, other, {.confidence = confidence});
    EXPECT_LE(r.low, lastLow) << confidence;
    EXPECT_GE(r.high, lastHigh) << confidence;
    lastLow = r.low;
    lastHigh = r.high;
  }
  EXPECT_LT(lastLow, ratioOfMediansInterval(base, other, {.confidence = 0.5}).low);
}

TEST(RatioInterval, ZeroInTheBaseLeavesTheUpperEndOpen) {
  const RatioInterval r = ratioOfMediansInterval({0, 10, 10}, {10, 10, 10});
  ASSERT_TRUE(r.defined);
  EXPECT_DOUBLE_EQ(r.ratio, 1);
  EXPECT_EQ(r.high, kInf);
}

// Repetitions with 1 % noise (uniform, so its deviation is known), drawn
// from a generator whose output the standard fixes.
std::vector<double> noisyRates(std::mt19937& random, int count, double centre) {
  std::vector<double> rates;
  for (int i = 0; i < count; ++i) {
    const double u = static_cast<double>(random()) / 4294967296.0;  // [0, 1)
    rates.push_back(centre * (1 + 0.01 * std::sqrt(3.0) * (2 * u - 1)));
  }
  return rates;
}

// Over many pairs of synthetic runs the interval holds the true ratio about
// as often as it claims to, and a real change clearly larger than the noise
// is never taken for no change.
TEST(RatioInterval, CoversTheTrueRatioAndSeesRealChanges) {
  struct Case {
    int repetitions;
    double shift;
    double atLeastCovering;  // share of intervals holding the true ratio
    double atLeastExcludingOne;
  };
  const Case cases[] = {
      // Three values a side give the two ranges' extremes as the interval,
      // and two ranges of three from one distribution miss each other once
      // in ten: the interval alone is too bold there, hence the threshold.
      {3, 1.00, 0.80, 0.0},  {3, 1.20, 0.80, 1.0},  {10, 1.00, 0.88, 0.0},
      {10, 1.05, 0.88, 1.0}, {10, 1.20, 0.88, 1.0}, {25, 1.02, 0.88, 0.9},
  };
  std::mt19937 random(12345);
  constexpr int kTrials = 100;
  // Fewer resamples than the default keep the many trials quick; the ends
  // move by a small fraction of the interval's width.
  const BootstrapSettings settings{.resamples = 2000};
  for (const Case& c : cases) {
    int covering = 0, excludingOne = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
      const auto base = noisyRates(random, c.repetitions, 1000);
      const auto other = noisyRates(random, c.repetitions, 1000 * c.shift);
      const RatioInterval r = ratioOfMediansInterval(base, other, settings);
      if (r.low <= c.shift && c.shift <= r.high) ++covering;
      if (r.low > 1 || r.high < 1) ++excludingOne;
    }
    EXPECT_GE(covering, c.atLeastCovering * kTrials)
        << c.repetitions << " repetitions, shift " << c.shift;
    EXPECT_GE(excludingOne, c.atLeastExcludingOne * kTrials)
        << c.repetitions << " repetitions, shift " << c.shift;
  }
}

}  // namespace
}  // namespace galo

// The percentage as the verdict, the test chart, the report and the result
// files show it.
#include "engine/snapped_percent.h"

#include <gtest/gtest.h>

namespace galo {
namespace {

struct PercentCase {
  double result;
  double reference;
  ScoringMode mode;
  double shown;
};

TEST(SnappedPercent, SnapsToOneHundredOnlyWithinTenInNormalScoring) {
  const PercentCase cases[] = {
      {95, 100, ScoringMode::Normal, 100},
      {107, 100, ScoringMode::Normal, 100},
      {93.4, 100, ScoringMode::Normal, 100},
      {90.1, 100, ScoringMode::Normal, 100},
      {100, 100, ScoringMode::Normal, 100},
      {90, 100, ScoringMode::Normal, 90},    // exactly 10 away: kept
      {110, 100, ScoringMode::Normal, 110},  // likewise above
      {87, 100, ScoringMode::Normal, 87},
      {0, 445, ScoringMode::Normal, 0},
      {250.7, 100, ScoringMode::Normal, 250.7},
      {95, 100, ScoringMode::Detailed, 95},
      {95, 100, ScoringMode::Scaled, 95},
      {105, 100, ScoringMode::Scaled, 105},
  };
  for (const PercentCase& c : cases) {
    EXPECT_DOUBLE_EQ(snappedPercent(c.result, c.reference, c.mode), c.shown)
        << c.result << " / " << c.reference << " in scoring " << static_cast<int>(c.mode);
  }
}

// The result is divided before it is multiplied, as every screen has it:
// 1 / 3 * 100 is not 100 / 3 to the last bit.
TEST(SnappedPercent, DividesFirst) {
  EXPECT_EQ(snappedPercent(1, 3, ScoringMode::Detailed), 1.0 / 3.0 * 100);
  EXPECT_EQ(snappedPercent(512, 445, ScoringMode::Normal), 512.0 / 445.0 * 100);
}

// What a bar is labelled with and a result file keeps.
TEST(SnappedPercent, WholeIsRoundedDownAndZeroWithoutAReference) {
  EXPECT_EQ(wholeSnappedPercent(95, 100, ScoringMode::Normal), 100);   // snapped in normal scoring
  EXPECT_EQ(wholeSnappedPercent(95, 100, ScoringMode::Detailed), 95);  // not in detailed scoring
  EXPECT_EQ(wholeSnappedPercent(90, 100, ScoringMode::Normal), 90);    // exactly 10 off stays
  EXPECT_EQ(wholeSnappedPercent(1509, 10, ScoringMode::Normal), 15090);
  EXPECT_EQ(wholeSnappedPercent(1, 3, ScoringMode::Normal), 33);  // rounded down
  EXPECT_EQ(wholeSnappedPercent(1, 0, ScoringMode::Normal), 0);
  EXPECT_EQ(wholeSnappedPercent(1, -5, ScoringMode::Scaled), 0);
}

}  // namespace
}  // namespace galo

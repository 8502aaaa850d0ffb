// The percentage as the verdict, the test chart and the report show it.
#include "engine/percent_shown.h"

#include <gtest/gtest.h>

namespace galo {
namespace {

struct PercentCase {
  double result;
  double reference;
  ScoringMode mode;
  double shown;
};

TEST(PercentAsShown, SnapsToOneHundredOnlyWithinTenInNormalScoring) {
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
    EXPECT_DOUBLE_EQ(percentAsShown(c.result, c.reference, c.mode), c.shown)
        << c.result << " / " << c.reference << " in scoring " << static_cast<int>(c.mode);
  }
}

// The result is divided before it is multiplied, as every screen has it:
// 1 / 3 * 100 is not 100 / 3 to the last bit.
TEST(PercentAsShown, DividesFirst) {
  EXPECT_EQ(percentAsShown(1, 3, ScoringMode::Detailed), 1.0 / 3.0 * 100);
  EXPECT_EQ(percentAsShown(512, 445, ScoringMode::Normal), 512.0 / 445.0 * 100);
}

}  // namespace
}  // namespace galo

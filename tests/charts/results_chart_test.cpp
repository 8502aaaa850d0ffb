#include "charts/results_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "charts/vector_font.h"
#include "support/pixel_search.h"
#include "support/scripted_key_source.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::chartOptions;
using testkit::leftmost;
using testkit::rightmost;
using testkit::TestMachine;

// Where one bar of a pair must stand: the right edges of its outline and
// its fill, and the x of its label.
struct BarPlace {
  int outlineRight;
  int fillRight;
  int labelX;
};

void expectBar(const Display& d, int y, int outline, int fill, BarPlace place) {
  EXPECT_EQ(d.pixel(12, y), outline);
  EXPECT_EQ(rightmost(d, outline, y, y, 12, 627), place.outlineRight);
  EXPECT_EQ(rightmost(d, outline, y + 10, y + 10, 12, 627), place.outlineRight);
  EXPECT_EQ(d.pixel(place.outlineRight + 1, y), 7) << "the field goes on after the bar";
  EXPECT_EQ(leftmost(d, fill, y + 1, y + 9, 12, 627), 13);
  EXPECT_EQ(rightmost(d, fill, y + 1, y + 9, 12, 627), place.fillRight);
  EXPECT_EQ(leftmost(d, 0, y, y + 10, 12, 627), place.labelX) << "the label's first pixel";
}

TEST(DrawBarPair, BarLengthsAndLabelsFollowTheScale) {
  struct Case {
    double percent;
    double scale;
    BarPlace reference;
    BarPlace thisMachine;
  };
  const BarPlace full{591, 590, 595};  // L = 579
  const Case cases[] = {
      {100, 100, full, full},
      {95, 100, full, {568, 567, 572}},              // L = 556.25
      {0, 100, full, {14, 13, 18}},                  // L = 2, the shortest bar
      {100, 200, {284, 282, 288}, {284, 282, 288}},  // L = 271.5: halves go to even
      {250.7, 250, {222, 221, 226}, full},           // cut so that the label ends the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.percent << " % at scale " << c.scale);
    TestMachine w{chartOptions()};
    BenchmarkState& s = w.state;
    Display& d = w.pc.display;
    d.setScreenMode(ScreenMode::Gfx640x480x16);
    s.scoringMode = ScoringMode::Detailed;
    s.chartScale = c.scale;
    const double reference = s.ReferenceTable[3][4];
    std::string label = "Draw blocks";
    drawBarPair(w.session, 147, label, 4, reference * c.percent / 100, false);
    expectBar(d, 147, 1, 9, c.reference);
    expectBar(d, 159, 4, 12, c.thisMachine);
    EXPECT_LE(rightmost(d, 0, 147, 169, 12, 627).value_or(0), 626)
        << "no label reaches past x = 626";
    // The name in white on a blue box above the field, left in capitals.
    EXPECT_EQ(label, "DRAW BLOCKS");
    EXPECT_EQ(d.pixel(12, 145), 1);
    EXPECT_EQ(d.pixel(100, 145), 1);
    EXPECT_EQ(leftmost(d, 15, 138, 144), 13);
  }
}

TEST(DrawBarPair, NormalScoringShowsTheTenPercentBandAsEqual) {
  struct Case {
    double percent;
    int16_t scoringMode;
    int labelX;
  };
  const Case cases[] = {
      {95, 0, 595},    {105, 0, 595}, {95, 1, 572}, {95, 2, 572},
      {90, 0, 542},    {110, 0, 595},  // exactly 10 away: unchanged (110 is cut at the end)
      {150.9, 1, 595},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.percent << " % in scoring " << c.scoringMode);
    TestMachine w{chartOptions()};
    BenchmarkState& s = w.state;
    Display& d = w.pc.display;
    d.setScreenMode(ScreenMode::Gfx640x480x16);
    s.scoringMode = static_cast<ScoringMode>(c.scoringMode);
    s.chartScale = 100;
    std::string label = "x";
    drawBarPair(w.session, 27, label, 1, s.ReferenceTable[3][1] * c.percent / 100, true);
    EXPECT_EQ(leftmost(d, 0, 39, 49, 12, 627), c.labelX);
    EXPECT_EQ(label, "x") << "with labelsDrawn the name is not drawn";
  }
}

TEST(DrawBarPair, LabelRoundsThePercentageDownButTheBarDoesNot) {
  TestMachine w{chartOptions()};
  Display& d = w.pc.display;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  w.state.scoringMode = ScoringMode::Detailed;
  w.state.chartScale = 200;
  std::string label;
  drawBarPair(w.session, 27, label, 1, w.state.ReferenceTable[3][1] * 1.509, true);
  // 615 * 150.9 / 200 - 36 = 428.0175: the bar ends at 440, the label at 444.
  EXPECT_EQ(rightmost(d, 4, 39, 39, 12, 627), 440);
  ASSERT_EQ(leftmost(d, 0, 39, 49, 12, 627), 444);

  // The label reads "150." (150%): the same pixels as that text drawn alone.
  TestMachine alone{chartOptions()};
  Display& a = alone.pc.display;
  a.setScreenMode(ScreenMode::Gfx640x480x16);
  std::string text = "150.";
  drawVectorText(alone.session, 444, 47, 15, kNoBackground, text);
  for (int y = 39; y <= 49; ++y) {
    for (int x = 444; x < 480; ++x) {
      ASSERT_EQ(d.pixel(x, y) == 0, a.pixel(x, y) == 15) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace galo

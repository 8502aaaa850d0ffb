#include <gtest/gtest.h>

#include "charts/results_chart.h"
#include "platform/pc_colour.h"
#include "support/pixel_search.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::chartOptions;
using testkit::leftmost;
using testkit::rightmost;
using testkit::TestMachine;

struct EditionCase {
  const char* name;
  const Edition& (*edition)();
  int firstKeyLineX;  // where the leading blanks put the first letter
  std::size_t keyLineLengths[4];
};

class TestChartScreen : public ::testing::TestWithParam<EditionCase> {};

TEST_P(TestChartScreen, FrameTextsAndLinesWhereTheyBelong) {
  const EditionCase& c = GetParam();
  TestMachine w{chartOptions(c.edition())};
  const Display& d = w.pc.display;
  int modeAfterV = -1;
  int machineAfterM = -1;
  w.keys.type("V");
  w.keys.type("M",
              [&] { modeAfterV = leftmost(d, PcColour::Yellow, 439, 445, 350, 622).value_or(-1); });
  w.keys.type("\x1b", [&] {
    machineAfterM = leftmost(d, PcColour::Yellow, 451, 457, 350, 622).value_or(-1);
  });
  showTestChart(w.session);

  // The frame, the inner area and the two panels.
  EXPECT_EQ(d.pixel(1, 1), 15);
  EXPECT_EQ(d.pixel(639, 479), 8);
  EXPECT_EQ(d.pixel(6, 12), 8);
  EXPECT_EQ(d.pixel(634, 474), 15);
  EXPECT_EQ(d.pixel(12, 416), 8);
  EXPECT_EQ(d.pixel(627, 468), 15);
  EXPECT_EQ(d.pixel(350, 421), 8);
  EXPECT_EQ(d.pixel(622, 463), 15);
  EXPECT_EQ(d.pixel(620, 461), PcColour::Blue);
  // The banner in blue, 73 cells from x = 25.
  EXPECT_EQ(leftmost(d, PcColour::Blue, 3, 9), 25);
  EXPECT_EQ(rightmost(d, PcColour::Blue, 3, 9), 25 + 8 * 73 - 2);
  // The key panel's title on red, then the key lines in blue.
  EXPECT_EQ(d.pixel(16, 429), PcColour::Red);
  EXPECT_EQ(leftmost(d, PcColour::Blue, 422, 428, 60, 349), c.firstKeyLineX);
  for (int line = 1; line < 4; ++line) {
    EXPECT_EQ(leftmost(d, PcColour::Blue, 422 + 12 * line, 428 + 12 * line, 14, 349), 17) << line;
  }
  // The configuration panel: the title on red, the labels in white.
  EXPECT_EQ(d.pixel(354, 434), PcColour::Red);
  EXPECT_EQ(leftmost(d, PcColour::White, 439, 445, 350, 622), 355);
  EXPECT_EQ(leftmost(d, PcColour::White, 451, 457, 350, 622), 355);
  // The names right-aligned in yellow; the last one ends the 33 cells.
  EXPECT_EQ(modeAfterV, 355 + 8 * 23) << "640x480x16 after V";
  EXPECT_EQ(machineAfterM, 355 + 8 * 18) << "486DX50,ISA-OAK after M";
  EXPECT_EQ(rightmost(d, PcColour::Yellow, 439, 457, 350, 622), 355 + 8 * 32 + 6);
  // The test names on blue, above their fields.
  for (int t = 1; t <= 10; ++t) {
    const int top = 40 * t - 13;
    EXPECT_EQ(d.pixel(12, top - 2), PcColour::Blue) << t;
    EXPECT_EQ(leftmost(d, PcColour::White, top - 9, top - 3, 10, 300), 13) << t;
  }

  const ChartTexts& texts = c.edition().charts;
  EXPECT_EQ(texts.banner.size(), 73U);
  for (const char ch : texts.banner) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << "in capitals";
  for (int line = 0; line < 4; ++line) {
    EXPECT_EQ(texts.keyLines[line].size(), c.keyLineLengths[line]) << line;
  }
}

TEST_P(TestChartScreen, OpensOnTheFirstModeWithTheStoredMachine) {
  TestMachine w{chartOptions(GetParam().edition())};
  const Display& d = w.pc.display;
  w.state.modeOffset = 10;
  w.state.referenceMachine = 3;
  w.keys.type("\x1b");
  showTestChart(w.session);
  // 320x200x256 and 486DX33,ISA-TRIDENT, right-aligned.
  EXPECT_EQ(leftmost(d, PcColour::Yellow, 439, 445, 350, 622), 355 + 8 * 22);
  EXPECT_EQ(leftmost(d, PcColour::Yellow, 451, 457, 350, 622), 355 + 8 * 14);
  EXPECT_EQ(w.state.TestNames[1], "DRAW CIRCLES");
  EXPECT_EQ(w.state.MachineNames[3], "486DX33,ISA-TRIDENT") << "only test names change";
  EXPECT_EQ(w.state.ModeNames[1], "320x200x256");
}

INSTANTIATE_TEST_SUITE_P(
    Editions, TestChartScreen,
    ::testing::Values(EditionCase{"English", englishEdition, 201, {39, 37, 40, 32}},
                      EditionCase{"Spanish", spanishEdition, 233, {41, 41, 38, 36}}),
    [](const ::testing::TestParamInfo<EditionCase>& caseInfo) { return caseInfo.param.name; });

}  // namespace
}  // namespace galo

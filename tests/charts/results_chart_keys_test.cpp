/*
 * Drives the results chart through its keyboard commands and checks the state and reports it
 * leaves behind, not its pixels. A test prepares the state, types a script of keys ending in Esc
 * and calls showTestChart, which returns once it has read the Esc; the scale, mode offset and
 * reference machine then show where the keys led. Some state outlives the chart: the capitalised
 * test names, the chosen machine and the report name carry over to the next opening, so the order
 * of openings matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "charts/results_chart.h"
#include "platform/platform_failure.h"
#include "support/scripted_key_source.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::chartOptions;
using testkit::TestMachine;

// Cannot be mistaken for a real expected scale, because those do not go below 100.
constexpr double kFresh = -1;  // expect the scale computed afresh for the final state

// The largest percentage of each mode (slot 1 and slot 12 against machine
// 3); every other test scores 0.
void setPercentages(BenchmarkState& s, double firstMode, double secondMode) {
  // Clearing the table first leaves the two slots below as the only scores. The percentages hold
  // against reference machine 3 alone, as each result is a share of that machine's figure: 300.5
  // stores 3.005 times the reference.
  s.ResultTable = {};
  s.ResultTable[1] = s.ReferenceTable[3][1] * firstMode / 100;
  // Slot 12 is test 2 of the second mode, whose slots start after an offset of 10.
  s.ResultTable[12] = s.ReferenceTable[3][12] * secondMode / 100;
}

TEST(TestChartKeys, ScaleModeAndMachineSteps) {
  struct Case {
    const char* name;
    double firstMode, secondMode;
    int16_t referenceMachine;
    std::vector<std::string> keys;  // Esc follows
    double scale;
    int16_t modeOffset;
    int16_t machine;
  };
  const std::string up = extendedKey(ScanCode::Up);
  // A step is 20. "+" lowers the scale but not below 100: 105 - 20 = 85 becomes 100. "-" raises it
  // up to 1600: 1590 + 20 = 1610 becomes 1600. A computed scale may lie above that limit; "-" then
  // pulls 2000 down to 1600, while "+" gives 1980. V, M and N compute the scale afresh, so earlier
  // steps are lost, and M and N wrap round between 8 and 1.
  const Case cases[] = {
      {"nothing above 100: + stays", 50, 50, 3, {"+"}, 100, 0, 3},
      {"nothing above 100: TAB stays", 50, 50, 3, {"\t"}, 100, 0, 3},
      {"+ from 105 stops at 100", 105.5, 50, 3, {"+"}, 100, 0, 3},
      {"- from 1590 stops at 1600", 1590.5, 50, 3, {"-"}, 1600, 0, 3},
      {"- from a computed 2000", 2000.5, 50, 3, {"-"}, 1600, 0, 3},
      {"+ from a computed 2000", 2000.5, 50, 3, {"+"}, 1980, 0, 3},
      {"+ + lowers by 40", 300.5, 50, 3, {"+", "+"}, 260, 0, 3},
      {"- - raises by 40", 300.5, 50, 3, {"-", "-"}, 340, 0, 3},
      {"TAB restores the computed scale", 300.5, 50, 3, {"+", "+", "\t"}, 300, 0, 3},
      {"- at 100 then +", 50, 50, 3, {"-", "+"}, 100, 0, 3},
      {"V shows the second mode", 300.5, 700.2, 3, {"V"}, 700, 10, 3},
      {"V twice: a fresh scale", 300.5, 700.2, 3, {"-", "V", "-", "V"}, 300, 0, 3},
      {"lower-case v", 300.5, 700.2, 3, {"v"}, 700, 10, 3},
      {"M on 8 gives 1", 300.5, 50, 8, {"M"}, kFresh, 0, 1},
      {"N on 1 gives 8", 300.5, 50, 1, {"N"}, kFresh, 0, 8},
      {"M twice from 3", 300.5, 50, 3, {"M", "M"}, kFresh, 0, 5},
      {"lower-case m and n", 300.5, 50, 8, {"m", "m", "n"}, kFresh, 0, 1},
      {"M discards an earlier +", 300.5, 50, 3, {"+", "M", "N"}, 300, 0, 3},
      {"other keys do nothing",
       300.5,
       700.2,
       3,
       {"-", "x", "Q", "\r", " ", up, "/", "0"},
       320,
       0,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine w{chartOptions()};
    BenchmarkState& s = w.state;
    setPercentages(s, c.firstMode, c.secondMode);
    s.referenceMachine = c.referenceMachine;
    s.modeOffset = 10;  // the chart always opens on the first mode
    for (const std::string& key : c.keys) w.keys.type(key);
    w.keys.type("\x1b");
    showTestChart(w.session);
    EXPECT_EQ(s.modeOffset, c.modeOffset) << "not reset as the chart closes";
    EXPECT_EQ(s.referenceMachine, c.machine) << "kept after the chart";
    if (c.scale == kFresh) {
      // M and N change the machine that the percentages are taken against, so the expected scale
      // is computed from the state as the chart left it; its offset and machine have just been
      // checked.
      EXPECT_EQ(s.chartScale, computeChartScale(s));
    } else {
      EXPECT_EQ(s.chartScale, c.scale);
    }
    EXPECT_TRUE(w.keys.ended()) << "the chart left on Esc, not before";
    EXPECT_TRUE(w.printer.jobs.empty());
  }
}

TEST(TestChartKeys, ScaleComputationUsesTheLargestPercentageRoundedDown) {
  TestMachine w{chartOptions()};
  BenchmarkState& s = w.state;
  EXPECT_EQ(computeChartScale(s), 100) << "nothing measured";
  setPercentages(s, 250.7, 50);
  s.ResultTable[5] = s.ReferenceTable[3][5] * 1.05;  // the 10 % band plays no part
  EXPECT_EQ(computeChartScale(s), 250);
  s.modeOffset = 10;
  // Only slot 12 at 50 % counts in this mode, so the lower limit of 100 applies and the first
  // mode's 250 is ignored.
  EXPECT_EQ(computeChartScale(s), 100);
  // 105 % lies just above the limit, so this slot sets the scale; a 10 % band on top of it would
  // have given about 115.
  s.ResultTable[15] = s.ReferenceTable[3][15] * 1.05;
  EXPECT_EQ(computeChartScale(s), 105);
}

TEST(TestChartKeys, AKeyHeldDownActsOnceAndTheKeysQueuedBehindItAreDropped) {
  TestMachine w{chartOptions()};
  BenchmarkState& s = w.state;
  setPercentages(s, 300.5, 50);
  // Auto-repeat: four "-" already waiting when the chart reads the first.
  w.keys.type("-", [&] {
    // These go straight into the keyboard's own buffer, not into the script, so the Esc typed
    // below is not among the keys dropped.
    for (int i = 0; i < 3; ++i) w.pc.keyboard.pushKey("-");
  });
  w.keys.type("\x1b");
  showTestChart(w.session);
  // One step from 300; four would have given 380.
  EXPECT_EQ(s.chartScale, 320);
}

TEST(TestChartKeys, PrintsTheFullReportWithTheNamesInCapitals) {
  TestMachine w{chartOptions()};
  BenchmarkState& s = w.state;
  setPercentages(s, 120, 80);
  w.keys.type("p");
  w.keys.type("P");
  w.keys.type("\x1b");
  showTestChart(w.session);
  ASSERT_EQ(w.printer.jobs.size(), 2U);
  // Both cases of the key print the same text. The names are in capitals from the first job on,
  // because the chart changes TestNames in the state itself.
  EXPECT_EQ(w.printer.jobs[0], w.printer.jobs[1]);
  EXPECT_EQ(w.printer.jobs[0].rfind("\x0F\nGALO v1.3.0 - Result report\n", 0), 0U);
  EXPECT_NE(w.printer.jobs[0].find("\nTest: DRAW CIRCLES\n"), std::string::npos);
  EXPECT_NE(w.printer.jobs[0].find("\nTest: CPU SPEED TEST\n"), std::string::npos);
  EXPECT_TRUE(w.files.written.empty());
  EXPECT_EQ(s.TestNames[9], "TEXT SCROLL") << "the names stay in capitals";
  EXPECT_TRUE(s.reportName.empty());
}

TEST(TestChartKeys, WritesTheFileAtEveryOpeningAndAgainOnP) {
  TestMachine w{chartOptions()};
  BenchmarkState& s = w.state;
  setPercentages(s, 120, 80);
  // The extension is replaced by .TXT and the new name is stored back in the state, where the next
  // opening finds it.
  s.reportName = "RESULTS.DAT";
  w.keys.type("\x1b");
  showTestChart(w.session);
  ASSERT_EQ(w.files.written.size(), 1U);
  EXPECT_EQ(s.reportName, "RESULTS.TXT");
  EXPECT_EQ(w.files.written[0].name, "RESULTS.TXT");
  // Written before the chart drew the names: they are as they were.
  EXPECT_NE(w.files.written[0].text.find("\r\nTest: Draw circles\r\n"), std::string::npos);

  w.keys.type("P");
  w.keys.type("\x1b");
  showTestChart(w.session);
  ASSERT_EQ(w.files.written.size(), 3U) << "once as it opened, once on P";
  // Index 0 is the file from the first opening, with the names in mixed case. Both later ones have
  // capitals, even the one written on opening, since the first showing had already changed the
  // names.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(w.files.written[i].name, "RESULTS.TXT");
    EXPECT_NE(w.files.written[i].text.find("\r\nTest: DRAW CIRCLES\r\n"), std::string::npos);
  }
  EXPECT_TRUE(w.printer.jobs.empty());
}

TEST(TestChartKeys, ReportsCompareWithTheMachineChosenOnTheChart) {
  TestMachine w{chartOptions()};
  BenchmarkState& s = w.state;
  // M must come before P: the report names the machine chosen at the moment of printing, here 4,
  // one step on from the initial 3.
  w.keys.type("M");
  w.keys.type("P");
  w.keys.type("\x1b");
  showTestChart(w.session);
  ASSERT_EQ(w.printer.jobs.size(), 1U);
  EXPECT_NE(w.printer.jobs[0].find("Maquina to compare: 486DX50,ISA-OAK\n"), std::string::npos);
  EXPECT_EQ(s.referenceMachine, 4);
}

}  // namespace
}  // namespace galo

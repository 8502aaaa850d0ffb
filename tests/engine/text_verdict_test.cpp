#include "engine/text_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_world.h"
#include "platform/cp437.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

using testkit::KeyProbe;
using testkit::TestMachine;
using testkit::useSteppedClock;

std::string repeat(const char* utf8, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += utf8;
  return out;
}

std::string trimmedRow(const Display& d, int row) {
  std::string text = testkit::screenRow(d, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Runs /T with a clock that makes the CPU test score cpuScore: the test
// times 20 s in steps of 1 / cpuScore seconds, which gives 20 x cpuScore
// elements less one.
void runVerdict(TestMachine& m, double cpuScore) {
  useSteppedClock(m, 1.0 / cpuScore);
  try {
    showTextVerdict(m.session);
    ADD_FAILURE() << "the verdict returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(m.state.ResultTable[20], cpuScore);
}

struct VerdictCase {
  const char* name;
  int16_t referenceMachine;
  double cpuScore;
  int16_t scoringMode;
  int referenceBlocks;
  const char* referenceLabel;
  int ownBlocks;
  const char* ownLabel;
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

// The two bars under the machine name: blocks in the bar's colour, the
// label in light grey, the longer bar and its label filling the line.
TEST_P(VerdictTest, DrawsTheTwoBars) {
  const VerdictCase& c = GetParam();
  TestMachine m;
  m.state.referenceMachine = c.referenceMachine;
  m.state.scoringMode = static_cast<ScoringMode>(c.scoringMode);
  KeyProbe keys(40);  // the detail screen of /D waits for one key
  m.pc.keyboard.addSource(keys);
  runVerdict(m, c.cpuScore);
  const Display& d = m.pc.display;

  EXPECT_EQ(trimmedRow(d, 6), m.state.MachineNames[static_cast<size_t>(c.referenceMachine)]);
  EXPECT_EQ(trimmedRow(d, 7), repeat("▄", c.referenceBlocks) + c.referenceLabel);
  EXPECT_EQ(trimmedRow(d, 8), repeat("▀", c.ownBlocks) + c.ownLabel);
  EXPECT_EQ(d.cell(7, 1).attribute, 0x09);
  EXPECT_EQ(d.cell(7, c.referenceBlocks).attribute, 0x09);
  EXPECT_EQ(d.cell(7, c.referenceBlocks + 1).attribute, 0x07);
  EXPECT_EQ(d.cell(8, 1).attribute, 0x0C);
  EXPECT_EQ(d.cell(8, c.ownBlocks).attribute, 0x0C);
  EXPECT_EQ(d.cell(8, c.ownBlocks + 1).attribute, 0x07);
  EXPECT_EQ(keys.typed, c.scoringMode == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Percentages, VerdictTest,
    ::testing::Values(
        // 21 against machine 4's 22 is 95.45 %: within 10 of 100, shown as 100.
        VerdictCase{"NinetyFiveSnapsToHundred", 4, 21, 0, 75, " 100%", 75, " 100%"},
        VerdictCase{"NinetyFiveWithDetailStays", 4, 21, 1, 75, " 100%", 71, "  95%"},
        VerdictCase{"HundredFiftyRescales", 5, 45, 0, 48, " 100%", 75, " 150%"},
        // 7 against 136 is 5.1 %: the bar keeps its one block.
        VerdictCase{"FiveHasOneBlockAndAPaddedLabel", 8, 7, 0, 75, " 100%", 1, "   5%"},
        VerdictCase{"ExactlyNinetyStays", 7, 72, 0, 75, " 100%", 67, "  90%"},
        VerdictCase{"ExactlyHundredTenStays", 5, 33, 0, 68, " 100%", 75, " 110%"}),
    [](const ::testing::TestParamInfo<VerdictCase>& caseInfo) { return caseInfo.param.name; });

// The whole screen, in both editions, as the user sees it after /T.
TEST(TextVerdict, WholeScreenInBothEditions) {
  struct EditionCase {
    const Edition* edition;
    const char* thisMachine;
    const char* seeYou;
  };
  for (const EditionCase& e :
       {EditionCase{&englishEdition(), "This machine:", "See you next test..."},
        EditionCase{&spanishEdition(), "Esta maquina", "Hasta el proximo test..."}}) {
    TestMachine m(*e.edition);
    m.pc.display.setColor(3, 5);
    runVerdict(m, 15);
    const Display& d = m.pc.display;
    const std::vector<std::string> expected = {
        "",
        "│ GALO v1.3.0",
        "│ Galopmeter",
        "╘ Copyright (C) 1996 GALO Developers",
        "",
        "486DX33,ISA-TRIDENT",
        repeat("▄", 75) + " 100%",
        repeat("▀", 75) + " 100%",
        e.thisMachine,
        "",
        "",
        e.seeYou,
        "",
        "",
    };
    for (int row = 1; row <= 14; ++row) {
      EXPECT_EQ(trimmedRow(d, row), expected[static_cast<size_t>(row - 1)]) << "row " << row;
    }
    EXPECT_EQ(d.mode(), ScreenMode::TextMode);
    EXPECT_EQ(d.cell(2, 1).attribute, 0x07);
    EXPECT_EQ(d.cursorRow(), 14);
    EXPECT_EQ(d.foreground(), 7);
    EXPECT_EQ(d.background(), 0);
  }
}

// Keys typed while the CPU test ran are discarded before the verdict.
TEST(TextVerdict, KeysTypedDuringTheTestAreFlushed) {
  TestMachine m;
  m.pc.keyboard.pushKey("q");
  runVerdict(m, 15);
  EXPECT_TRUE(m.pc.keyboard.empty());
}

}  // namespace
}  // namespace galo

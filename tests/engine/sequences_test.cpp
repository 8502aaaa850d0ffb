#include "engine/sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_world.h"

namespace galo {
namespace {

using testkit::TestMachine;
using testkit::useSteppedClock;

int chartsShown = 0;
void countChart(Session&) {
  ++chartsShown;
}

// A slot that no run has written keeps this value.
constexpr double kUntouched = -1;

enum class MenuItem { FullTest, CpuOnly };

struct SequenceCase {
  const char* name;
  int16_t runStateBefore;
  MenuItem item;
  bool graphicsRun;  // the 18 graphics runs happen
  bool cpuRun;       // the CPU test is measured
  int16_t runStateAfter;
  int chartsShown;
};

class SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Which timed runs happen, what runState becomes and whether the chart
// opens, for each state and menu item.
TEST_P(SequenceTest, MeasuresOnlyWhatIsMissing) {
  const SequenceCase& c = GetParam();
  TestMachine m;
  // One second per test; the CPU test then times 20 s and scores 30.
  useSteppedClock(m, 1.0 / 30);
  m.state.testSeconds = 1;
  m.state.runState = static_cast<RunState>(c.runStateBefore);
  m.state.ResultTable.fill(kUntouched);
  const double earlierCpuScore = 45;
  m.state.ResultTable[20] = earlierCpuScore;
  chartsShown = 0;

  if (c.item == MenuItem::FullTest) {
    runFullTest(m.session, countChart);
  } else {
    runCpuOnly(m.session);
  }

  EXPECT_EQ(m.state.runState, static_cast<RunState>(c.runStateAfter));
  EXPECT_EQ(chartsShown, c.chartsShown);
  for (size_t slot = 1; slot <= 19; ++slot) {
    if (slot == 10) continue;
    EXPECT_EQ(m.state.ResultTable[slot] != kUntouched, c.graphicsRun) << "slot " << slot;
  }
  const double cpuScore = c.cpuRun ? 30 : earlierCpuScore;
  EXPECT_EQ(m.state.ResultTable[20], cpuScore);
  const bool fullBatteryEnded = c.item == MenuItem::FullTest && c.runStateBefore != 2;
  if (fullBatteryEnded) {
    EXPECT_EQ(m.state.ResultTable[10], cpuScore);
    // 30 does not exceed machine 5's 30; 45 does not exceed machine 6's 45.
    EXPECT_EQ(m.state.referenceMachine, c.cpuRun ? 4 : 5);
  } else {
    EXPECT_EQ(m.state.ResultTable[10], kUntouched);
    EXPECT_EQ(m.state.referenceMachine, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, SequenceTest,
    ::testing::Values(
        SequenceCase{"NothingYetFullTest", 0, MenuItem::FullTest, true, true, 2, 1},
        SequenceCase{"NothingYetCpuOnly", 0, MenuItem::CpuOnly, false, true, 1, 0},
        SequenceCase{"CpuDoneFullTestKeepsItsScore", 1, MenuItem::FullTest, true, false, 2, 1},
        SequenceCase{"CpuDoneCpuOnly", 1, MenuItem::CpuOnly, false, false, 1, 0},
        SequenceCase{"AllDoneFullTestShowsTheChart", 2, MenuItem::FullTest, false, false, 2, 1},
        SequenceCase{"AllDoneCpuOnly", 2, MenuItem::CpuOnly, false, false, 2, 0}),
    [](const ::testing::TestParamInfo<SequenceCase>& caseInfo) { return caseInfo.param.name; });

struct ReferenceCase {
  double cpuScore;
  int16_t machineBefore;
  int16_t machineAfter;
};

// The fastest reference machine whose CPU value the score strictly exceeds
// replaces whatever was chosen; a score beating none keeps it.
TEST(RunFullTest, ChoosesTheReferenceMachineFromTheCpuScore) {
  for (const ReferenceCase& c :
       {ReferenceCase{30, 3, 4}, ReferenceCase{4, 3, 3}, ReferenceCase{3, 6, 6},
        ReferenceCase{100, 5, 7}, ReferenceCase{5, 6, 1}, ReferenceCase{137, 1, 8},
        ReferenceCase{136, 1, 7}}) {
    TestMachine m;
    useSteppedClock(m, 0.5);
    m.state.testSeconds = 1;
    m.state.runState = RunState::CpuTestDone;  // the CPU score comes from an earlier CPU-only run
    m.state.ResultTable[20] = c.cpuScore;
    m.state.referenceMachine = c.machineBefore;
    runFullTest(m.session, countChart);
    EXPECT_EQ(m.state.referenceMachine, c.machineAfter) << "score " << c.cpuScore;
  }
}

// In detailed scoring every timed run ends on its detail screen and waits
// for a key: the order of those waits is the order of the runs, each
// graphics test in 320 x 200 and straight after in 640 x 480, then the CPU
// test in 640 x 480.
TEST(RunFullTest, DetailedScoringWaitsAfterEachOfTheNineteenRuns) {
  TestMachine m;
  useSteppedClock(m, 0.25);
  m.state.testSeconds = 1;
  m.state.scoringMode = ScoringMode::Detailed;
  struct RunRecorder final : KeySource {
    BenchmarkState* state = nullptr;
    int polls = 0;
    std::vector<std::string> runs;
    void pump(Keyboard& keyboard, double) override {
      if (++polls % 40 != 0) return;
      runs.push_back(state->testLabel + "@" + std::to_string(state->modeOffset));
      keyboard.pushKey("\r");
    }
    bool ended() const override { return false; }
  } recorder;
  recorder.state = &m.state;
  m.pc.keyboard.addSource(recorder);
  chartsShown = 0;
  runFullTest(m.session, countChart);

  const std::vector<std::string> expected = {"Draw circles@0",
                                             "Draw circles@10",
                                             "Draw lines@0",
                                             "Draw lines@10",
                                             "Draw rectangles@0",
                                             "Draw rectangles@10",
                                             "Draw filled rectangles@0",
                                             "Draw filled rectangles@10",
                                             "Fill Region@0",
                                             "Fill Region@10",
                                             "Plot points@0",
                                             "Plot points@10",
                                             "Paste block@0",
                                             "Paste block@10",
                                             "Paste text@0",
                                             "Paste text@10",
                                             "Scroll text@0",
                                             "Scroll text@10",
                                             "CPU SPEED@10"};
  EXPECT_EQ(recorder.runs, expected);
  EXPECT_EQ(chartsShown, 1);
}

// The CPU-only item starts from an all-black text screen and shows the
// test's two messages there, in light grey.
TEST(RunCpuOnly, MeasuresOnABlackTextScreen) {
  for (const Edition* edition : {&englishEdition(), &spanishEdition()}) {
    TestMachine m(*edition);
    useSteppedClock(m, 0.5);
    m.pc.display.setColor(14, 1);
    runCpuOnly(m.session);
    EXPECT_EQ(m.pc.display.mode(), ScreenMode::TextMode);
    EXPECT_EQ(m.pc.display.cell(1, 1).attribute, 0x00);
    EXPECT_EQ(m.pc.display.cell(25, 80).attribute, 0x00);
    EXPECT_EQ(m.pc.display.cell(3, 2).code, 'C');
    EXPECT_EQ(m.pc.display.cell(3, 2).attribute, 0x07);
    EXPECT_EQ(m.state.modeOffset, 10);
  }
}

// The hook a batch run shows its progress with is called before each timed
// run, with the run's mode and test, and only for the runs that happen; the
// full battery and the CPU-only item take it alike.
TEST(BeforeTest, IsCalledBeforeEachRunThatHappens) {
  struct Case {
    const char* name;
    MenuItem item;
    RunState before;
    std::vector<std::string> calls;
  };
  std::vector<std::string> fullBattery;
  for (int test = 1; test <= 9; ++test) {
    fullBattery.push_back("0/" + std::to_string(test));
    fullBattery.push_back("1/" + std::to_string(test));
  }
  std::vector<std::string> withCpu = fullBattery;
  withCpu.push_back("1/10");
  const Case cases[] = {
      {"full battery", MenuItem::FullTest, RunState::NothingMeasured, withCpu},
      {"full battery, CPU kept", MenuItem::FullTest, RunState::CpuTestDone, fullBattery},
      {"CPU only", MenuItem::CpuOnly, RunState::NothingMeasured, {"3/10"}},
      {"CPU only, measured", MenuItem::CpuOnly, RunState::CpuTestDone, {}},
  };
  for (const Case& c : cases) {
    TestMachine m;
    useSteppedClock(m, 0.5);
    m.state.testSeconds = 1;
    m.state.runState = c.before;
    std::vector<std::string> calls;
    const BeforeTest hook = [&](int16_t videoMode, int16_t test) {
      calls.push_back(std::to_string(videoMode) + "/" + std::to_string(test));
      // Nothing of the run has been measured yet.
      const int16_t slot = static_cast<int16_t>(test + (videoMode == 0 ? 0 : 10));
      EXPECT_EQ(m.state.Measured[static_cast<size_t>(slot)].elements, 0) << c.name;
    };
    if (c.item == MenuItem::FullTest) {
      measureFullBattery(m.session, hook);
    } else {
      runCpuOnly(m.session, hook);
    }
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

}  // namespace
}  // namespace galo

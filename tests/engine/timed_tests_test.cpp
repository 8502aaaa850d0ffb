#include "engine/timed_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_world.h"

namespace galo {
namespace {

using testkit::KeyProbe;
using testkit::TestMachine;
using testkit::useSteppedClock;

// ---- Scoring: count -> stored score.

struct ScoreCase {
  const char* name;
  double elementCount;
  double testSeconds;   // what the loop was timed with
  double savedSeconds;  // the user's, when the CPU test timed longer
  int16_t scoringMode;
  int16_t modeOffset;
  int16_t testNumber;
  double stored;
  double testSecondsAfter;
};

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, StoresTheRoundedRateInItsSlotOnly) {
  const ScoreCase& c = GetParam();
  TestMachine m;
  m.state.testSeconds = c.testSeconds;
  m.state.scoringMode = static_cast<ScoringMode>(c.scoringMode);
  m.state.modeOffset = c.modeOffset;
  const int16_t videoMode = c.modeOffset == 0 ? 0 : 1;
  KeyProbe keys(40);  // ends the wait of detailed scoring
  m.pc.keyboard.addSource(keys);
  scoreTest(m.session, videoMode, c.testNumber, c.elementCount, c.savedSeconds);

  const auto slot = static_cast<size_t>(c.testNumber + c.modeOffset);
  EXPECT_EQ(m.state.ResultTable[slot], c.stored);
  EXPECT_EQ(m.state.lastRate, c.stored);
  EXPECT_EQ(m.state.testSeconds, c.testSecondsAfter);
  for (size_t other = 0; other < m.state.ResultTable.size(); ++other) {
    if (other != slot) {
      EXPECT_EQ(m.state.ResultTable[other], 0) << "slot " << other;
    }
  }
  EXPECT_EQ(keys.typed, c.scoringMode == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ScoreTest,
    ::testing::Values(ScoreCase{"ThousandInSixSecondsIs167", 1000, 6, 0, 0, 0, 1, 167, 6},
                      ScoreCase{"HalfGoesDown", 63, 6, 0, 0, 0, 2, 10, 6},
                      ScoreCase{"AboveHalfGoesUp", 64, 6, 0, 0, 10, 2, 11, 6},
                      ScoreCase{"OneElementIsZero", 1, 6, 0, 0, 0, 5, 0, 6},
                      ScoreCase{"ScaledIn640x480", 600, 6, 0, 2, 10, 3, 66, 6},
                      ScoreCase{"ScaledIn320x200", 600, 6, 0, 2, 0, 3, 60, 6},
                      // (10 + 0.5) x 0.6 is 6.3.
                      ScoreCase{"ScaledSmallRateIn640x480", 3, 6, 0, 2, 10, 4, 6, 6},
                      ScoreCase{"CpuDividesByTwentyAndRestoresSix", 120, 20, 6, 0, 10, 10, 6, 6},
                      ScoreCase{"CpuLongSettingKept", 120, 12, 0, 0, 10, 10, 10, 12},
                      ScoreCase{"DetailedScoresAsNormal", 1000, 6, 0, 1, 0, 1, 167, 6}),
    [](const ::testing::TestParamInfo<ScoreCase>& caseInfo) { return caseInfo.param.name; });

// ---- The timing loop.

// One element, the count, one clock reading: the element that ran out the
// time is counted and nothing polls the keyboard.
TEST(TimeElements, ReadsTheClockOncePerElementAndCountsTheLastOne) {
  TestMachine m;
  useSteppedClock(m, 0.5, 36000.0);
  KeyProbe keys;
  m.pc.keyboard.addSource(keys);
  m.clock.resetReads();

  std::vector<int64_t> readsBeforeElement;
  const double count =
      timeElements(m.pc, 36000.0, 2.0, [&] { readsBeforeElement.push_back(m.clock.reads()); });

  // Readings 36000, 36000.5, ... 36002.5: the sixth is the first past 2 s.
  EXPECT_EQ(count, 6);
  ASSERT_EQ(readsBeforeElement.size(), 6U);
  for (size_t i = 0; i < readsBeforeElement.size(); ++i) {
    EXPECT_EQ(readsBeforeElement[i], static_cast<int64_t>(i)) << "element " << i;
  }
  EXPECT_EQ(m.clock.reads(), 6);
  EXPECT_EQ(keys.polls, 0);
}

TEST(TimeElements, AnElementLongerThanTheTestIsStillCounted) {
  TestMachine m;
  useSteppedClock(m, 0.001, 36000.0);
  const double count =
      timeElements(m.pc, 36000.0, 6.0, [&] { m.clock.sleepNanoseconds(7'000'000'000); });
  EXPECT_EQ(count, 1);
}

TEST(TimeElements, ReadingExactlyAtTheEndDoesNotStop) {
  TestMachine m;
  useSteppedClock(m, 1.0, 36001.0);
  // Readings 36001 ... 36006 are not past 36000 + 6; 36007 is.
  EXPECT_EQ(timeElements(m.pc, 36000.0, 6.0, [] {}), 7);
}

TEST(TimeElements, ATestTimedAcrossMidnightEndsOnTime) {
  TestMachine m;
  useSteppedClock(m, 0.25, 86398.0);
  const double count = timeElements(m.pc, 86398.0, 6.0, [] {});
  // 86398 + 6 s is 4 s past midnight: 26 readings, 86398.0 ... 4.25.
  EXPECT_EQ(count, 26);
  EXPECT_NEAR(m.clock.seconds(), 4.5, 1e-9);
}

// ---- Whole tests, through runTest.

TEST(RunTest, SlowGraphicsTestWithOneElementStoresZero) {
  TestMachine m;
  useSteppedClock(m, 7.0, 7.0 * 5000);
  runTest(m.session, 1, 6);
  EXPECT_EQ(m.state.ResultTable[16], 0);
  EXPECT_EQ(m.state.testLabel, "Plot points");
}

struct CpuTimeCase {
  const char* name;
  double testSeconds;
  double timedSeconds;
};

class CpuTimeTest : public ::testing::TestWithParam<CpuTimeCase> {};

// A CPU test shorter than 10 s is timed for 20 s and divided by 20; the
// user's setting comes back afterwards.
TEST_P(CpuTimeTest, TimesAtLeastTenSecondsAndRestoresTheSetting) {
  const CpuTimeCase& c = GetParam();
  TestMachine m;
  useSteppedClock(m, 0.125);
  m.state.testSeconds = c.testSeconds;
  const double start = m.clock.seconds();
  runTest(m.session, 2, 10);

  // The delay of one second, then the timed part.
  const double elapsed = m.clock.seconds() - start;
  EXPECT_GT(elapsed, 1 + c.timedSeconds);
  EXPECT_LT(elapsed, 1 + c.timedSeconds + 0.5);
  // timedSeconds / 0.125 - 1 elements, divided by the time it ran.
  const double count = c.timedSeconds * 8 - 1;
  EXPECT_EQ(m.state.ResultTable[20], std::floor(count / c.timedSeconds + 0.5));
  EXPECT_EQ(m.state.testSeconds, c.testSeconds);
  EXPECT_EQ(m.state.testLabel, "CPU SPEED");
  EXPECT_EQ(m.state.modeOffset, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CpuTimeTest,
    ::testing::Values(CpuTimeCase{"Six", 6, 20}, CpuTimeCase{"AlmostTen", 9.99, 20},
                      CpuTimeCase{"Ten", 10, 10}, CpuTimeCase{"Twelve", 12, 12}),
    [](const ::testing::TestParamInfo<CpuTimeCase>& caseInfo) { return caseInfo.param.name; });

// Without graphics the CPU test leaves the text screen as it is, prints its
// two messages there and files its score in slot 20; nothing reads a key.
TEST(RunTest, CpuTestWithoutGraphicsUsesTheTextScreen) {
  TestMachine m;
  useSteppedClock(m, 0.5);
  KeyProbe keys;
  m.pc.keyboard.addSource(keys);
  m.pc.display.clearScreen();
  runTest(m.session, 3, 10);

  EXPECT_EQ(m.pc.display.mode(), ScreenMode::TextMode);
  EXPECT_EQ(testkit::screenRow(m.pc.display, 3).substr(0, 21), " Computing CPU Speed ");
  EXPECT_EQ(testkit::screenRow(m.pc.display, 4).substr(0, 33), " Please wait this take a moment! ");
  EXPECT_EQ(m.pc.display.cell(3, 2).attribute, 0x07);
  EXPECT_GT(m.state.ResultTable[20], 0);
  EXPECT_EQ(m.state.ResultTable[10], 0);
  EXPECT_EQ(keys.polls, 0);
  EXPECT_EQ(m.pc.display.foreground(), 15);
}

TEST(RunTest, CpuTestInGraphicsModeSwitchesTo640x480) {
  TestMachine m;
  useSteppedClock(m, 0.5);
  runTest(m.session, 1, 10);
  EXPECT_EQ(m.pc.display.mode(), ScreenMode::Gfx640x480x16);
  EXPECT_GT(m.state.ResultTable[20], 0);
}

struct ModeCase {
  int16_t videoMode;
  ScreenMode screen;
  int16_t modeOffset;
};

// Every graphics test runs in both modes, files its score by the mode's
// offset and names itself in the engine's own words.
TEST(RunTest, EveryGraphicsTestFilesItsScoreByMode) {
  const char* labels[] = {"",
                          "Draw circles",
                          "Draw lines",
                          "Draw rectangles",
                          "Draw filled rectangles",
                          "Fill Region",
                          "Plot points",
                          "Paste block",
                          "Paste text",
                          "Scroll text"};
  for (const ModeCase& mode :
       {ModeCase{0, ScreenMode::Gfx320x200x256, 0}, ModeCase{1, ScreenMode::Gfx640x480x16, 10}}) {
    for (int16_t test = 1; test <= 9; ++test) {
      TestMachine m;
      useSteppedClock(m, 0.25);
      m.state.testSeconds = 1;
      runTest(m.session, mode.videoMode, test);
      SCOPED_TRACE(labels[test]);
      EXPECT_EQ(m.pc.display.mode(), mode.screen);
      EXPECT_EQ(m.state.modeOffset, mode.modeOffset);
      EXPECT_EQ(m.state.testLabel, labels[test]);
      // 1 / 0.25 - 1 = 3 elements in one second.
      EXPECT_EQ(m.state.ResultTable[static_cast<size_t>(test + mode.modeOffset)], 3);
      EXPECT_EQ(m.state.lastRate, 3);
    }
  }
}

// In detailed scoring each test ends on the detail screen and waits for a
// fresh key; the testSeconds shown are the user's, not the CPU test's 20.
TEST(RunTest, DetailedScoringShowsTheDetailAndWaitsForAKey) {
  TestMachine m;
  useSteppedClock(m, 0.125);
  m.state.scoringMode = ScoringMode::Detailed;
  m.pc.display.clearScreen();
  m.pc.keyboard.pushKey("x");  // typed before the end: flushed, not taken
  KeyProbe keys(40);
  m.pc.keyboard.addSource(keys);
  runTest(m.session, 2, 10);

  EXPECT_EQ(keys.typed, 1);
  EXPECT_TRUE(m.pc.keyboard.empty());
  EXPECT_EQ(testkit::screenRow(m.pc.display, 2).substr(0, 21), "  Test: CPU SPEED    ");
  EXPECT_EQ(testkit::screenRow(m.pc.display, 4).substr(0, 27), "  Reiteration time: 6 Seg. ");
  EXPECT_EQ(testkit::screenRow(m.pc.display, 5).substr(0, 29), "  Number of elements:  8/s   ");
}

// The draws of the timed tests, one after another from the program's
// generator, against floor(rnd() x n) + 1 in double from a copy of it: the
// same numbers in the same order, whatever n each test asks for.
TEST(RandomUpTo, IsTheFloorOfTheSingleTimesNPlusOne) {
  TestMachine m;
  m.pc.randomize(1994.0);
  Random replay = m.pc.random;
  const int16_t ns[] = {320, 200, 640, 480, 16, 256, 200, 1, 32767, -140, -32768};
  for (int i = 0; i < 20000; ++i) {
    for (const int16_t n : ns) {
      const auto expected = i16(std::floor(static_cast<double>(replay.rnd()) * n) + 1);
      ASSERT_EQ(randomUpTo(m.pc, n), expected) << "draw " << i << " n " << n;
    }
  }
}

TEST(RandomUpTo, NegativeRangeRunsFromNPlusOneToOne) {
  TestMachine m;
  m.pc.randomize(1234.5);
  int16_t low = 1;
  int16_t high = -200;
  for (int i = 0; i < 20000; ++i) {
    const int16_t value = randomUpTo(m.pc, -140);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  EXPECT_EQ(low, -139);
  EXPECT_LE(high, 1);
  EXPECT_GE(high, 0);
}

}  // namespace
}  // namespace galo

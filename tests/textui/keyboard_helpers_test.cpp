#include "textui/keyboard_helpers.h"

#include <gtest/gtest.h>

#include "support/test_machine.h"

namespace galo {
namespace {

// The delays are checked against a clock that moves a tenth of a
// millisecond a read.
struct TextWorld : testkit::TestMachine {
  TextWorld() { clock.setStep(0.0001); }
};

// Counts the polls of the keyboard; types nothing and never ends.
struct PollCounter final : KeySource {
  int polls = 0;
  void pump(Keyboard&, double) override { ++polls; }
  bool ended() const override { return false; }
};

TEST(FlushKeyboard, AlwaysReadsThirtyOneTimes) {
  TextWorld world;
  PollCounter counter;
  world.pc.keyboard.addSource(counter);
  for (int i = 0; i < 15; ++i) world.pc.keyboard.pushKey("a");
  flushKeyboard(world.pc);
  EXPECT_TRUE(world.pc.keyboard.empty());
  EXPECT_EQ(counter.polls, 31);

  // An empty buffer still gets all its reads: the flush never stops early.
  counter.polls = 0;
  flushKeyboard(world.pc);
  EXPECT_EQ(counter.polls, 31);
}

TEST(WaitForKey, OnlyAKeyArrivingAfterTheFlushEndsTheWait) {
  TextWorld world;
  world.pc.keyboard.pushKey("x");  // already waiting: flushed away
  int polls = 0;
  // The key source of this test types its key only after a few polls of
  // the wait, so the flush cannot have seen it.
  struct LateKey final : KeySource {
    int* polls;
    bool typed = false;
    void pump(Keyboard& keyboard, double) override {
      if (++*polls == 40 && !typed) typed = keyboard.pushKey("y");
    }
    bool ended() const override { return false; }
  } late;
  late.polls = &polls;
  world.pc.keyboard.addSource(late);
  waitForKey(world.pc);
  EXPECT_EQ(polls, 40);
  EXPECT_TRUE(world.pc.keyboard.empty());
}

struct DelayCase {
  const char* name;
  double startSeconds;
  double delaySeconds;
};

class DelaySecondsTest : public ::testing::TestWithParam<DelayCase> {};

// The wait ends on the first clock tick past start + seconds, even when
// midnight lies in between, and never reads a key.
TEST_P(DelaySecondsTest, EndsOnTheFirstTickPastTheTarget) {
  const DelayCase& c = GetParam();
  TextWorld world;
  world.clock.setSeconds(c.startSeconds);
  world.pc.keyboard.pushKey("k");
  const double startReading = ticksToClockSeconds(c.startSeconds);
  delaySeconds(world.pc, c.delaySeconds);

  // The clock has been read once past the reading that ended the wait.
  double lastReading = static_cast<double>(ticksToClockSeconds(world.clock.seconds() - 0.0001));
  if (lastReading < startReading) lastReading += kSecondsPerDay;
  const double tick = 1.0 / kTicksPerSecond;
  EXPECT_GT(lastReading, startReading + c.delaySeconds);
  EXPECT_LE(lastReading, startReading + c.delaySeconds + tick + 1e-3);
  EXPECT_FALSE(world.pc.keyboard.empty());
}

INSTANTIATE_TEST_SUITE_P(Delays, DelaySecondsTest,
                         ::testing::Values(DelayCase{"ZeroWaitsForTheNextTick", 36000.0, 0.0},
                                           DelayCase{"AHundredthIsOneTick", 36000.0, 0.01},
                                           DelayCase{"OneSecond", 36000.0, 1.0},
                                           DelayCase{"AcrossMidnight", 86399.95, 1.0},
                                           DelayCase{"ZeroJustBeforeMidnight", 86399.99, 0.0}),
                         [](const ::testing::TestParamInfo<DelayCase>& caseInfo) {
                           return caseInfo.param.name;
                         });

}  // namespace
}  // namespace galo

// The wall clock misbehaving under every wait and every timed test: the
// day wrapping at midnight, the clock set back or jumping forward, and a
// test longer than a day. Whatever the clock does, every wait and every
// test must end, and a test must not end before its time because of a
// small step back.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/timed_tests.h"
#include "platform/numbers.h"
#include "support/recording_printer.h"
#include "support/test_machine.h"
#include "support/virtual_clock.h"
#include "textui/keyboard_helpers.h"
#include "textui/popup_menu.h"

namespace galo {
namespace {

// Thrown by the clock when a wait has read it far more often than any
// ending wait could: the test fails instead of hanging.
struct ClockReadTooOften : std::runtime_error {
  ClockReadTooOften() : std::runtime_error("the clock was read too often: a wait never ends") {}
};

// A virtual clock that the test sets to other times of day at chosen
// reads, as an administrator or a time daemon would set the wall clock.
class JumpingClock final : public Clock {
 public:
  struct Jump {
    int64_t atRead;  // the jump happens before this read (counted from 1)
    double toSeconds;
  };

  JumpingClock(double startSeconds, double stepSeconds, int64_t readLimit)
      : clock_(startSeconds, stepSeconds), readLimit_(readLimit) {
    clock_.setTicking(false);
  }

  void jumpAt(int64_t atRead, double toSeconds) { jumps_.push_back({atRead, toSeconds}); }
  // Jumps relative to wherever the clock will be at that read.
  void jumpByAt(int64_t atRead, double bySeconds) { relativeJumps_.push_back({atRead, bySeconds}); }

  ClockReading read() override {
    ++reads_;
    if (reads_ > readLimit_) throw ClockReadTooOften();
    for (const Jump& jump : jumps_) {
      if (jump.atRead == reads_) clock_.setSeconds(jump.toSeconds);
    }
    for (const Jump& jump : relativeJumps_) {
      if (jump.atRead == reads_) {
        double to = clock_.seconds() + jump.toSeconds;
        if (to < 0) to += kSecondsPerDay;
        if (to >= kSecondsPerDay) to -= kSecondsPerDay;
        clock_.setSeconds(to);
      }
    }
    return clock_.read();
  }
  void sleepNanoseconds(int64_t nanoseconds) override { clock_.sleepNanoseconds(nanoseconds); }
  int64_t fineNanoseconds() override { return clock_.fineNanoseconds(); }

  int64_t reads() const { return reads_; }

 private:
  VirtualClock clock_;
  std::vector<Jump> jumps_;
  std::vector<Jump> relativeJumps_;
  int64_t readLimit_;
  int64_t reads_ = 0;
};

struct FaultWorld {
  FaultWorld(double startSeconds, double stepSeconds, int64_t readLimit = 20'000'000)
      : clock(startSeconds, stepSeconds, readLimit) {
    initBenchmarkState(state);
  }
  JumpingClock clock;
  RecordingPrinter printer;
  testkit::MemoryReportFiles files;
  Machine pc{clock, printer, files};
  BenchmarkState state;
  Session session{pc, state, englishEdition()};
};

// ---- The waits: the one-second pause before every test and the menu's
// opening animation (five waits of a hundredth).

struct WaitCase {
  const char* name;
  double startSeconds;
  int64_t jumpAtRead;  // 0: no jump
  double jumpBySeconds;
};

class WaitUnderClockFaults : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitUnderClockFaults, EveryWaitEnds) {
  const WaitCase& c = GetParam();
  constexpr double kStep = 0.001;
  {
    FaultWorld w(c.startSeconds, kStep, 100'000);
    if (c.jumpAtRead > 0) w.clock.jumpByAt(c.jumpAtRead, c.jumpBySeconds);
    EXPECT_NO_THROW(delaySeconds(w.pc, 1.0)) << "delaySeconds(1.0)";
    // At most the asked second and a step past it: a wait may end early
    // when the clock is set, but never lasts longer than asked.
    EXPECT_LE(static_cast<double>(w.clock.reads()) * kStep, 1.0 + 2 * kStep);
  }
  {
    FaultWorld w(c.startSeconds, kStep, 100'000);
    if (c.jumpAtRead > 0) w.clock.jumpByAt(c.jumpAtRead / 50 + 1, c.jumpBySeconds);
    w.pc.display.setScreenMode(ScreenMode::TextMode);
    EXPECT_NO_THROW(zoomBox(w.pc, 22, 8, 30, 5)) << "zoomBox";
    // Five waits of a hundredth, each ending on the first reading past it;
    // near midnight a single-precision reading moves in steps of 1/128 s.
    EXPECT_LE(static_cast<double>(w.clock.reads()) * kStep, 5 * (0.0101 + 2.0 / 128));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clock, WaitUnderClockFaults,
    ::testing::Values(WaitCase{"AcrossMidnight", kSecondsPerDay - 0.004, 0, 0},
                      WaitCase{"EndingOnMidnight", kSecondsPerDay - 1.0, 0, 0},
                      WaitCase{"SetBackASecond", 36000.0, 200, -1.0},
                      WaitCase{"SetBackTenHours", 36000.0, 200, -36000.0},
                      WaitCase{"SetBackOverMidnight", 10.0, 200, -20.0},
                      WaitCase{"JumpingForwardAnHour", 36000.0, 200, 3600.0},
                      WaitCase{"JumpingForwardOverMidnight", 86000.0, 200, 1000.0}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

// ---- Every test timed across midnight ends after its time.

class TestAcrossMidnight : public ::testing::TestWithParam<int16_t> {};

TEST_P(TestAcrossMidnight, EndsAfterTestSecondsInBothModes) {
  const int16_t testNumber = GetParam();
  // A step of 10 ms keeps the CPU test's 20 s to 2000 elements.
  constexpr double kStep = 0.01;
  for (int16_t videoMode : {int16_t{0}, int16_t{1}}) {
    // The pause before the test starts 0.5 s before midnight, so both the
    // pause and the timed loop pass it.
    FaultWorld w(kSecondsPerDay - 0.5, kStep);
    w.state.testSeconds = 2;
    ASSERT_NO_THROW(runTest(w.session, videoMode, testNumber))
        << "test " << testNumber << " in mode " << videoMode;
    const double timedSeconds = testNumber == 10 ? 20.0 : 2.0;
    const double lasted = static_cast<double>(w.clock.reads()) * kStep;
    // The pause (just over 1 s), then the loop from the floored start
    // second to testSeconds past it.
    EXPECT_GT(lasted, timedSeconds) << "test " << testNumber;
    EXPECT_LT(lasted, timedSeconds + 2.1) << "test " << testNumber;
    const int16_t slot = i16(testNumber + (videoMode == 0 ? 0 : 10));
    EXPECT_GT(w.state.ResultTable[static_cast<std::size_t>(slot)], 0) << "slot " << slot;
    EXPECT_EQ(w.state.testSeconds, 2) << "the setting is given back";
  }
}

INSTANTIATE_TEST_SUITE_P(Clock, TestAcrossMidnight,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
                         [](const ::testing::TestParamInfo<int16_t>& param) {
                           return "Test" + std::to_string(param.param);
                         });

// ---- The clock set during a timed test.

TEST(TimedTestUnderClockFaults, JumpingForwardEndsTheTestAtOnce) {
  // The wall clock is all the test has: a clock set an hour ahead means
  // the time is up. What matters is that the test ends.
  FaultWorld w(36000.0, 0.01);
  w.clock.jumpAt(50, 39600.0);
  const double count = timeElements(w.pc, 36000.0, 6.0, [] {});
  EXPECT_EQ(count, 50);
}

TEST(TimedTestUnderClockFaults, SettingTheClockFarBackStillEnds) {
  // Set back ten hours two seconds into a six-second test: the test ends
  // all the same, at once or after its time, never hours later.
  FaultWorld w(36000.0, 0.01, 10'000);
  w.clock.jumpAt(200, 1.0);
  EXPECT_NO_THROW(timeElements(w.pc, 36000.0, 6.0, [] {}));
}

TEST(TimedTestUnderClockFaults, ASmallStepBackDoesNotEndTheTestEarly) {
  // Half a second into a six-second test started on a whole second, the
  // clock is set back two seconds (below the start second).
  FaultWorld w(36000.0, 0.01);
  w.clock.jumpAt(51, 35998.5);
  const double count = timeElements(w.pc, 36000.0, 6.0, [] {});
  // Without the step the test counts about 600 elements; the two seconds
  // given back make it longer, never shorter.
  EXPECT_GE(count, 600);
  EXPECT_LE(count, 900);
}

TEST(TimedTestUnderClockFaults, ATestLongerThanADayEndsAfterItsTime) {
  // /S:100000: about 27.8 hours, passing midnight twice. Readings 5 s apart.
  constexpr double kStep = 5.0;
  FaultWorld w(80000.0, kStep, 40'000);
  w.state.testSeconds = 100000;
  ASSERT_NO_THROW(runTest(w.session, 0, 6));
  const double lasted = static_cast<double>(w.clock.reads()) * kStep;
  EXPECT_GT(lasted, 100000.0);
  // The pause and the start reading take a few readings of their own.
  EXPECT_LE(lasted, 100000.0 + 1.0 + 4 * kStep);
}

}  // namespace
}  // namespace galo

/*
 * Follows the mark for a disturbed test from the rule in wasDisturbed, through runTest, to the
 * record that collectRepetition builds. The rule compares two ProgramTimes, processor time and
 * number of continues, with the wall time between them. DisturbingClock fakes those readings for
 * whole test runs, and World wires it to a machine and a session. The last test uses the same path
 * to check the mode named beside each result.
 */
#include "engine/disturbance.h"

#include <gtest/gtest.h>

#include "engine/timed_tests.h"
#include "results/run_results.h"
#include "support/recording_printer.h"
#include "support/test_machine.h"
#include "support/virtual_clock.h"

namespace galo {
namespace {

TEST(Disturbance, AStopOrTooLittleProcessorTimeDisturbsATest) {
  struct Case {
    const char* what;
    ProgramTimes before, after;
    int64_t wallNanoseconds;
    bool disturbed;
  };
  // Either sign is enough: a continue count that rose, or processor time below a tenth of the wall
  // time. The limit itself still passes, 100 ms of 1 s, while 90 ms does not. With no wall time, 0
  // is not below 0, so nothing is reported.
  const Case cases[] = {
      {"ran all the time", {0, 3}, {1'000'000'000, 3}, 1'000'000'000, false},
      {"continued once", {0, 3}, {1'000'000'000, 4}, 1'000'000'000, true},
      {"half the processor, a busy machine", {0, 0}, {500'000'000, 0}, 1'000'000'000, false},
      {"a third, beside two busy loops", {0, 0}, {333'000'000, 0}, 1'000'000'000, false},
      {"a tenth exactly", {0, 0}, {100'000'000, 0}, 1'000'000'000, false},
      {"less than a tenth", {0, 0}, {90'000'000, 0}, 1'000'000'000, true},
      {"no time at all", {5, 0}, {5, 0}, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wasDisturbed(c.before, c.after, c.wallNanoseconds), c.disturbed) << c.what;
  }
}

// A virtual clock whose program, while a test's loop runs, is continued
// after a stop or has only a share of the processor.
class DisturbingClock final : public Clock {
 public:
  DisturbingClock(int continuesDuringLoop, double processorShare)
      : continuesDuringLoop_(continuesDuringLoop), processorShare_(processorShare) {
    clock_.setTicking(false);
  }
  ClockReading read() override { return clock_.read(); }
  void sleepNanoseconds(int64_t nanoseconds) override { clock_.sleepNanoseconds(nanoseconds); }
  int64_t fineNanoseconds() override { return clock_.fineNanoseconds(); }
  // Read once before and once after each loop.
  ProgramTimes programTimes() override {
    ++readings_;
    const auto cpu =
        static_cast<int64_t>(processorShare_ * static_cast<double>(clock_.fineNanoseconds()));
    // Odd readings are taken before a loop and even ones after it, so the continues appear to
    // happen inside the loop. One more call anywhere in a run would swap the two roles.
    const bool after = readings_ % 2 == 0;
    return {cpu, static_cast<uint64_t>(after ? continuesDuringLoop_ : 0)};
  }

 private:
  VirtualClock clock_;
  int continuesDuringLoop_;
  double processorShare_;
  int readings_ = 0;
};

// Members are built in the order they are declared: pc needs the clock, printer and files, and
// session needs pc and state. The clock is only referred to and must outlive the World.
struct World {
  explicit World(DisturbingClock& c) : clock(c) { initBenchmarkState(state); }
  DisturbingClock& clock;
  RecordingPrinter printer;
  testkit::MemoryReportFiles files;
  Machine pc{clock, printer, files};
  BenchmarkState state;
  Session session{pc, state, englishEdition()};
};

TEST(Disturbance, ATestStoppedOrStarvedIsMarkedInItsMeasurementAndResult) {
  struct Case {
    const char* what;
    int continues;
    double share;
    bool disturbed;
  };
  // The last two shares lie on either side of the tenth: in a loop of 1 s they give 500 ms and 50
  // ms of processor time.
  const Case cases[] = {
      {"undisturbed", 0, 1.0, false},
      {"stopped and continued", 1, 1.0, true},
      {"beside a busy loop", 0, 0.5, false},
      {"starved", 0, 0.05, true},
  };
  for (const Case& c : cases) {
    DisturbingClock clock(c.continues, c.share);
    World w(clock);
    w.state.testSeconds = 1;
    runTest(w.session, kVideo320x200, 3);
    EXPECT_EQ(w.state.Measured[3].disturbed, c.disturbed) << c.what;
    EXPECT_GT(w.state.Measured[3].elements, 0) << c.what << ": the test still counts";
    const Repetition repetition = collectRepetition(w.state, BatteryKind::Full);
    // The full battery is not in slot order: slot 3 stands at index 4, and in the next test slot
    // 12 stands at index 3.
    EXPECT_EQ(repetition.tests[4].slot, 3);
    EXPECT_EQ(repetition.tests[4].disturbed, c.disturbed) << c.what;
  }
}

// The CPU test of the menu's CPU item runs in text mode; a full test
// afterwards measures the graphics tests but keeps that CPU result, which
// must still be named for the mode it was measured in.
TEST(Disturbance, EveryResultNamesTheModeItWasMeasuredIn) {
  DisturbingClock clock(0, 1.0);
  World w(clock);
  w.state.testSeconds = 1;
  runTest(w.session, englishEdition().engine.cpuOnlyVideoMode, kCpuSpeedTest);
  // The graphics test runs second so that a single mode remembered for the whole state would give
  // slot 20 the wrong name. Test 2 in this mode fills slot 2 + 10 = 12.
  runTest(w.session, kVideo640x480, 2);
  const Repetition repetition = collectRepetition(w.state, BatteryKind::Full);
  EXPECT_EQ(repetition.tests[3].slot, 12);
  EXPECT_EQ(repetition.tests[3].mode, "640x480x16");
  EXPECT_EQ(repetition.tests.back().slot, 20);
  EXPECT_EQ(repetition.tests.back().mode, "text");
  EXPECT_EQ(repetition.tests[0].mode, "320x200x256") << "not measured: the battery's own mode";
}

}  // namespace
}  // namespace galo

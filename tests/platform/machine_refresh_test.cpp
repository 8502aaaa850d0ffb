// How often the machine shows the screen while a timed test reads the clock.
// A refresh's cost is time on the machine's own clock, so a presenter here
// costs virtual time and the counts do not depend on how busy the computer is.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "support/test_machine.h"

namespace galo {
namespace {

class CountingPresenter final : public Presenter {
 public:
  CountingPresenter(Clock& clock, int64_t costNanoseconds)
      : clock_(clock), cost_(costNanoseconds) {}
  void refresh(const Display&) override {
    ++refreshes;
    clock_.sleepNanoseconds(cost_);
  }
  void finish(const Display&) override {}
  int refreshes = 0;

 private:
  Clock& clock_;
  int64_t cost_;
};

// One virtual second of clock reads a millisecond apart, the screen changing
// before each.
int refreshesInOneSecond(int64_t costNanoseconds) {
  testkit::TestMachine t;
  t.clock.setStep(0.001);
  t.clock.setTicking(false);
  CountingPresenter presenter(t.clock, costNanoseconds);
  t.pc.setPresenter(&presenter);
  t.pc.display.setScreenMode(ScreenMode::Gfx320x200x256);
  const double start = t.clock.seconds();
  for (int i = 0; t.clock.seconds() - start < 1.0; ++i) {
    t.pc.display.setPixel(1, 1, static_cast<int16_t>(i & 255));
    t.pc.secondsSinceMidnight();
  }
  return presenter.refreshes;
}

TEST(MachineRefresh, RefreshesFollowThePresentersCost) {
  struct Case {
    int64_t costNanoseconds;
    int fewest, most;
  };
  // Free refreshes come at every look, 17 reads apart (1/60 s rounded up
  // to whole milliseconds), plus the one for the new mode. A 1 ms refresh
  // wants 20 ms and so waits for every other look; a 3 ms one for every
  // fourth; a 50 ms one is held to four a second, its own cost on top.
  const Case cases[] = {
      {0, 58, 60},
      {1'000'000, 28, 31},
      {3'000'000, 14, 17},
      {50'000'000, 4, 5},
  };
  for (const Case& c : cases) {
    const int refreshes = refreshesInOneSecond(c.costNanoseconds);
    EXPECT_GE(refreshes, c.fewest) << "cost " << c.costNanoseconds << " ns";
    EXPECT_LE(refreshes, c.most) << "cost " << c.costNanoseconds << " ns";
  }
}

// The same run twice gives the same refreshes: nothing but the machine's
// clock decides them.
TEST(MachineRefresh, TheSameRunRefreshesAlike) {
  EXPECT_EQ(refreshesInOneSecond(2'000'000), refreshesInOneSecond(2'000'000));
}

// A timer that has always just ticked: a pause's wait returns at once.
class TickedTimer final : public TimerControl {
 public:
  void keepTicking() override { ticks->fetch_add(1); }
  std::atomic<uint32_t>* ticks = nullptr;
};

class PixelPresenter final : public Presenter {
 public:
  void refresh(const Display& display) override { shown.push_back(display.pixel(1, 1)); }
  void finish(const Display&) override {}
  std::vector<int> shown;
};

// A pause shows the screen it follows on as it begins, once for each
// change, and nothing for a screen already shown.
TEST(MachineRefresh, APauseShowsTheScreenAsItBegins) {
  testkit::TestMachine t;
  TickedTimer timer;
  timer.ticks = &t.pc.attachTimerDevice(timer);
  PixelPresenter presenter;
  t.pc.setPresenter(&presenter);
  t.pc.display.setScreenMode(ScreenMode::Gfx320x200x256);
  t.pc.display.setPixel(1, 1, 7);
  t.pc.awaitClockTick();
  ASSERT_EQ(presenter.shown, (std::vector<int>{7}));
  t.pc.awaitClockTick();
  EXPECT_EQ(presenter.shown, (std::vector<int>{7})) << "an unchanged screen was shown again";
  t.pc.display.setPixel(1, 1, 9);
  t.pc.awaitClockTick();
  EXPECT_EQ(presenter.shown, (std::vector<int>{7, 9}));
}

}  // namespace
}  // namespace galo

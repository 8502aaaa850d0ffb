// How often the machine shows the screen while a timed test reads the clock.
#include <gtest/gtest.h>
#include <time.h>

#include "support/test_machine.h"

namespace galo {
namespace {

class CountingPresenter final : public Presenter {
 public:
  explicit CountingPresenter(long costMicroseconds) : cost_(costMicroseconds) {}
  void refresh(const Display&) override {
    ++refreshes;
    if (cost_ == 0) return;
    const timespec pause{0, cost_ * 1000};
    nanosleep(&pause, nullptr);
  }
  void finish(const Display&) override {}
  int refreshes = 0;

 private:
  long cost_;
};

// One virtual second of clock reads, the screen changing before each.
int refreshesInOneSecond(long costMicroseconds) {
  testkit::TestMachine t;
  t.clock.setStep(0.001);
  CountingPresenter presenter(costMicroseconds);
  t.pc.setPresenter(&presenter);
  t.pc.display.setScreenMode(ScreenMode::Gfx320x200x256);
  for (int i = 0; i < 1000; ++i) {
    t.pc.display.setPixel(1, 1, static_cast<int16_t>(i & 255));
    t.pc.secondsSinceMidnight();
  }
  return presenter.refreshes;
}

TEST(MachineRefresh, AtMostSixtyTimesASecond) {
  const int refreshes = refreshesInOneSecond(0);
  EXPECT_GE(refreshes, 30);  // fewer only if the machine is very busy
  EXPECT_LE(refreshes, 61);
}

// A refresh that costs 3 ms would take a fifth of a test at 60 a second; the
// machine spaces such refreshes twenty times their cost apart instead.
TEST(MachineRefresh, ASlowPresenterIsRefreshedLessOften) {
  const int refreshes = refreshesInOneSecond(3000);
  EXPECT_GE(refreshes, 5);
  EXPECT_LE(refreshes, 17);  // 1 s / (20 x 3 ms), and one for the mode change
}

}  // namespace
}  // namespace galo

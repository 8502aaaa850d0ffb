#include <gtest/gtest.h>

#include "engine/sequences.h"
#include "engine/timed_tests.h"
#include "support/test_machine.h"

namespace galo {
namespace {

// The virtual clock moves 1 ms a read, so a test's loop runs as many
// milliseconds as it has elements: the measured rate is 1000 a second,
// whatever the floored start second made of the classic score.
TEST(MeasuredSeconds, EachTestRecordsItsElementsAndTheSecondsItRan) {
  testkit::TestMachine m;
  m.state.testSeconds = 2;
  m.clock.setSeconds(36000.4);  // the classic score loses the 0.4 s
  runTest(m.session, kVideo320x200, 6);
  const Measurement& measured = m.state.Measured[6];
  EXPECT_GT(measured.elements, 1000);
  EXPECT_NEAR(measured.seconds, measured.elements * 0.001, 1e-6);
  EXPECT_NEAR(measured.rate(), 1000, 1e-3);
  // The classic arithmetic is untouched: the count over the full seconds.
  EXPECT_EQ(m.state.ResultTable[6], std::floor(measured.elements / 2 + 0.5 - 1e-9));
  EXPECT_LT(measured.seconds, 2);
}

TEST(MeasuredSeconds, TheFullBatteryAnnouncesEveryRunInOrder) {
  testkit::TestMachine m;
  m.state.testSeconds = 1;
  std::vector<int> announced;
  measureFullBattery(m.session, [&](int16_t videoMode, int16_t test) {
    announced.push_back(videoMode * 100 + test);
  });
  ASSERT_EQ(announced.size(), 19u);
  EXPECT_EQ(announced[0], 1);
  EXPECT_EQ(announced[1], 101);
  EXPECT_EQ(announced[18], 110);
  EXPECT_EQ(m.state.runState, RunState::FullBatteryDone);
  for (int slot : {1, 9, 11, 19, 20})
    EXPECT_GT(m.state.Measured[static_cast<size_t>(slot)].seconds, 0);
}

}  // namespace
}  // namespace galo

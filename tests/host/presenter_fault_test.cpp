// A window must keep reading its events while the screen stands still, as
// it does through the whole CPU test: otherwise closing it, or Ctrl+C in
// it, is seen only when the test ends, up to its full length later.
#include <gtest/gtest.h>

#include "host/host_presenter.h"
#include "platform/display/display.h"
#include "support/test_machine.h"

namespace galo {
namespace {

class CountingWindow final : public WindowScreen {
 public:
  bool available() override { return true; }
  void hide() override {}
  void refresh(const Display&) override { ++eventReads; }
  void finish(const Display&) override {}
  void poll() override { ++eventReads; }
  int eventReads = 0;
};

TEST(WindowUnderAStillScreen, ReadsItsEventsAtTheRefreshPace) {
  testkit::TestMachine m;  // the clock advances 1 ms per reading
  CountingWindow window;
  HostPresenter presenter(nullptr, &window);
  m.pc.setPresenter(&presenter);
  m.pc.display.setScreenMode(ScreenMode::Gfx640x480x16);
  m.pc.secondsSinceMidnight();  // the mode change shows the window
  const int before = window.eventReads;
  // Ten seconds of a test that draws nothing and reads the clock once per
  // element.
  for (int i = 0; i < 10'000; ++i) m.pc.secondsSinceMidnight();
  // 60 refreshes a second: about 600 chances to see a close.
  EXPECT_GE(window.eventReads - before, 550);
  EXPECT_LE(window.eventReads - before, 620);
}

}  // namespace
}  // namespace galo

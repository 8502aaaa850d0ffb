#include "engine/sequences.h"

#include "engine/timed_tests.h"
#include "platform/pc_colour.h"

namespace galo {

void runFullTest(Session& session, ChartScreen showTestChart) {
  BenchmarkState& s = session.state;
  // Results are measured once per program run; later visits show them.
  if (s.runState == RunState::FullBatteryDone) {
    showTestChart(session);
    return;
  }
  measureFullBattery(session);
  showTestChart(session);
}

void measureFullBattery(Session& session, const BeforeTest& beforeTest) {
  BenchmarkState& s = session.state;
  Display& d = session.pc.display;
  auto announce = [&](int16_t videoMode, int16_t test) {
    if (beforeTest) beforeTest(videoMode, test);
  };
  // Each graphics test in 320 x 200 and straight after in 640 x 480.
  for (int16_t test = 1; test <= 9; ++test) {
    d.clearScreen();
    announce(kVideo320x200, test);
    runTest(session, kVideo320x200, test);
    announce(kVideo640x480, test);
    runTest(session, kVideo640x480, test);
  }
  // A CPU score from the CPU-only item is kept, not measured again.
  if (s.runState == RunState::NothingMeasured) {
    d.clearScreen();
    announce(kVideo640x480, kCpuSpeedTest);
    runTest(session, kVideo640x480, kCpuSpeedTest);
  }
  // The 320 x 200 view of the chart shows the CPU score as its tenth bar.
  s.ResultTable[10] = s.ResultTable[20];
  // The fastest reference machine whose CPU value this machine exceeds; the
  // reference CPU values rise with the machine number, so the last one that
  // passes wins. If none passes, the current machine stays.
  for (int16_t m = 1; m <= s.machineCount; ++m) {
    if (s.ResultTable[10] > s.ReferenceTable[static_cast<size_t>(m)][10]) s.referenceMachine = m;
  }
  s.runState = RunState::FullBatteryDone;
}

void runCpuOnly(Session& session) {
  BenchmarkState& s = session.state;
  Display& d = session.pc.display;
  d.setColor(PcColour::Black, PcColour::Black);
  d.clearScreen();
  if (s.runState == RunState::NothingMeasured) {
    runTest(session, session.edition.engine.cpuOnlyVideoMode, kCpuSpeedTest);
    s.runState = RunState::CpuTestDone;
  }
}

}  // namespace galo

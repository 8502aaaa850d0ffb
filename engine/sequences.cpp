#include "engine/sequences.h"

#include "engine/timed_tests.h"
#include "platform/pc_colour.h"

namespace galo {
namespace {

void runStep(Session& session, const BatteryStep& step, const BeforeTest& beforeTest) {
  if (beforeTest) beforeTest(step.videoMode, step.test);
  runTest(session, step.videoMode, step.test);
}

}  // namespace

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
  int16_t lastTest = 0;
  for (const BatteryStep& step : kFullBattery) {
    // A CPU score from the CPU-only item is kept, not measured again.
    if (step.test == kCpuSpeedTest && s.runState != RunState::NothingMeasured) continue;
    // Each test starts on a clear screen, its 640 x 480 run straight after
    // its 320 x 200 one.
    if (step.test != lastTest) d.clearScreen();
    lastTest = step.test;
    runStep(session, step, beforeTest);
  }
  s.ResultTable[kCpuCopySlot] = cpuScore(s);
  // The fastest reference machine whose CPU value this machine exceeds; the
  // reference CPU values rise with the machine number, so the last one that
  // passes wins. If none passes, the current machine stays.
  for (int16_t m = 1; m <= s.machineCount; ++m) {
    if (s.ResultTable[kCpuCopySlot] > referenceCpuValue(s, m)) s.referenceMachine = m;
  }
  s.runState = RunState::FullBatteryDone;
}

void runCpuOnly(Session& session, const BeforeTest& beforeTest) {
  BenchmarkState& s = session.state;
  Display& d = session.pc.display;
  d.setColor(PcColour::Black, PcColour::Black);
  d.clearScreen();
  if (s.runState == RunState::NothingMeasured) {
    runStep(session, {session.edition.engine.cpuOnlyVideoMode, kCpuSpeedTest}, beforeTest);
    s.runState = RunState::CpuTestDone;
  }
}

}  // namespace galo

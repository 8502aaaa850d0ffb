/*
 * Carries a text-mode run from measurement to program end. The CPU test files its score in the
 * shared state, the score is read back and compared with the reference machine, and the header,
 * bars and closing lines are printed before the program exits.
 */
#include "engine/text_verdict.h"

#include "engine/battery.h"
#include "engine/product_header.h"
#include "engine/text_bar.h"
#include "engine/timed_tests.h"
#include "platform/pc_colour.h"
#include "textui/keyboard_helpers.h"

namespace galo {

namespace {
// Lower and upper half blocks on consecutive rows make a touching pair.
constexpr char kLowerHalfBlock = '\xDC';
constexpr char kUpperHalfBlock = '\xDF';
}  // namespace

void showTextVerdict(Session& session) {
  Machine& pc = session.pc;
  Display& d = pc.display;
  const BenchmarkState& s = session.state;
  const EngineTexts& t = session.edition.engine;

  d.clearScreen();
  // Must come before cpuScore, which reads the slot this call fills. In detailed scoring it also
  // waits for a key before returning.
  runTest(session, kVideoUnchanged, kCpuSpeedTest);
  d.setScreenMode(ScreenMode::TextMode);
  d.clearScreen();
  const double mine = cpuScore(s);
  flushKeyboard(pc);  // keys typed during the test are not for anyone

  // No reference machine is chosen on this path; the one already in the state is used.
  const auto machine = static_cast<size_t>(s.referenceMachine);
  const TextBarPair bars = textBarPair(mine, referenceCpuValue(s, s.referenceMachine),
                                       s.scoringMode, kLowerHalfBlock, kUpperHalfBlock);

  d.setColor(PcColour::LightGrey);
  printProductHeader(session);
  d.printText("", true);
  d.printText(s.MachineNames[machine], true);
  drawTextBar(d, bars.reference, PcColour::LightBlue);
  drawTextBar(d, bars.thisMachine, PcColour::LightRed);
  d.printText(t.verdictThisMachine, true);
  d.printText("", true);
  d.printText("", true);
  d.printText(t.verdictSeeYou, true);
  d.printText("", true);
  d.setColor(PcColour::LightGrey, PcColour::Black);
  // The function is declared [[noreturn]], so control must not come back from this call.
  pc.exitProgram();
}

}  // namespace galo

#include "engine/text_verdict.h"

#include <cmath>
#include <string>

#include "engine/battery.h"
#include "engine/product_header.h"
#include "engine/snapped_percent.h"
#include "engine/timed_tests.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "platform/pc_colour.h"
#include "textui/keyboard_helpers.h"

namespace galo {

namespace {
constexpr uint8_t kLowerHalfBlock = 220;
constexpr uint8_t kUpperHalfBlock = 223;
constexpr size_t kLabelWidth = 5;
constexpr double kLineColumns = 80;
}  // namespace

void drawTextBar(Display& display, double value, double top, int16_t colour, uint8_t character) {
  std::string label = formatNumber(value) + "%";
  if (label.size() < kLabelWidth) label.insert(0, kLabelWidth - label.size(), ' ');
  double blocks = value * kLineColumns / top - static_cast<double>(label.size());
  if (blocks < 1) blocks = 1;
  display.setColor(colour);
  display.printText(
      std::string(static_cast<size_t>(roundHalfEven(blocks)), static_cast<char>(character)), false);
  display.setColor(PcColour::LightGrey);
  display.printText(label, true);
}

void showTextVerdict(Session& session) {
  Machine& pc = session.pc;
  Display& d = pc.display;
  const BenchmarkState& s = session.state;
  const EngineTexts& t = session.edition.engine;

  d.clearScreen();
  runTest(session, kVideoUnchanged, kCpuSpeedTest);
  d.setScreenMode(ScreenMode::TextMode);
  d.clearScreen();
  const double mine = cpuScore(s);
  flushKeyboard(pc);  // keys typed during the test are not for anyone

  const auto machine = static_cast<size_t>(s.referenceMachine);
  const double reference = referenceCpuValue(s, s.referenceMachine);
  const double pct = snappedPercent(mine, reference, s.scoringMode);
  double top = 100;
  if (pct > 100) top = pct;

  d.setColor(PcColour::LightGrey);
  printProductHeader(session);
  d.printText("", true);
  d.printText(s.MachineNames[machine], true);
  // Lower and upper half blocks on consecutive rows make a touching pair.
  drawTextBar(d, 100, top, PcColour::LightBlue, kLowerHalfBlock);
  drawTextBar(d, wholeSnappedPercent(mine, reference, s.scoringMode), top, PcColour::LightRed,
              kUpperHalfBlock);
  d.printText(t.verdictThisMachine, true);
  d.printText("", true);
  d.printText("", true);
  d.printText(t.verdictSeeYou, true);
  d.printText("", true);
  d.setColor(PcColour::LightGrey, PcColour::Black);
  pc.exitProgram();
}

}  // namespace galo

#include "engine/text_verdict.h"

#include <cmath>
#include <string>

#include "engine/product_header.h"
#include "engine/timed_tests.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "textui/keyboard_helpers.h"

namespace galo {

namespace {
constexpr int16_t kLightBlue = 9;
constexpr int16_t kLightRed = 12;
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
  display.setColor(7);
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
  const double mine = s.ResultTable[20];
  flushKeyboard(pc);  // keys typed during the test are not for anyone

  const auto machine = static_cast<size_t>(s.referenceMachine);
  double pct = mine / s.ReferenceTable[machine][10] * 100;
  // In normal scoring a result within 10 % of the reference reads as equal.
  if (s.scoringMode == 0 && std::fabs(pct - 100) > 0 && std::fabs(pct - 100) < 10) pct = 100;
  double top = 100;
  if (pct > 100) top = pct;

  d.setColor(7);
  printProductHeader(session);
  d.printText("", true);
  d.printText(s.MachineNames[machine], true);
  // Lower and upper half blocks on consecutive rows make a touching pair.
  drawTextBar(d, 100, top, kLightBlue, kLowerHalfBlock);
  drawTextBar(d, std::floor(pct), top, kLightRed, kUpperHalfBlock);
  d.printText(t.verdictThisMachine, true);
  d.printText("", true);
  d.printText("", true);
  d.printText(t.verdictSeeYou, true);
  d.printText("", true);
  d.setColor(7, 0);
  pc.exitProgram();
}

}  // namespace galo

#include "engine/detail_screen.h"

#include <string>

#include "engine/timed_tests.h"
#include "platform/format_number.h"
#include "platform/pc_colour.h"

namespace galo {
namespace {

// The Spanish edition formats the counts as singles; whole numbers below
// ten million read the same either way.
std::string formatCount(const EngineTexts& t, double value) {
  return t.detailCountsAsSingles ? formatNumber(static_cast<float>(value)) : formatNumber(value);
}

}  // namespace

void showTestDetail(Session& session, int16_t videoMode, int16_t testNumber) {
  Display& d = session.pc.display;
  const BenchmarkState& s = session.state;
  const EngineTexts& t = session.edition.engine;
  const std::string pad = " ";

  // Each line is printed in two pieces, the second ending the line.
  d.setColor(PcColour::LightGrey);
  d.locate(2, 2);
  d.printText(pad + t.detailTest, false);
  d.printText(s.testLabel + pad, true);

  d.locate(3, 2);
  if (videoMode == kVideo320x200 || videoMode == kVideo640x480) {
    d.printText(pad + t.detailGraphicMode, false);
    d.printText(s.ModeNames[modeNameIndexOf(videoMode)] + pad, true);
  } else {
    d.printText(pad + t.detailNoGraphicMode, false);
    d.printText(pad, true);
  }

  // The user's testSeconds, even for the CPU test that timed longer.
  d.locate(4, 2);
  d.printText(pad + t.detailTime, false);
  d.printNumber(s.testSeconds, false);
  d.printText(t.detailSecondsUnit + pad, true);

  d.locate(5, 2);
  d.printText(pad + t.detailElements, false);
  d.printText(formatCount(t, s.lastRate) + "/s" + pad, true);

  const double reference = s.ReferenceTable[static_cast<size_t>(s.referenceMachine)]
                                           [static_cast<size_t>(testNumber + s.modeOffset)];
  d.locate(6, 2);
  d.printText(pad + t.detailReference, false);
  d.printText(formatCount(t, reference) + "/s" + pad, true);
}

}  // namespace galo

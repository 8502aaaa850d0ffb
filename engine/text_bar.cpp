/*
 * Turns two scores into character bars on one shared scale and prints them one at a time.
 * textBarPair sets the scale, and textBar sizes each bar to leave room for its label.
 */
#include "engine/text_bar.h"

#include "engine/session.h"
#include "engine/snapped_percent.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "platform/pc_colour.h"

namespace galo {

namespace {
constexpr std::size_t kLabelWidth = 5;
constexpr double kLineColumns = 80;
}  // namespace

TextBar textBar(double value, double top, char character) {
  TextBar bar;
  bar.label = formatNumber(value) + "%";
  if (bar.label.size() < kLabelWidth) bar.label.insert(0, kLabelWidth - bar.label.size(), ' ');
  double length = value * kLineColumns / top - static_cast<double>(bar.label.size());
  // A value of 0 gives -5 here; raising it to 1 also keeps the cast to an unsigned size valid.
  if (length < 1) length = 1;
  bar.blocks.assign(static_cast<std::size_t>(roundHalfEven(length)), character);
  return bar;
}

TextBarPair textBarPair(double result, double reference, ScoringMode mode, char referenceCharacter,
                        char thisCharacter) {
  const double percent = snappedPercent(result, reference, mode);
  // At 150 percent the top is 150: the reference bar gets 48 blocks and this machine's 75, plus
  // five label columns each.
  const double top = percent > 100 ? percent : 100;
  return {textBar(100, top, referenceCharacter),
          textBar(wholeSnappedPercent(result, reference, mode), top, thisCharacter)};
}

void drawTextBar(Display& display, const TextBar& bar, int16_t colour) {
  display.setColor(colour);
  display.printText(bar.blocks, false);
  display.setColor(PcColour::LightGrey);
  display.printText(bar.label, true);
}

}  // namespace galo

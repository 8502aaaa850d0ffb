/*
 * Measures the processor, then draws its score as a bar beside those of the reference machines and
 * waits for keys. showCpuChart runs the test first, because the score helps set the chartScale
 * that the bars are divided by. Panels go down before the list, axes and bars, since later drawing
 * covers earlier. The key loop then writes the report on P, as often as asked, and ends on Esc.
 */
#include "charts/cpu_chart.h"

#include "charts/chart_keys.h"
#include "charts/chart_message.h"
#include "charts/panel.h"
#include "charts/vector_font.h"
#include "engine/battery.h"
#include "engine/sequences.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "platform/pc_colour.h"
#include "report/report.h"
#include "textui/keyboard_helpers.h"

namespace galo {
namespace {

constexpr int16_t kAxisX = 25;
constexpr int16_t kAxisY = 400;  // the bars stand on this row
// The tallest bar reaches row 400 - 371 = 29, one row below the top of the axis.
constexpr double kFullHeight = 371;
constexpr int16_t kThisMachineX = 586;
constexpr uint16_t kGuidePattern = 0xF0F0;  // four pixels on, four off

void text(Session& session, int16_t x, int16_t y, int16_t colour, int16_t background,
          std::string value) {
  drawVectorText(session, x, y, colour, background, value);
}

// The panel below the chart: every machine and its value in columns of
// three rows, this machine last.
void drawMachineList(Session& session) {
  const BenchmarkState& state = session.state;
  const ChartTexts& texts = session.edition.charts;
  // k counts from 1 and fills each column downwards: k = 5 gives x = 12 + 154 = 166 and baseline
  // 440 + 12 = 452.
  auto entryPosition = [](int k, int16_t& x, int16_t& baseline) {
    x = i16(12 + 154 * ((k - 1) / 3));
    baseline = i16(440 + 12 * ((k - 1) % 3));
  };
  int16_t x = 0;
  int16_t baseline = 0;
  for (int16_t m = 1; m <= state.machineCount; ++m) {
    entryPosition(m, x, baseline);
    text(session, i16(x + 5), baseline, PcColour::White, kNoBackground, formatNumberTrimmed(m));
    text(session, i16(x + 25), baseline, PcColour::LightGrey, kNoBackground,
         machineListEntry(state, m));
  }
  entryPosition(state.machineCount + 1, x, baseline);
  text(session, i16(x + 5), baseline, PcColour::White, kNoBackground, texts.thisMachineEntry);
  text(session, i16(x + texts.thisMachineValueOffset), baseline, PcColour::Yellow, kNoBackground,
       formatNumber(cpuScore(state)));
}

void drawAxes(Display& display) {
  display.setColor(PcColour::Blue);
  constexpr int16_t current = -1;  // the foreground colour just set
  display.drawLine(kAxisX, 28, kAxisX, kAxisY, current);
  display.drawLine(kAxisX, 28, 28, 28, current);
  // Ticks every four rows from 28 to 400, two pixels wide; the longer marks are drawn separately.
  for (int i = 1; i <= 94; ++i) {
    display.drawLine(kAxisX, i16(24 + 4 * i), 26, i16(24 + 4 * i), current);
  }
  display.drawLine(kAxisX, 212, 28, 212, current);
  display.drawLine(kAxisX, kAxisY, 613, kAxisY, current);
}

}  // namespace

// The name is cut at its first comma, or kept whole without one, and plus signs pad the entry to
// 15 characters: a 6-character name and a 2-character value get 7. The test before the subtraction
// keeps an over-long entry from wrapping the unsigned count.
std::string machineListEntry(const BenchmarkState& state, int16_t m) {
  const std::string& name = state.MachineNames[static_cast<std::size_t>(m)];
  const std::string shortName = name.substr(0, name.find(','));
  const std::string value = formatNumberTrimmed(referenceCpuValue(state, m));
  const std::size_t used = shortName.size() + value.size();
  return shortName + std::string(used < 15 ? 15 - used : 0, '+') + value;
}

void drawCpuBar(Session& session, int16_t x, int16_t axisX, std::string label, double scale,
                double value, bool isThisMachine) {
  Display& display = session.pc.display;
  // A value of 25 on a scale of 100 gives 92.75, rounded to 93, so the top is row 307. The scale
  // must be at least the value to keep the bar inside the axis.
  const int16_t h = roundToInt16(kFullHeight * value / scale);
  const int16_t outline = isThisMachine ? PcColour::Red : PcColour::Blue;
  const int16_t fill = isThisMachine ? PcColour::LightRed : PcColour::LightBlue;
  const int16_t guide = isThisMachine ? PcColour::DarkGrey : PcColour::Magenta;
  const auto top = i16(kAxisY - h);
  if (value < 1) {
    // Nothing measured: a flat bar two pixels high.
    display.drawLine(x, kAxisY, i16(x + 15), i16(kAxisY - 1), outline, kSolidPattern,
                     LineKind::Box);
  } else {
    display.drawLine(x, kAxisY, i16(x + 15), top, outline, kSolidPattern, LineKind::Box);
    display.drawLine(i16(x + 1), i16(kAxisY - 1), i16(x + 14), i16(top + 1), fill, kSolidPattern,
                     LineKind::FilledBox);
  }
  display.drawLine(i16(x - 1), top, i16(axisX + 1), top, guide, kGuidePattern, LineKind::Line);
  if (isThisMachine && value >= 15) {
    // " *5." shows as a gap, plus-minus, 5 and a percent sign.
    text(session, i16(axisX + 5), i16(397 - h), PcColour::Yellow, PcColour::LightGrey,
         formatNumberTrimmed(value) + " *5.");
  }
  // Centred under the bar; the half is taken in single precision.
  const float offset = static_cast<float>(8 * static_cast<int>(label.size()) - 15) / 2.0F;
  // The offset is 4n - 7.5 for n characters: one gives -3.5 and moves the text right of the bar's
  // left edge, two give 0.5.
  drawVectorText(session, i16(x - roundToInt16(static_cast<double>(offset))), 410, PcColour::White,
                 kNoBackground, label);
}

void showCpuChart(Session& session) {
  runCpuOnly(session);
  BenchmarkState& state = session.state;
  Display& display = session.pc.display;
  const ChartTexts& texts = session.edition.charts;

  // The largest value shown, with no rounding and no minimum.
  state.chartScale = 0;
  for (int16_t m = 1; m <= state.machineCount; ++m) {
    const double value = referenceCpuValue(state, m);
    if (value > state.chartScale) state.chartScale = value;
  }
  // This machine counts towards the maximum too, so a score above the references still fits.
  if (cpuScore(state) > state.chartScale) state.chartScale = cpuScore(state);
  // Keys typed during the test are dropped, or one could close the chart at once.
  flushKeyboard(session.pc);

  display.setScreenMode(ScreenMode::Gfx640x480x16);
  drawPanel(display, 1, 1, 638, 478, PanelStyle::Raised);
  drawPanel(display, 6, 12, 628, 462, PanelStyle::Sunken);
  text(session, 25, 9, PcColour::Blue, kNoBackground, texts.banner);
  drawPanel(display, 12, 416, 615, 52, PanelStyle::SunkenBlue);
  text(session, 17, 428, PcColour::White, PcColour::Red, texts.machinesTitle);
  // The key help ends at x = 622 in either edition.
  text(session, i16(623 - 8 * static_cast<int>(texts.cpuKeyHelp.size())), 428, PcColour::White,
       kNoBackground, texts.cpuKeyHelp);
  drawMachineList(session);
  drawAxes(display);
  // Bars start 51 pixels apart from x = 76; an eleventh would land on 586, this machine's place,
  // so ten references fit.
  for (int16_t m = 1; m <= state.machineCount; ++m) {
    drawCpuBar(session, i16(kAxisX + 51 * m), kAxisX, formatNumberTrimmed(m), state.chartScale,
               referenceCpuValue(state, m), false);
  }
  drawCpuBar(session, kThisMachineX, kAxisX, texts.thisMachineBar, state.chartScale,
             cpuScore(state), true);

  // Lives across the loop so that a later successful report can restore the pixels an earlier
  // failure covered.
  ChartMessage message;
  for (;;) {
    const uint8_t code = readChartKey(session.pc);
    // Esc withdraws the machine's failure note if a message is up; the strip itself stays on the
    // display.
    if (code == 27) {
      if (message.shown()) session.pc.showFailureNote({});
      return;
    }
    if (code == 'P') {
      writeReportOnChart(
          session, state.reportName.empty() ? ReportKind::CpuToPrinter : ReportKind::CpuToFile,
          message);
    }
  }
}

}  // namespace galo

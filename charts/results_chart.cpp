/*
 * Shows a full-screen bar chart that compares this machine's test results with a reference
 * machine's, and runs its key loop until Esc. showTestChart draws the frame once; after that, keys
 * change modeOffset, referenceMachine or chartScale in the shared state and the bars are redrawn
 * from it. The scale must be set before any bar is drawn, since drawBar divides by it.
 * computeChartScale picks a scale that fits the largest result, and the + and - keys move away
 * from it.
 */
#include "charts/results_chart.h"

#include <cmath>

#include "charts/chart_keys.h"
#include "charts/chart_message.h"
#include "charts/panel.h"
#include "charts/vector_font.h"
#include "engine/battery.h"
#include "engine/snapped_percent.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "platform/pc_colour.h"
#include "report/report.h"
#include "textui/keyboard_helpers.h"

namespace galo {
namespace {

constexpr int16_t kFieldX = 12;
constexpr double kSpan = 615;  // a field's length in pixels
constexpr double kMinimumScale = 100;
constexpr double kMaximumScale = 1600;
constexpr double kScaleStep = 20;

// Tests count from 1 and each takes 40 pixels: test 1 has its bars at y = 27, test 2 at y = 67.
int16_t fieldTop(int t) {
  return i16(40 * t - 13);
}

// Text that is too long comes back whole, not cut; without this check the unsigned subtraction
// would wrap round.
std::string rightAligned(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text;
  return std::string(width - text.size(), ' ') + text;
}

// Takes value by copy because drawVectorText upper-cases the string it is given, and the edition's
// texts must stay as they are.
void text(Session& session, int16_t x, int16_t y, int16_t colour, int16_t background,
          std::string value) {
  drawVectorText(session, x, y, colour, background, value);
}

// One bar of percentage p at y, its label after it; bar and label together
// take 615 * p / chartScale pixels from x = 12.
void drawBar(Session& session, double percent, int16_t y, int16_t outline, int16_t fill) {
  std::string label = formatNumberTrimmed(std::floor(percent)) + ".";  // "." shows as %
  const double labelWidth = 8.0 * static_cast<double>(label.size()) + 4;
  // At 100 percent on a scale of 200 the label "100." takes 36 pixels, so the bar is 307.5 - 36 =
  // 271.5 long.
  double length = kSpan * percent / session.state.chartScale - labelWidth;
  // A length of 2 is the shortest that leaves a column for the fill inside the outline.
  if (length < 1) length = 2;
  // Zooming in can push a percentage past the scale. The bar then stops where its label still ends
  // at the field's right edge, x = 627.
  if (length > kSpan - labelWidth) length = kSpan - labelWidth;
  Display& display = session.pc.display;
  display.drawLine(kFieldX, y, roundToInt16(kFieldX + length), i16(y + 10), outline, kSolidPattern,
                   LineKind::Box);
  display.drawLine(13, i16(y + 1), roundToInt16(11 + length), i16(y + 9), fill, kSolidPattern,
                   LineKind::FilledBox);
  drawVectorText(session, roundToInt16(16 + length), i16(y + 8), PcColour::Black, kNoBackground,
                 label);
}

void drawBars(Session& session, bool labelsDrawn) {
  BenchmarkState& state = session.state;
  for (int16_t t = 1; t <= kCpuSpeedTest; ++t) {
    drawBarPair(session, fieldTop(t), state.TestNames[static_cast<std::size_t>(t)], t,
                state.ResultTable[static_cast<std::size_t>(state.modeOffset + t)], labelsDrawn);
  }
}

// Each 33-character line goes first, on blue: its label then paints over
// the line's blank left part, and the blue box wipes the previous line.
void drawModeAndMachineLines(Session& session) {
  const BenchmarkState& state = session.state;
  const ChartTexts& texts = session.edition.charts;
  const std::string& mode = state.ModeNames[state.modeOffset == 0 ? 1 : 2];
  text(session, 355, 445, PcColour::Yellow, PcColour::Blue,
       std::string(14, ' ') + rightAligned(mode, 19));
  text(session, 355, 445, PcColour::White, PcColour::Blue, texts.modeLabel);
  const std::string& machine = state.MachineNames[static_cast<std::size_t>(state.referenceMachine)];
  text(session, 355, 457, PcColour::Yellow, PcColour::Blue,
       std::string(11, ' ') + rightAligned(machine, 22));
  text(session, 355, 457, PcColour::White, PcColour::Blue, texts.referenceLabel);
}

void drawFrame(Session& session) {
  Display& display = session.pc.display;
  const ChartTexts& texts = session.edition.charts;
  // Each panel fills its whole face, so the outer ones must be drawn before the panels and texts
  // that lie on them.
  drawPanel(display, 1, 1, 638, 478, PanelStyle::Raised);
  drawPanel(display, 6, 12, 628, 462, PanelStyle::Sunken);
  text(session, 25, 9, PcColour::Blue, kNoBackground, texts.banner);
  drawPanel(display, 12, 416, 615, 52, PanelStyle::Sunken);
  text(session, 17, 428, PcColour::White, PcColour::Red, texts.keysTitle);
  // The first key line shares the title's baseline, so it is drawn without a background that would
  // paint over the title.
  for (int16_t line = 0; line < 4; ++line) {
    text(session, 17, i16(428 + 12 * line), PcColour::Blue, kNoBackground,
         texts.keyLines[static_cast<std::size_t>(line)]);
  }
  drawPanel(display, 350, 421, 272, 42, PanelStyle::SunkenBlue);
  text(session, 355, 433, PcColour::White, PcColour::Red, texts.configurationTitle);
  drawModeAndMachineLines(session);
}

}  // namespace

double computeChartScale(const BenchmarkState& state) {
  double scale = kMinimumScale;
  const SlotRow& reference = state.ReferenceTable[static_cast<std::size_t>(state.referenceMachine)];
  for (int t = 1; t <= kCpuSpeedTest; ++t) {
    // ResultTable and the reference row use the same slot numbers, the mode's offset plus the
    // test.
    const auto slot = static_cast<std::size_t>(state.modeOffset + t);
    const double percent = state.ResultTable[slot] / reference[slot] * 100;
    if (percent > scale) scale = std::floor(percent);
  }
  return scale;
}

void drawBarPair(Session& session, int16_t top, std::string& label, int16_t test, double thisResult,
                 bool labelsDrawn) {
  const BenchmarkState& state = session.state;
  const double reference = state.ReferenceTable[static_cast<std::size_t>(state.referenceMachine)]
                                               [static_cast<std::size_t>(state.modeOffset + test)];
  // The name stands above the box cleared below, so it survives each redraw and needs drawing only
  // once.
  if (!labelsDrawn)
    drawVectorText(session, 13, i16(top - 3), PcColour::White, PcColour::Blue, label);
  session.pc.display.drawLine(kFieldX, top, 627, i16(top + 22), PcColour::LightGrey, kSolidPattern,
                              LineKind::FilledBox);
  drawBar(session, reference / reference * 100, top, PcColour::Blue, PcColour::LightBlue);
  const double percent = snappedPercent(thisResult, reference, state.scoringMode);
  // The upper bar ends at top + 10, so this one starts at top + 12 and ends on the cleared box's
  // last row.
  drawBar(session, percent, i16(top + 12), PcColour::Red, PcColour::LightRed);
}

void showTestChart(Session& session) {
  BenchmarkState& state = session.state;
  Display& display = session.pc.display;
  state.modeOffset = 0;
  state.chartScale = computeChartScale(state);
  // Kept apart from state.chartScale, which + and - change, so that Tab can bring the fitted scale
  // back.
  double computedScale = state.chartScale;
  flushKeyboard(session.pc);

  // The outcome is held until the chart is drawn, since drawing the frame would paint over a
  // message. An empty string means that there is nothing to tell.
  const std::string failure =
      state.reportName.empty() ? std::string() : tryWriteReport(session, ReportKind::FullToFile);

  display.setScreenMode(ScreenMode::Gfx640x480x16);
  drawFrame(session);
  drawBars(session, false);
  const bool labelsDrawn = true;
  // A report file that failed as the chart opened is told on the chart.
  ChartMessage message;
  if (!failure.empty()) showFailureOnChart(session, message, failure);

  for (;;) {
    const uint8_t code = readChartKey(session.pc);
    switch (code) {
      case '+':
        // A smaller scale makes the bars longer. From 250 the presses give 230, 210 and so on to
        // 110, then 100, because 90 is below the minimum.
        if (state.chartScale != kMinimumScale) {
          state.chartScale -= kScaleStep;
          if (state.chartScale < kMinimumScale) state.chartScale = kMinimumScale;
        }
        drawBars(session, labelsDrawn);
        break;
      case '-':
        if (state.chartScale != kMaximumScale) {
          state.chartScale += kScaleStep;
          if (state.chartScale > kMaximumScale) state.chartScale = kMaximumScale;
        }
        drawBars(session, labelsDrawn);
        break;
      case '\t':
        state.chartScale = computedScale;
        drawBars(session, labelsDrawn);
        break;
      case 'V':
      case 'M':
      case 'N':
        if (code == 'V') state.modeOffset = state.modeOffset == 0 ? kSlotsPerMode : 0;
        if (code == 'M') {
          // Machines are numbered from 1 to machineCount and wrap at both ends: with 3 machines, M
          // goes from 3 to 1 and N from 1 to 3.
          state.referenceMachine = i16(state.referenceMachine + 1);
          if (state.referenceMachine > state.machineCount) state.referenceMachine = 1;
        }
        if (code == 'N') {
          state.referenceMachine = i16(state.referenceMachine - 1);
          if (state.referenceMachine < 1) state.referenceMachine = state.machineCount;
        }
        // A new mode or reference changes the percentages, so the scale is fitted again before the
        // redraw. This drops any zoom and gives Tab a new value to return to.
        state.chartScale = computeChartScale(state);
        computedScale = state.chartScale;
        drawModeAndMachineLines(session);
        drawBars(session, labelsDrawn);
        break;
      case 'P':
        // With a report name the file was written as the chart opened; P
        // writes it again, so that the user can retry a file that failed.
        writeReportOnChart(
            session, state.reportName.empty() ? ReportKind::FullToPrinter : ReportKind::FullToFile,
            message);
        break;
      case 27:
        if (message.shown()) session.pc.showFailureNote({});
        return;
      default:
        break;
    }
  }
}

}  // namespace galo

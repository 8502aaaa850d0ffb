#include "charts/compare_chart.h"

#include <algorithm>
#include <cmath>

#include "charts/given_text.h"
#include "charts/panel.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "platform/pc_colour.h"

namespace galo {
namespace {

// Each run's colour, inside a black edge: light ones first, blue and red
// leading as the other charts show the reference machine and this one,
// then dark ones, on which a whisker is drawn in white.
struct RunColours {
  int16_t fill;
  bool dark;
};
constexpr RunColours kRunColours[kMostChartedRuns] = {
    {PcColour::LightBlue, false},    {PcColour::LightRed, false}, {PcColour::LightGreen, false},
    {PcColour::LightMagenta, false}, {PcColour::Yellow, false},   {PcColour::LightCyan, false},
    {PcColour::Blue, true},          {PcColour::Red, true},       {PcColour::Green, true},
    {PcColour::Magenta, true},       {PcColour::Brown, true},     {PcColour::Cyan, true},
};

constexpr int kRowsTop = 17;
constexpr int kFieldLeft = 12;
constexpr int kFieldRight = 627;
constexpr int kNameX = 14;
constexpr int kBarX = 172;  // the name column holds 19 cells
constexpr int kBarsRight = 624;
constexpr int kColumnGap = 8;  // between the columns of a row's bars
constexpr int kLegendBottom = 470;
constexpr int kLegendLine = 11;
constexpr int kGlyphHeight = 7;                      // a label's rows, from its baseline up
constexpr int kThinnestLabelled = kGlyphHeight + 1;  // a bar and the gap under it
constexpr int kThickestBar = 14;

int cellsFor(int pixels) {
  return pixels / 8;
}

double valueAt(const std::vector<double>& values, std::size_t k) {
  return k < values.size() && std::isfinite(values[k]) ? values[k] : 0;
}

// A run's rate as a percentage of the first run's; a dash where either is
// missing.
std::string percentText(double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) return "-";
  const double percent = roundHalfEven(ratio * 100);
  if (percent > 99999) return ">99999%";
  return formatNumberTrimmed(percent) + "%";
}

std::string modeTag(const std::string& mode) {
  if (mode.rfind("320", 0) == 0) return " 320";
  if (mode.rfind("640", 0) == 0) return " 640";
  return "";
}

// Where everything stands, from the number of runs and of rows. Each row
// holds its runs' bars in `columns` columns of `lines` bars, as few columns
// as let every bar be thick enough for its label beside it.
struct Layout {
  int runs = 1;
  int legendColumns = 2;
  int legendTop = 0;
  int rowHeight = 0;
  int lines = 1;
  int columns = 1;
  int track = 0;  // a bar's height and the gap under it
  int trackWidth = 0;
  int span = 0;  // the longest bar: the row's fastest rate
  bool labelled = false;
};

Layout layoutFor(std::size_t runCount, std::size_t rowCount, int labelCells) {
  Layout l;
  l.runs = static_cast<int>(std::clamp<std::size_t>(runCount, 1, kMostChartedRuns));
  l.legendColumns = l.runs <= 4 ? 2 : 3;
  const int legendLines = (l.runs + l.legendColumns - 1) / l.legendColumns;
  l.legendTop = kLegendBottom - (6 + kLegendLine * legendLines);
  const int rows = static_cast<int>(std::clamp<std::size_t>(rowCount, 1, 1000));
  l.rowHeight = (l.legendTop - 4 - kRowsTop) / rows;
  const int inner = std::max(0, l.rowHeight - 3);  // the field less its edges and separator
  l.lines = std::clamp(inner / kThinnestLabelled, 1, l.runs);
  l.columns = (l.runs + l.lines - 1) / l.lines;
  l.lines = (l.runs + l.columns - 1) / l.columns;
  l.track = std::min(kThickestBar + 1, inner / l.lines);
  l.trackWidth = (kBarsRight - kBarX + kColumnGap) / l.columns;
  const int usable = l.trackWidth - kColumnGap;
  const int withLabel = usable - 8 * labelCells - 4;
  l.labelled = l.track >= kThinnestLabelled && withLabel >= 8;
  l.span = l.labelled ? withLabel : usable;
  return l;
}

void drawBar(Display& d, const RunColours& colours, int left, int right, int top, int height) {
  if (height >= 3) {
    d.drawLine(i16(left), i16(top), i16(right), i16(top + height - 1), PcColour::Black,
               kSolidPattern, LineKind::Box);
    if (right - left >= 2) {
      d.drawLine(i16(left + 1), i16(top + 1), i16(right - 1), i16(top + height - 2), colours.fill,
                 kSolidPattern, LineKind::FilledBox);
    }
  } else if (height > 0) {
    d.drawLine(i16(left), i16(top), i16(right), i16(top + height - 1), PcColour::Black,
               kSolidPattern, LineKind::FilledBox);
  }
}

// The spread from the lowest to the highest rate, with end marks when the
// bar is thick enough: black, and white where it crosses a dark fill.
void drawWhisker(Display& d, const RunColours& colours, int low, int high, int barLeft,
                 int barRight, int top, int height) {
  const int middle = top + (height - 1) / 2;
  auto colourAt = [&](int x) {
    const bool inside = colours.dark && x > barLeft && x < barRight;
    return inside ? PcColour::White : PcColour::Black;
  };
  for (int x = low; x <= high; ++x) {
    d.drawLine(i16(x), i16(middle), i16(x), i16(middle), colourAt(x), kSolidPattern,
               LineKind::Line);
  }
  if (height >= 5) {
    for (const int x : {low, high}) {
      d.drawLine(i16(x), i16(top + 1), i16(x), i16(top + height - 2), colourAt(x), kSolidPattern,
                 LineKind::Line);
    }
  }
}

void drawRow(Session& session, const Layout& l, const ComparedTest& c, int top) {
  if (l.rowHeight < 4) return;  // more rows than the screen has room for
  Display& d = session.pc.display;
  const int bottom = top + l.rowHeight - 1;
  d.drawLine(kFieldLeft, i16(top), kFieldRight, i16(bottom - 1), PcColour::LightGrey, kSolidPattern,
             LineKind::FilledBox);
  d.drawLine(kFieldLeft, i16(bottom), kFieldRight, i16(bottom), PcColour::DarkGrey, kSolidPattern,
             LineKind::Line);
  const int inner = l.rowHeight - 3;
  if (inner >= kGlyphHeight + 2) {
    const int baseline = top + 1 + (inner - kGlyphHeight) / 2 + kGlyphHeight - 1;
    drawGivenText(
        session, kNameX, i16(baseline), PcColour::White, PcColour::Blue,
        fitGivenText(c.name + modeTag(c.mode), cellsFor(kBarX - kNameX - 6), KeepPart::Start));
  }

  double fastest = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(l.runs); ++k) {
    fastest = std::max({fastest, valueAt(c.rates, k), valueAt(c.highs, k)});
  }
  const int groupHeight = l.lines * l.track - 1;
  const int groupTop = top + 1 + (inner - groupHeight) / 2;
  const int barHeight = l.track - 1;
  for (std::size_t k = 0; k < static_cast<std::size_t>(l.runs); ++k) {
    const int column = static_cast<int>(k) / l.lines;
    const int line = static_cast<int>(k) % l.lines;
    const int left = kBarX + column * l.trackWidth;
    const int y = groupTop + line * l.track;
    const RunColours& colours = kRunColours[k];
    auto at = [&](double value) { return left + roundToInt16(l.span * value / fastest); };
    const double rate = valueAt(c.rates, k);
    int labelX = left;
    if (rate > 0 && fastest > 0 && barHeight > 0) {
      const int right = std::max(left + 1, at(rate));
      drawBar(d, colours, left, right, y, barHeight);
      labelX = right;
      const double low = valueAt(c.lows, k);
      const double high = valueAt(c.highs, k);
      if (low > 0 && high > low) {
        drawWhisker(d, colours, at(low), at(high), left, right, y, barHeight);
        labelX = std::max(labelX, at(high));
      }
    }
    if (l.labelled) {
      const int baseline = y + barHeight - 1 - (barHeight - kGlyphHeight) / 2;
      drawGivenText(session, i16(labelX + 4), i16(baseline), PcColour::Black, -1,
                    percentText(k == 0 ? (rate > 0 ? 1 : 0) : valueAt(c.ratios, k)));
    }
  }
}

void drawLegend(Session& session, const Layout& l, const std::vector<std::string>& labels) {
  Display& d = session.pc.display;
  drawPanel(d, kFieldLeft, i16(l.legendTop), kFieldRight - kFieldLeft,
            i16(kLegendBottom - l.legendTop), PanelStyle::Sunken);
  const int columnWidth = (kFieldRight - kFieldLeft - 12) / l.legendColumns;
  for (std::size_t k = 0; k < labels.size() && k < static_cast<std::size_t>(l.runs); ++k) {
    const int x = kFieldLeft + 8 + static_cast<int>(k) % l.legendColumns * columnWidth;
    const int y = l.legendTop + 5 + static_cast<int>(k) / l.legendColumns * kLegendLine;
    drawBar(d, kRunColours[k], x, x + 16, y, 8);
    drawGivenText(session, i16(x + 24), i16(y + 7), PcColour::Black, -1,
                  fitGivenText(labels[k], cellsFor(columnWidth - 30), KeepPart::End));
  }
}

}  // namespace

void drawCompareChart(Session& session, const std::vector<ComparedTest>& compared,
                      const std::vector<std::string>& labels) {
  Display& d = session.pc.display;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  drawPanel(d, 1, 1, 638, 478, PanelStyle::Raised);
  drawPanel(d, 6, 12, 628, 462, PanelStyle::Sunken);
  drawGivenText(session, 25, 9, PcColour::Blue, -1, session.edition.charts.compareTitle);

  const std::size_t runs = std::min(labels.size(), kMostChartedRuns);
  int labelCells = 1;
  for (const ComparedTest& c : compared) {
    for (std::size_t k = 0; k < runs; ++k) {
      labelCells = std::max(labelCells, givenTextCells(percentText(valueAt(c.ratios, k))));
    }
  }
  const Layout layout = layoutFor(runs, compared.size(), labelCells);
  for (std::size_t r = 0; r < compared.size(); ++r) {
    drawRow(session, layout, compared[r], kRowsTop + static_cast<int>(r) * layout.rowHeight);
  }
  drawLegend(session, layout, labels);
}

}  // namespace galo

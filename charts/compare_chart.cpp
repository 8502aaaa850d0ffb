#include "charts/compare_chart.h"

#include <algorithm>
#include <cmath>

#include "charts/panel.h"
#include "charts/vector_font.h"
#include "platform/numbers.h"
#include "platform/pc_colour.h"

namespace galo {
namespace {

// Outline and fill colours per run: blue and red first, as the other charts
// show the reference machine and this one.
struct RunColours {
  int16_t outline;
  int16_t fill;
};
constexpr RunColours kRunColours[] = {
    {PcColour::Blue, PcColour::LightBlue},   {PcColour::Red, PcColour::LightRed},
    {PcColour::Green, PcColour::LightGreen}, {PcColour::Magenta, PcColour::LightMagenta},
    {PcColour::Brown, PcColour::Yellow},     {PcColour::Cyan, PcColour::LightCyan},
};

constexpr int16_t kTop = 30;          // the first row's top
constexpr int16_t kRowsBottom = 408;  // below the last row
constexpr int16_t kLabelX = 13;
constexpr int16_t kBarX = 180;
constexpr int16_t kBarSpan = 440;

// The stroke font has capitals, digits and a few signs only, and draws "."
// as a percent sign: anything else becomes a blank, and a file name's dots
// become dashes.
std::string fontSafe(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '.') c = '-';
    const bool drawable = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-' || c == ':';
    out.push_back(drawable ? c : ' ');
  }
  return out;
}

void text(Session& session, int16_t x, int16_t y, int16_t colour, int16_t background,
          const std::string& value) {
  std::string copy = value;
  drawVectorText(session, x, y, colour, background, copy);
}

std::string modeTag(const std::string& mode) {
  if (mode.rfind("320", 0) == 0) return "320";
  if (mode.rfind("640", 0) == 0) return "640";
  return "";
}

}  // namespace

void drawCompareChart(Session& session, const std::vector<ComparedTest>& compared,
                      const std::vector<std::string>& labels) {
  Display& d = session.pc.display;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  drawPanel(d, 1, 1, 638, 478, PanelStyle::Raised);
  drawPanel(d, 6, 12, 628, 462, PanelStyle::Sunken);
  text(session, 25, 9, PcColour::Blue, kNoBackground, "GALO - COMPARISON OF RUNS");

  const std::size_t runs = std::max<std::size_t>(labels.size(), 1);
  const std::size_t rows = std::max<std::size_t>(compared.size(), 1);
  const int16_t rowHeight = i16((kRowsBottom - kTop) / static_cast<int>(rows));
  const int16_t barHeight = i16(std::max(2, (rowHeight - 4) / static_cast<int>(runs)));
  for (std::size_t r = 0; r < compared.size(); ++r) {
    const ComparedTest& c = compared[r];
    const auto top = i16(kTop + static_cast<int>(r) * rowHeight);
    d.drawLine(12, top, 627, i16(top + rowHeight - 2), PcColour::LightGrey, kSolidPattern,
               LineKind::FilledBox);
    text(session, kLabelX, i16(top + rowHeight / 2 + 4), PcColour::White, PcColour::Blue,
         fontSafe(c.name + " " + modeTag(c.mode)));
    double fastest = 0;
    for (double rate : c.rates) fastest = std::max(fastest, rate);
    for (std::size_t k = 0; k < c.rates.size() && k < runs; ++k) {
      const RunColours& colours = kRunColours[k % std::size(kRunColours)];
      const auto y = i16(top + 1 + static_cast<int>(k) * barHeight);
      if (c.changes[k] == Change::Missing || fastest <= 0) continue;
      const double length = std::max(2.0, kBarSpan * c.rates[k] / fastest - 40);
      const int16_t right = roundToInt16(kBarX + length);
      d.drawLine(kBarX, y, right, i16(y + barHeight - 2), colours.outline, kSolidPattern,
                 LineKind::Box);
      if (barHeight > 3) {
        d.drawLine(i16(kBarX + 1), i16(y + 1), i16(right - 1), i16(y + barHeight - 3), colours.fill,
                   kSolidPattern, LineKind::FilledBox);
      }
      // The later runs carry their rate against the first run's; "." shows
      // as the percent sign.
      if (k > 0 && barHeight >= 7) {
        const double percent = std::round(c.ratios[k] * 100);
        text(session, i16(right + 4), i16(y + barHeight - 2), PcColour::Black, kNoBackground,
             std::to_string(static_cast<long long>(percent)) + ".");
      }
    }
  }

  // The legend: each run's colour and its name.
  drawPanel(d, 12, 416, 615, 52, PanelStyle::Sunken);
  for (std::size_t k = 0; k < labels.size() && k < 6; ++k) {
    const RunColours& colours = kRunColours[k];
    const auto x = i16(20 + static_cast<int>(k % 2) * 305);
    const auto y = i16(424 + static_cast<int>(k / 2) * 14);
    d.drawLine(x, y, i16(x + 16), i16(y + 8), colours.outline, kSolidPattern, LineKind::Box);
    d.drawLine(i16(x + 1), i16(y + 1), i16(x + 15), i16(y + 7), colours.fill, kSolidPattern,
               LineKind::FilledBox);
    std::string name = fontSafe(labels[k]);
    if (name.size() > 33) name = name.substr(name.size() - 33);
    text(session, i16(x + 24), i16(y + 8), PcColour::Red, kNoBackground, name);
  }
}

}  // namespace galo

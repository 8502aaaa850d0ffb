#include "charts/compare_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "charts/given_text.h"
#include "host/system/picture.h"
#include "platform/pc_colour.h"
#include "results/run_comparison.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::TestMachine;

// The fill of each run's bar, in the order of the runs: the one colour
// that tells a run apart in its bar and in its legend swatch.
constexpr int16_t kFills[] = {
    PcColour::LightBlue, PcColour::LightRed,  PcColour::LightGreen, PcColour::LightMagenta,
    PcColour::Yellow,    PcColour::LightCyan, PcColour::Blue,       PcColour::Red,
    PcColour::Green,     PcColour::Magenta,   PcColour::Brown,      PcColour::Cyan,
};
constexpr bool darkFill(std::size_t run) {
  return run >= 6;
}
const char* const kTestNames[] = {"Draw circles", "Draw lines",  "Draw rectangles",
                                  "Draw blocks",  "Fill screen", "Draw points",
                                  "Paste block",  "Paste text",  "Text Scroll"};

// Run k's rate is the first run's times 1 + 4k % (odd k) or 1 - 4k %
// (even k), so that every label of a row differs; even rows have a spread
// of 10 % either side, odd rows one repetition. The last run of three or
// more has no CPU test.
double ratioOf(std::size_t k) {
  const double step = 0.04 * static_cast<double>(k);
  return k % 2 == 1 ? 1 + step : 1 - step;
}

std::vector<ComparedTest> batteries(std::size_t runs, std::size_t rows) {
  std::vector<ComparedTest> compared;
  for (int16_t slot = 1; compared.size() < rows; ++slot) {
    if (slot == 10) continue;
    ComparedTest c;
    if (rows == 1) slot = 20;  // a CPU-only run
    c.slot = slot;
    c.name = slot == 20  ? "CPU Speed test"
             : slot > 20 ? "Test " + std::to_string(slot)
                         : kTestNames[(slot - 1) % 10];
    c.mode = slot == 20 ? "text" : slot < 10 ? "320x200x256" : "640x480x16";
    const double base = 50.0 * slot;
    const bool spread = compared.size() % 2 == 0;
    for (std::size_t k = 0; k < runs; ++k) {
      const bool missing = slot == 20 && runs >= 3 && k == runs - 1;
      const double rate = missing ? 0 : base * ratioOf(k);
      c.rates.push_back(rate);
      c.ratios.push_back(missing ? 0 : ratioOf(k));
      c.lows.push_back(spread ? rate * 0.9 : rate);
      c.highs.push_back(spread ? rate * 1.1 : rate);
    }
    compared.push_back(c);
  }
  return compared;
}

std::vector<std::string> runNames(std::size_t runs) {
  const std::vector<std::string> names = {"last~1",
                                          "last",
                                          "r1.json",
                                          "/home/ana/galo/runs/2024-05-01T12-00-00Z-en.json",
                                          "Caf\xC3\xA9_2.json",
                                          "runs/b+c.json",
                                          "x",
                                          "last~7",
                                          "(old) A&B.json",
                                          "100%",
                                          "last~10",
                                          "~/r12.json"};
  return {names.begin(), names.begin() + static_cast<long>(runs)};
}

std::string percentLabel(double ratio) {
  return std::to_string(static_cast<long long>(std::nearbyint(ratio * 100))) + "%";
}

// Where a text stands on the screen, drawn as drawGivenText draws it: every
// stroke pixel in the colour, and no other pixel of that colour in the
// strokes' box or the one pixel round it.
struct TextPlace {
  int x;
  int baseline;
};
struct Offset {
  int dx, dy;
};
// The pixels drawGivenText sets for a text, from its origin.
const std::vector<Offset>& strokesOf(const std::string& text) {
  static std::map<std::string, std::vector<Offset>> known;
  if (const auto it = known.find(text); it != known.end()) return it->second;
  static TestMachine scratch;
  Display& paper = scratch.pc.display;
  if (paper.mode() != ScreenMode::Gfx640x480x16) paper.setScreenMode(ScreenMode::Gfx640x480x16);
  paper.drawLine(0, 0, 639, 40, PcColour::Black, kSolidPattern, LineKind::FilledBox);
  drawGivenText(scratch.session, 8, 20, 15, -1, text);
  std::vector<Offset>& strokes = known[text];
  const int width = 8 + 8 * givenTextCells(text);
  for (int y = 10; y < 30; ++y) {
    for (int x = 0; x < width; ++x) {
      if (paper.pixel(x, y) == 15) strokes.push_back({x - 8, y - 20});
    }
  }
  return strokes;
}

std::vector<TextPlace> findText(const Display& d, const std::string& text, int colour, int left,
                                int top, int right, int bottom) {
  const std::vector<Offset>& strokes = strokesOf(text);
  int minX = 99, maxX = -99, minY = 99, maxY = -99;
  for (const Offset& o : strokes) {
    minX = std::min(minX, o.dx);
    maxX = std::max(maxX, o.dx);
    minY = std::min(minY, o.dy);
    maxY = std::max(maxY, o.dy);
  }
  std::vector<TextPlace> found;
  if (strokes.empty()) return found;
  for (int y = top - minY + 1; y + maxY + 1 <= bottom; ++y) {
    for (int x = left - minX + 1; x + maxX + 1 <= right; ++x) {
      bool all = true;
      for (std::size_t i = 0; i < strokes.size() && all; ++i) {
        all = d.pixel(x + strokes[i].dx, y + strokes[i].dy) == colour;
      }
      if (!all) continue;
      int inBox = 0;
      for (int by = y + minY - 1; by <= y + maxY + 1; ++by) {
        for (int bx = x + minX - 1; bx <= x + maxX + 1; ++bx) inBox += d.pixel(bx, by) == colour;
      }
      all = inBox == static_cast<int>(strokes.size());
      if (all) found.push_back({x, y});
    }
  }
  return found;
}

struct Band {
  int top;
  int bottom;  // the last row above the separator
};
// The rows of the chart: each ends on a dark grey line across the field.
// The last such line is the legend panel's top edge.
std::vector<Band> rowBands(const Display& d) {
  std::vector<int> separators;
  for (int y = 14; y < 470; ++y) {
    bool line = true;
    for (int x = 12; x <= 627 && line; ++x) line = d.pixel(x, y) == PcColour::DarkGrey;
    if (line) separators.push_back(y);
  }
  if (!separators.empty()) separators.pop_back();
  std::vector<Band> bands;
  int top = 13;  // the first row starts below the panel's edge
  for (const int separator : separators) {
    bands.push_back({top, separator - 1});
    top = separator + 1;
  }
  return bands;
}

struct Box {
  int left = 9999, top = 9999, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
// Where a colour stands in a part of the screen.
Box boxOf(const Display& d, int colour, int left, int top, int right, int bottom) {
  Box b;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (d.pixel(x, y) != colour) continue;
      b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    }
  }
  return b;
}

// Saves the screen for a person to look at, when GALO_CHART_PICTURES
// names a folder.
void keepPicture(const Display& d, const std::string& name) {
  if (const char* folder = std::getenv("GALO_CHART_PICTURES")) {
    savePicture(d, std::string(folder) + "/" + name + ".png");
  }
}

struct ChartCase {
  std::size_t runs;
  std::size_t rows;  // 19 for full batteries, 1 for CPU-only runs
};

class CompareChart : public ::testing::TestWithParam<ChartCase> {};

TEST_P(CompareChart, LabelsEveryRunInItsRowAndNamesAllInTheLegend) {
  const std::size_t runs = GetParam().runs;
  TestMachine w;
  const std::vector<ComparedTest> compared = batteries(runs, GetParam().rows);
  const std::vector<std::string> names = runNames(runs);
  drawCompareChart(w.session, compared, names);
  const Display& d = w.pc.display;
  keepPicture(d, "compare_" + std::to_string(runs) + "_of_" + std::to_string(GetParam().rows));
  ASSERT_EQ(d.mode(), ScreenMode::Gfx640x480x16);
  EXPECT_EQ(findText(d, "GALO - COMPARISON OF RUNS", PcColour::Blue, 12, 0, 400, 12).size(), 1u);

  const std::vector<Band> bands = rowBands(d);
  ASSERT_EQ(bands.size(), compared.size()) << "every row ends on its separator, whole";
  const int rowsBottom = bands.back().bottom + 1;
  for (std::size_t r = 0; r < compared.size(); ++r) {
    const ComparedTest& c = compared[r];
    const Band& band = bands[r];
    SCOPED_TRACE(::testing::Message() << runs << " runs, row " << r);
    const std::string mode = c.mode == "text" ? "" : " " + c.mode.substr(0, 3);
    EXPECT_EQ(findText(d, c.name + mode, PcColour::White, 12, band.top, 171, band.bottom).size(),
              1u)
        << "the test's name";
    int firstLength = 0;
    for (std::size_t k = 0; k < runs; ++k) {
      SCOPED_TRACE(::testing::Message() << "run " << k);
      const Box bar = boxOf(d, kFills[k], 172, band.top, 627, band.bottom);
      const std::string label = c.rates[k] > 0 ? percentLabel(c.ratios[k]) : "-";
      const std::vector<TextPlace> places =
          findText(d, label, PcColour::Black, 172, band.top, 627, band.bottom);
      ASSERT_EQ(places.size(), 1u) << "the label " << label;
      const TextPlace place = places[0];
      if (c.rates[k] == 0) {
        EXPECT_TRUE(bar.empty()) << "a missing test has no bar";
        continue;
      }
      ASSERT_FALSE(bar.empty()) << "the bar";
      // The label stands after its own bar, on the bar's rows.
      EXPECT_GT(place.x, bar.right + 1);
      EXPECT_LE(place.baseline, bar.bottom + 1);
      EXPECT_GE(place.baseline - 6, bar.top - 1);
      int x = place.x - 1;
      auto passed = [&](int colour) {
        return colour == PcColour::LightGrey || colour == PcColour::Black ||
               colour == PcColour::White;
      };
      while (x > 172 && passed(d.pixel(x, place.baseline - 1))) --x;
      EXPECT_EQ(d.pixel(x, place.baseline - 1), kFills[k]) << "the nearest bar is the run's own";
      // Every bar of a row to one scale, whatever its column, and the
      // spread as a whisker on it.
      const int left = bar.left - 1;
      const int right = bar.right + 1;
      if (k == 0) firstLength = right - left;
      EXPECT_NEAR(right - left, firstLength * c.rates[k] / c.rates[0], 2.0) << "the bar's length";
      const int middle = (bar.top + bar.bottom) / 2;
      if (c.highs[k] > c.lows[k]) {
        const int inside = darkFill(k) ? PcColour::White : PcColour::Black;
        int low = bar.left;
        while (low < bar.right && d.pixel(low, middle) != inside) ++low;
        int high = right + 1;
        while (d.pixel(high + 1, middle) == PcColour::Black) ++high;
        EXPECT_EQ(d.pixel(right + 1, middle), PcColour::Black) << "the whisker goes past the bar";
        EXPECT_EQ(d.pixel(high, bar.top), PcColour::Black) << "the whisker's end mark";
        EXPECT_EQ(d.pixel(high, bar.top - 2), PcColour::LightGrey) << "no taller than the bar";
        const double expected = (right - left) * (c.highs[k] - c.lows[k]) / c.rates[k];
        EXPECT_NEAR(high - low, expected, 2.0) << "the whisker spans lowest to highest";
        EXPECT_LT(place.x, high + 8) << "the label follows the whisker";
      }
    }
  }
  // Nothing of the bars below the last row or on the right edge.
  for (std::size_t k = 0; k < runs; ++k) {
    const Box legendSwatch = boxOf(d, kFills[k], 12, rowsBottom + 1, 627, 470);
    EXPECT_FALSE(legendSwatch.empty());
    EXPECT_LT(legendSwatch.right - legendSwatch.left, 20) << "only the legend's swatch";
    EXPECT_TRUE(boxOf(d, kFills[k], 624, 13, 639, rowsBottom).empty());
  }

  // The legend names every run as given next to its colour, a long path
  // by its end, where the file name is.
  for (std::size_t k = 0; k < runs; ++k) {
    SCOPED_TRACE(names[k]);
    const Box swatch = boxOf(d, kFills[k], 12, rowsBottom + 1, 627, 470);
    std::string shown;
    for (int cells = givenTextCells(names[k]);
         cells >= std::min(8, givenTextCells(names[k])) && shown.empty(); --cells) {
      const std::string fitted = fitGivenText(names[k], cells, KeepPart::End);
      for (const TextPlace& p : findText(d, fitted, PcColour::Black, swatch.right, swatch.top - 2,
                                         627, swatch.bottom + 4)) {
        if (p.x > swatch.right && p.x < swatch.right + 12) shown = fitted;
      }
    }
    if (names[k].size() < 20) {
      EXPECT_EQ(shown, names[k]);
    } else {
      EXPECT_EQ(shown.substr(0, 2), "..");
      EXPECT_GE(shown.size(), 20u);
      EXPECT_EQ(names[k].substr(names[k].size() - shown.size() + 2), shown.substr(2));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CompareChart,
                         ::testing::Values(ChartCase{2, 19}, ChartCase{3, 19}, ChartCase{7, 19},
                                           ChartCase{12, 19}, ChartCase{2, 1}, ChartCase{12, 1}),
                         [](const ::testing::TestParamInfo<ChartCase>& param) {
                           return std::to_string(param.param.runs) + "_runs_" +
                                  std::to_string(param.param.rows) + "_rows";
                         });

TEST(CompareChartRows, BarsStayInTheirRowsWhenRowsAreMany) {
  // More rows than a result file can hold: the bars thin out, and nothing
  // crosses a row's edge.
  TestMachine w;
  drawCompareChart(w.session, batteries(12, 40), runNames(12));
  keepPicture(w.pc.display, "compare_12_of_40");
  const std::vector<Band> bands = rowBands(w.pc.display);
  ASSERT_EQ(bands.size(), 40u);
  for (std::size_t k = 0; k < 12; ++k) {
    const Box bars = boxOf(w.pc.display, kFills[k], 172, 13, 627, bands.back().bottom + 1);
    EXPECT_FALSE(bars.empty());
    EXPECT_GE(bars.top, bands.front().top);
  }
}

TEST(CompareChartRows, ValuesNoRunCouldHaveDrawNoBarAndADash) {
  // What a damaged file could bring: not a number, infinities, negative
  // rates, a ratio far beyond any label, and lists shorter than the runs.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ComparedTest c;
  c.slot = 2;
  c.name = "Draw lines";
  c.mode = "320x200x256";
  c.rates = {1e-3, nan, inf, -5, 1e6};
  c.ratios = {1, nan, inf, -1, 1e9};
  c.lows = {-1, 1, nan};
  c.highs = {inf, 0};
  TestMachine w;
  drawCompareChart(w.session, {c, c}, runNames(6));
  keepPicture(w.pc.display, "compare_damaged");
  const std::vector<Band> bands = rowBands(w.pc.display);
  ASSERT_EQ(bands.size(), 2u);
  for (const Band& band : bands) {
    const auto found = [&](const std::string& label) {
      return findText(w.pc.display, label, PcColour::Black, 172, band.top, 627, band.bottom).size();
    };
    EXPECT_EQ(found("100%"), 1u);  // the first run's own
    EXPECT_EQ(found(">99999%"), 1u);
    EXPECT_EQ(found("-"), 4u) << "not a number, infinite, negative, no value at all";
    EXPECT_FALSE(boxOf(w.pc.display, kFills[4], 172, band.top, 627, band.bottom).empty());
    for (const std::size_t k : {1, 2, 3, 5}) {
      EXPECT_TRUE(boxOf(w.pc.display, kFills[k], 172, band.top, 627, band.bottom).empty()) << k;
    }
  }
}

TEST(CompareChartTitle, SpeaksTheEditionsLanguage) {
  TestMachine w{spanishEdition()};
  drawCompareChart(w.session, batteries(2, 1), runNames(2));
  EXPECT_EQ(findText(w.pc.display, "GALO - COMPARACI\xC3\x93N DE EJECUCIONES", PcColour::Blue, 12,
                     0, 400, 12)
                .size(),
            1u);
}

}  // namespace
}  // namespace galo

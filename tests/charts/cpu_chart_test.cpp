/*
 * Runs the CPU chart on a simulated machine and checks what it leaves on the display, the printer
 * and the written files. A chart test queues the keys it wants and then goes through
 * showWithResult, which stores a measured value, adds the closing Esc and runs the chart until
 * that key ends it. The picture is still on the display afterwards, so the checks search fixed
 * rectangles for colours. Expected heights follow one rule: the full scale takes 371 rows above
 * the axis at y = 400, so a bar's top row is 400 minus its scaled height.
 */
#include "charts/cpu_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/pc_colour.h"
#include "support/pixel_search.h"
#include "support/scripted_key_source.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::chartOptions;
using testkit::countColour;
using testkit::leftmost;
using testkit::rightmost;
using testkit::TestMachine;
using testkit::topmost;

// Left edge of reference machine m's bar, with m counted from 1: machine 1 starts at 25 + 51 = 76
// and machine 8 at 433.
int barX(int m) {
  return 25 + 51 * m;
}

// Opens the CPU chart with this machine's result and leaves it with Esc.
void showWithResult(TestMachine& w, double result) {
  w.state.ResultTable[20] = result;
  // The Esc is queued behind the keys a test has already typed, so those must be typed before this
  // call; the chart acts on them first and then closes.
  w.keys.type("\x1b");
  showCpuChart(w.session);
}

TEST(CpuChart, ReferenceBarsWithTheBuiltInTable) {
  TestMachine w{chartOptions()};
  showWithResult(w, 23);
  const Display& d = w.pc.display;
  EXPECT_EQ(w.state.chartScale, 136);
  // Heights are 371 * value / scale, rounded: a value of 4 gives 371 * 4 / 136 = 10.9, so 11, and
  // 136 gives the full 371. This machine's 23 gives 62.7, so 63.
  const int heights[] = {11, 16, 41, 60, 82, 123, 218, 371};
  for (int m = 1; m <= 8; ++m) {
    SCOPED_TRACE(m);
    const int x = barX(m);
    const int top = 400 - heights[m - 1];
    EXPECT_EQ(topmost(d, PcColour::Blue, x, x + 15, 20, 400), top);
    EXPECT_EQ(d.pixel(x, top), PcColour::Blue);
    EXPECT_EQ(d.pixel(x + 15, top), PcColour::Blue);
    EXPECT_EQ(d.pixel(x + 16, top + 1), PcColour::LightGrey) << "16 pixels wide";
    // A bar one row high is all outline and has no inside to look at.
    if (heights[m - 1] > 1) {
      EXPECT_EQ(d.pixel(x + 7, top + 1), 9) << "light-blue fill";
    }
    // The guide: magenta, dashed, from the bar to the axis.
    const int guide = countColour(d, PcColour::Magenta, top, top, 26, x - 1);
    EXPECT_GT(guide, 0);
    // Columns 26 to x - 1 hold x - 26 pixels, 50 for machine 1, so a lower count means gaps in the
    // line.
    EXPECT_LT(guide, x - 26) << "dashed, not solid";
    // The machine's number under the bar, 4 pixels in.
    EXPECT_EQ(leftmost(d, PcColour::White, 404, 410, x - 8, x + 23), x + 4);
  }
  // This machine, in red, with its value and the tolerance above the guide.
  EXPECT_EQ(topmost(d, PcColour::Red, 586, 601, 20, 400), 400 - 63);
  // Seven pixels in from the left edge at 586 and well under the top at 337, so this is the fill
  // and not the red outline.
  EXPECT_EQ(d.pixel(593, 360), PcColour::LightRed);
  EXPECT_GT(countColour(d, PcColour::DarkGrey, 337, 337, 26, 585), 0);
  EXPECT_EQ(leftmost(d, PcColour::White, 404, 410, 560, 620), 582)
      << "\"you\" starts 4 pixels left";
  EXPECT_EQ(leftmost(d, PcColour::Yellow, 20, 400), 30);
  EXPECT_EQ(rightmost(d, PcColour::Yellow, 334, 334, 26, 200).has_value(), true);
}

TEST(CpuChart, AxesAndFrame) {
  TestMachine w{chartOptions()};
  showWithResult(w, 23);
  const Display& d = w.pc.display;
  EXPECT_EQ(d.pixel(1, 1), 15);
  EXPECT_EQ(d.pixel(639, 479), 8);
  EXPECT_EQ(d.pixel(6, 12), 8);
  EXPECT_EQ(d.pixel(634, 474), 15);
  // ASSERT rather than EXPECT: a gap in the axis ends the test at once instead of reporting up to
  // 373 rows.
  for (int y = 28; y <= 400; ++y) ASSERT_EQ(d.pixel(25, y), PcColour::Blue) << y;
  EXPECT_EQ(d.pixel(25, 27), PcColour::LightGrey);
  // Scale marks come in two lengths: those at rows 28 and 212 reach x = 28, the one at row 32
  // stops at x = 26. The grey pixels beside them pin the lengths, and row 33 shows that the marks
  // do not run together.
  EXPECT_EQ(d.pixel(28, 28), PcColour::Blue);
  EXPECT_EQ(d.pixel(29, 28), PcColour::LightGrey);
  EXPECT_EQ(d.pixel(26, 32), PcColour::Blue);
  EXPECT_EQ(d.pixel(27, 32), PcColour::LightGrey);
  EXPECT_EQ(d.pixel(26, 33), PcColour::LightGrey);
  EXPECT_EQ(d.pixel(28, 212), PcColour::Blue);
  EXPECT_EQ(d.pixel(613, 400), PcColour::Blue);
  EXPECT_EQ(d.pixel(614, 400), PcColour::LightGrey);
  // The banner in blue on the frame, from x = 25 to the end of its 73 cells.
  EXPECT_EQ(leftmost(d, PcColour::Blue, 3, 9), 25);
  // The last cell starts at 25 + 8 * 72 = 601 and its glyph ends in column 6, at 607; the eighth
  // column is the gap between characters.
  EXPECT_EQ(rightmost(d, PcColour::Blue, 3, 9), 25 + 8 * 73 - 2);
  // The machine panel: sunken, blue, with its title on red.
  EXPECT_EQ(d.pixel(12, 416), 8);
  EXPECT_EQ(d.pixel(627, 468), 15);
  EXPECT_EQ(d.pixel(600, 420), PcColour::Blue);
  EXPECT_EQ(d.pixel(16, 429), PcColour::Red);
  EXPECT_EQ(leftmost(d, PcColour::White, 422, 428, 100), 455) << "the key help ends at x = 622";
  EXPECT_EQ(rightmost(d, PcColour::White, 422, 428, 300, 626), 621);
}

TEST(CpuChart, SpanishEditionPlacesItsOwnTexts) {
  TestMachine w{chartOptions(spanishEdition())};
  showWithResult(w, 23);
  const Display& d = w.pc.display;
  // This is 24 pixels, or three character cells, further left than the 455 of the default edition.
  EXPECT_EQ(leftmost(d, PcColour::White, 422, 428, 100), 431);
  EXPECT_EQ(leftmost(d, PcColour::White, 404, 410, 560, 620), 586) << "\"Tu\" starts at the bar";
  // This machine's value, with its leading blank, 25 pixels into the column.
  EXPECT_EQ(leftmost(d, PcColour::Yellow, 458, 464, 320), 320 + 25 + 8);
}

TEST(CpuChart, MachineListEntriesAreFifteenCharacters) {
  TestMachine w{chartOptions()};
  const BenchmarkState& s = w.state;
  // Plus signs pad the space between name and number: 7 characters, 7 signs and 1 digit make 15,
  // while "Pentium166" and "136" leave room for 2. The classic chart text draws a plus as a dot on
  // the baseline.
  EXPECT_EQ(machineListEntry(s, 1), "386SX33+++++++4");
  EXPECT_EQ(machineListEntry(s, 8), "Pentium166++136");
  for (int16_t m = 1; m <= 8; ++m) EXPECT_EQ(machineListEntry(s, m).size(), 15U) << m;

  showWithResult(w, 23);
  const Display& d = w.pc.display;
  for (int m = 1; m <= 8; ++m) {
    SCOPED_TRACE(m);
    // Entries run down columns of three: machine 8 gives (8 - 1) / 3 = 2, so x = 320, and
    // remainder 1, so baseline 452. That leaves the row at baseline 464 for this machine.
    const int x = 12 + 154 * ((m - 1) / 3);
    const int baseline = 440 + 12 * ((m - 1) % 3);
    EXPECT_EQ(leftmost(d, PcColour::White, baseline - 6, baseline, x, x + 24), x + 5);
    // Every entry's last digit fills the 15th cell up to its column 6.
    EXPECT_EQ(leftmost(d, PcColour::LightGrey, baseline - 6, baseline, x + 20, x + 153), x + 25);
    EXPECT_EQ(rightmost(d, PcColour::LightGrey, baseline - 6, baseline, x + 20, x + 153),
              x + 25 + 118);
  }
  // This machine: the third row of the third column, "you:" then the value
  // with its leading blank 32 pixels in.
  EXPECT_EQ(leftmost(d, PcColour::White, 458, 464, 320), 325);
  EXPECT_EQ(leftmost(d, PcColour::Yellow, 458, 464, 320), 320 + 32 + 8);
}

TEST(CpuChart, NothingMeasuredGivesAFlatBarWithoutALabel) {
  TestMachine w{chartOptions()};
  showWithResult(w, 0);
  const Display& d = w.pc.display;
  // A result of 0 scales to no height, yet one red row stays directly above the axis across all 16
  // columns. The grey at row 398 and the absence of light red show that there is nothing more to
  // the bar.
  for (int x = 586; x <= 601; ++x) {
    EXPECT_EQ(d.pixel(x, 399), PcColour::Red) << x;
  }
  EXPECT_EQ(d.pixel(586, 398), PcColour::LightGrey);
  EXPECT_EQ(countColour(d, PcColour::LightRed, 20, 400), 0);
  EXPECT_EQ(countColour(d, PcColour::Yellow, 20, 400), 0) << "no value label";
  EXPECT_GT(countColour(d, PcColour::DarkGrey, 400, 400, 26, 585), 0)
      << "the guide lies on the axis";
}

TEST(CpuChart, TheToleranceLabelStartsAtFifteen) {
  // 14 and 15 lie on either side of the limit, 136 equals the fastest reference machine and 500 is
  // far beyond it. Each value gets a machine of its own, so yellow from an earlier chart cannot be
  // counted.
  for (const double value : {1.0, 14.0, 15.0, 136.0, 500.0}) {
    SCOPED_TRACE(value);
    TestMachine w{chartOptions()};
    showWithResult(w, value);
    const Display& d = w.pc.display;
    const bool labelled = value >= 15;
    EXPECT_EQ(countColour(d, PcColour::Yellow, 20, 400) > 0, labelled);
    if (labelled) {
      // The scale is read after the chart has run, because the chart sets it. For 15 it is 136, so
      // h is 40.9 rounded to 41 and the label's baseline is 397 - 41 = 356.
      const int h = static_cast<int>(std::nearbyint(371 * value / w.state.chartScale));
      EXPECT_EQ(leftmost(d, PcColour::Yellow, 20, 400), 30);
      // On the baseline 3 pixels above the guide.
      EXPECT_EQ(topmost(d, PcColour::Yellow, 26, 200, 20, 400).value() + 6, 397 - h);
    }
    EXPECT_GE(topmost(d, PcColour::Red, 586, 601, 20, 400).value(), 29);
  }
}

TEST(CpuChart, FasterThanEveryReferenceMachine) {
  TestMachine w{chartOptions()};
  // Twice the 136 of the fastest reference machine, so the scale grows to fit. This machine's bar
  // takes the full 371 rows, and machine 8 gets 371 * 136 / 272 = 185.5, rounded to 186.
  showWithResult(w, 272);
  const Display& d = w.pc.display;
  EXPECT_EQ(w.state.chartScale, 272);
  EXPECT_EQ(topmost(d, PcColour::Red, 586, 601, 20, 400), 29);
  EXPECT_EQ(topmost(d, PcColour::Blue, barX(8), barX(8) + 15, 20, 400), 400 - 186)
      << "half as high";
}

TEST(CpuChart, PrintsOrWritesTheCpuReportOnP) {
  TestMachine w{chartOptions()};
  w.keys.type("P");
  w.keys.type("p");
  // The Down arrow's scan code is 80, which is also the code of the letter P; read as a plain
  // character it would print a third job.
  w.keys.type(extendedKey(ScanCode::Down));
  w.keys.type("x");
  showWithResult(w, 23);
  ASSERT_EQ(w.printer.jobs.size(), 2U);
  // Searching backwards from position 0 can match only at the start, so this checks how the job
  // begins.
  EXPECT_EQ(w.printer.jobs[0].rfind("\x0F\nGALO v1.3.0 - Result report\n", 0), 0U);
  EXPECT_NE(w.printer.jobs[0].find("This machine obtains: 23 \n"), std::string::npos);

  TestMachine f{chartOptions()};
  // With a report name set, the same key writes a file instead of printing, with .TXT added and
  // lines ending in CR LF. Two presses give exactly two files, so opening this chart writes none.
  f.state.reportName = "CPU";
  f.keys.type("P");
  f.keys.type("P");
  showWithResult(f, 23);
  ASSERT_EQ(f.files.written.size(), 2U);
  EXPECT_EQ(f.files.written[1].name, "CPU.TXT");
  EXPECT_NE(f.files.written[1].text.find("This machine: 23 \r\n"), std::string::npos);
  EXPECT_TRUE(f.printer.jobs.empty());
}

TEST(CpuChart, ShowsTheStoredResultWithoutMeasuringAgain) {
  TestMachine w{chartOptions()};
  // Set before the chart opens, so that a new measurement would show up afterwards as a changed
  // result or state.
  w.state.runState = RunState::CpuTestDone;
  showWithResult(w, 23);
  EXPECT_EQ(w.state.ResultTable[20], 23);
  EXPECT_EQ(w.state.runState, RunState::CpuTestDone);
  EXPECT_EQ(w.pc.display.mode(), ScreenMode::Gfx640x480x16) << "left on screen";
}

}  // namespace
}  // namespace galo

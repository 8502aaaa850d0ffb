// The backdrop and the framed window on the real text screen.
#include "textui/text_screens.h"

#include <gtest/gtest.h>

#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::screenRow;
using testkit::TestMachine;

// Packs a colour pair the way a screen cell holds it: foreground in the low four bits, background
// in the three above. Bright backgrounds lose their top bit, so 12 & 7 gives 4, while attr(15, 1)
// is 0x1F.
constexpr uint8_t attr(int fg, int bg) {
  return static_cast<uint8_t>((bg & 7) << 4 | (fg & 15));
}

TEST(DrawBackground, TitleBarFillAndAnUntouchedLastRow) {
  TestMachine t;
  Display& d = t.pc.display;
  d.setScreenMode(ScreenMode::TextMode);
  d.setTextWindow(1, 25);
  // An odd colour pair and a text go on row 25 beforehand, so that any write to that row would
  // show. The text is printed without a line break, which there would scroll the screen.
  d.setColor(2, 5);
  d.locate(25, 1);
  d.printText("last row", false);
  drawBackground(t.pc, "Title", "Notice", 15, 1, 7, 12);

  // 6 + 66 + 8 = 80 columns: the six letters of the notice start at column 73 and end at 78,
  // leaving two blanks.
  EXPECT_EQ(screenRow(d, 1), " Title" + std::string(66, ' ') + "Notice  ");
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(d.cell(1, column).attribute, attr(15, 1));
  // The shade takes several bytes in UTF-8, so the row is built by appending strings, not by
  // repeating a char.
  const std::string shades = [] {
    std::string s;
    for (int i = 0; i < 80; ++i) s += "░";
    return s;
  }();
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(screenRow(d, row), shades) << row;
    // Background 12 shows as red (4).
    EXPECT_EQ(d.cell(row, 1).attribute, attr(7, 4)) << row;
    EXPECT_EQ(d.cell(row, 80).attribute, attr(7, 4)) << row;
  }
  EXPECT_EQ(screenRow(d, 25), "last row" + std::string(72, ' '));
  EXPECT_EQ(d.cell(25, 1).attribute, attr(2, 5));
  EXPECT_EQ(d.foreground(), 7);
  EXPECT_EQ(d.background(), 0);
}

TEST(DrawWindow, FrameTitleAndShadowTwoRightOneDown) {
  TestMachine t;
  Display& d = t.pc.display;
  d.setScreenMode(ScreenMode::TextMode);
  // Clearing in 3 on 6 gives the cells a pair the window never uses, which marks those it leaves
  // alone.
  d.setColor(3, 6);
  d.clearScreen();
  // The frame covers columns 3 to 12 and rows 2 to 5, so the shadow falls on columns 13 and 14 and
  // on row 6.
  drawWindow(t.pc, 3, 2, 10, 4, 7, 1, "Ti", 14);
  // clang-format off
  const std::vector<std::string> expected = {
      "              ",
      "  ╔═Ti═════╗  ",
      "  ║        ║░░",
      "  ║        ║░░",
      "  ╚════════╝░░",
      "    ░░░░░░░░░░",
      "              ",
  };
  // clang-format on
  for (int row = 1; row <= 7; ++row) {
    // substr counts bytes, not columns. Cutting at the expected row's byte length compares the 14
    // columns drawn above and ignores the rest.
    EXPECT_EQ(screenRow(d, row).substr(0, expected[static_cast<std::size_t>(row - 1)].size()),
              expected[static_cast<std::size_t>(row - 1)])
        << row;
  }
  EXPECT_EQ(d.cell(2, 3).attribute, attr(7, 1));
  EXPECT_EQ(d.cell(2, 5).attribute, attr(14, 1));
  EXPECT_EQ(d.cell(3, 4).attribute, attr(7, 1));
  for (int row = 3; row <= 5; ++row) {
    EXPECT_EQ(d.cell(row, 13).attribute, attr(8, 0));
    EXPECT_EQ(d.cell(row, 14).attribute, attr(8, 0));
  }
  for (int column = 5; column <= 14; ++column) EXPECT_EQ(d.cell(6, column).attribute, attr(8, 0));
  // Beside the top border and left of the bottom shadow: untouched.
  EXPECT_EQ(d.cell(2, 13).attribute, attr(3, 6));
  EXPECT_EQ(d.cell(6, 4).attribute, attr(3, 6));
  // The window's colours stay in effect for the caller's text.
  EXPECT_EQ(d.foreground(), 7);
  EXPECT_EQ(d.background(), 1);
}

}  // namespace
}  // namespace galo

// The 80 x 25 text screen: cursor, deferred wrap, scrolling inside the text
// window, and the attribute byte.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::screenRow;

// Trailing blanks go, leading and inner ones stay. A blank row gives "": find_last_not_of returns
// npos, and npos + 1 wraps to 0, so the erase takes the whole string.
std::string rowText(const Display& d, int row) {
  std::string text = screenRow(d, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(TextScreen, FullWidthLineWithLineBreakAdvancesOneRow) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  d.locate(3, 1);
  // The 80th character fills the row but leaves the wrap pending. The line break then moves to row
  // 4; an immediate wrap would already have gone there and the break would have ended on row 5.
  d.printText(std::string(80, 'A'), true);
  EXPECT_EQ(d.cursorRow(), 4);
  EXPECT_EQ(d.cursorColumn(), 1);
  d.printText("B", false);
  EXPECT_EQ(rowText(d, 3), std::string(80, 'A'));
  EXPECT_EQ(rowText(d, 4), "B");
}

TEST(TextScreen, WrapIsDeferredUntilTheNextCharacter) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  d.locate(1, 79);
  d.printText("xy", false);
  EXPECT_EQ(d.cursorRow(), 1);  // still on the last column
  d.printText("z", false);
  // Index 78 is column 79, since columns count from 1 and the string from 0.
  EXPECT_EQ(rowText(d, 1).substr(78), "xy");
  EXPECT_EQ(rowText(d, 2), "z");
  EXPECT_EQ(d.cursorColumn(), 2);
}

TEST(TextScreen, ScrollingStaysInsideTheTextWindow) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  for (int row = 1; row <= 25; ++row) {
    d.locate(static_cast<int16_t>(row), 1);
    d.printText("row" + std::to_string(row), false);
  }
  // Setting the window homes the cursor to its top row and leaves the text as it was. The later
  // scroll moves rows 6-10 up to 5-9, drops row5 and blanks row 10, while rows 4 and 11 stay put.
  d.setTextWindow(5, 10);
  EXPECT_EQ(d.cursorRow(), 5);
  d.locate(10, 1);
  d.printText("new", true);  // a line break on the window's last row scrolls it
  EXPECT_EQ(rowText(d, 4), "row4");
  EXPECT_EQ(rowText(d, 5), "row6");
  EXPECT_EQ(rowText(d, 9), "new10");  // printed over row 10 before it moved up
  EXPECT_EQ(rowText(d, 10), "");
  EXPECT_EQ(rowText(d, 11), "row11");
  EXPECT_EQ(d.cursorRow(), 10);
}

TEST(TextScreen, AttributeRules) {
  struct Case {
    int16_t fg, bg;
    uint8_t attribute;
  };
  // The low four bits are the foreground modulo 16, the next three the background modulo 8, and
  // the top bit is blink. 17 on 0 gives 1 + 0x80 = 0x81; 14 on 9 gives 0x0E + 0x10 = 0x1E.
  const Case cases[] = {
      {7, 0, 0x07},  {15, 1, 0x1F}, {7, 12, 0x47},  // background 12 shows as red (4)
      {8, 0, 0x08},  {17, 0, 0x81}, {31, 7, 0xFF},  // 16-31 blink
      {1, 15, 0x71}, {14, 9, 0x1E},
  };
  for (const Case& c : cases) {
    Display d;
    d.setScreenMode(ScreenMode::TextMode);
    d.setColor(c.fg, c.bg);
    d.printText("X", false);
    EXPECT_EQ(d.cell(1, 1).attribute, c.attribute) << c.fg << " on " << c.bg;
  }
}

TEST(TextScreen, SetColorWithForegroundOnlyKeepsTheBackground) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  d.setColor(7, 1);
  d.setColor(14);
  d.printText("T", false);
  EXPECT_EQ(d.cell(1, 1).attribute, 0x1E);
}

TEST(TextScreen, ClearScreenUsesTheCurrentBackgroundAndHomesToTheWindowTop) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  d.printText("junk", false);
  d.setTextWindow(1, 25);
  d.locate(20, 30, false);
  d.setColor(1, 0);
  d.clearScreen();
  // The far corner shows that the clear fills the screen with blanks in the current colours. The
  // cursor hidden by locate stays hidden.
  EXPECT_EQ(d.cell(25, 80), (TextCell{32, 0x01}));
  EXPECT_EQ(d.cursorRow(), 1);
  EXPECT_EQ(d.cursorColumn(), 1);
  EXPECT_FALSE(d.cursorVisible());
}

TEST(TextScreen, PrintedNumbersCarryATrailingBlank) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  d.printNumber(6, false);
  d.printText("Seg.", false);
  d.printNumber(-3, false);
  EXPECT_EQ(rowText(d, 1), " 6 Seg.-3");
}

TEST(TextScreen, TextBeforeTheFirstClearIsKeptAsTeletype) {
  Display d;
  d.printText("one", true);
  d.printText("two", false);
  EXPECT_FALSE(d.ownsScreen());
  EXPECT_EQ(d.takeTeletype(), "one\ntwo");
  EXPECT_EQ(d.takeTeletype(), "");
  // Clearing takes over the screen even with no mode set, so later text no longer collects for
  // takeTeletype.
  d.clearScreen();
  d.printText("three", true);
  EXPECT_TRUE(d.ownsScreen());
  EXPECT_EQ(d.takeTeletype(), "");
}

TEST(TextScreen, LocateClampsToTheScreen) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  d.locate(40, 100);
  EXPECT_EQ(d.cursorRow(), 25);
  EXPECT_EQ(d.cursorColumn(), 80);
  // Zero is clamped to 1 like a negative number; it does not mean "keep the current row", which is
  // 25 here.
  d.locate(0, -5);
  EXPECT_EQ(d.cursorRow(), 1);
  EXPECT_EQ(d.cursorColumn(), 1);
}

}  // namespace
}  // namespace galo

// Text output in the graphics modes: glyphs painted into whole cells, and
// scrolling by one cell height.
#include <gtest/gtest.h>

#include <bit>
#include <utility>

#include "platform/display/display.h"
#include "platform/display/display_test_support.h"
#include "platform/display/glyphs.h"
#include "platform/numbers.h"

namespace galo {
namespace {

struct ModeCells {
  ScreenMode mode;
  int cellHeight;
};
// The cell height selects both the glyph table and the pixel rows of a text row, so it must match
// the mode it is paired with.
constexpr ModeCells kModes[] = {{ScreenMode::Gfx320x200x256, 8}, {ScreenMode::Gfx640x480x16, 16}};

// Any height other than 8 selects the 8x16 table, and y must be below the height, as the array
// access is not checked. Each byte is one row of eight pixels.
uint8_t glyphRow(int cellHeight, uint8_t code, int y) {
  return cellHeight == 8 ? kGlyphs8x8[code][static_cast<size_t>(y)]
                         : kGlyphs8x16[code][static_cast<size_t>(y)];
}

// Whether the cell at (row, column) shows `code` in `ink` on black.
::testing::AssertionResult cellShows(const Display& d, int cellHeight, int row, int column,
                                     uint8_t code, int ink) {
  for (int y = 0; y < cellHeight; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The top bit is the leftmost pixel, so the mask moves from 0x80 at x = 0 to 0x01 at x = 7.
      const bool on = (glyphRow(cellHeight, code, y) & (0x80 >> x)) != 0;
      // Rows and columns count from 1, pixels from 0. With 16-pixel cells, row 3, column 5 covers
      // x = 32 to 39 and y = 32 to 47.
      const int px = (column - 1) * 8 + x;
      const int py = (row - 1) * cellHeight + y;
      // Unset bits must read as black, not just be ignored, so a glyph drawn over old content
      // without clearing its cell fails.
      if (d.pixel(px, py) != (on ? ink : 0)) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << column << " pixel " << x << "," << y << " is "
               << int{d.pixel(px, py)} << ", code " << int{code};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(DisplayGraphicsText, CharactersPaintTheirWholeCellWithTheirGlyph) {
  for (const ModeCells& m : kModes) {
    Display d;
    d.setScreenMode(m.mode);
    // The corner is that of the larger mode. At 320x200 the box is clipped and still fills the
    // screen.
    d.drawLine(0, 0, 639, 479, 3, kSolidPattern, LineKind::FilledBox);  // to see the background
    d.locate(3, 5);
    d.setColor(14);
    d.printText("Ag\xC9", false);
    EXPECT_TRUE(cellShows(d, m.cellHeight, 3, 5, 'A', 14));
    EXPECT_TRUE(cellShows(d, m.cellHeight, 3, 6, 'g', 14));
    EXPECT_TRUE(cellShows(d, m.cellHeight, 3, 7, 0xC9, 14));
    // x = 31 is the last pixel of column 4, and x = 56 on the next line is the first of column 8.
    // Three characters from column 5 end between them.
    EXPECT_EQ(d.pixel(4 * 8 - 1, 2 * m.cellHeight), 3);  // left of the text: untouched
    EXPECT_EQ(d.pixel(7 * 8, 2 * m.cellHeight), 3);      // right of it
    EXPECT_EQ(d.cursorColumn(), 8);
  }
}

TEST(DisplayGraphicsText, TextColourFollowsTheColourRule) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.setColor(16);
  // Code 0xDB is solid ink, as the glyph table test below checks, so the single pixel (0, 0) shows
  // the text colour.
  d.printText("\xDB", false);
  EXPECT_EQ(d.pixel(0, 0), 15);
  // The mode change also returns the cursor to row 1, column 1, so the second character covers the
  // same corner pixel. Its colour 300 keeps its low eight bits, 44.
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  d.setColor(300);
  d.printText("\xDB", false);
  EXPECT_EQ(d.pixel(0, 0), 44);
}

TEST(DisplayGraphicsText, LastColumnAndLastRowOfBothModes) {
  for (const ModeCells& m : kModes) {
    Display d;
    d.setScreenMode(m.mode);
    d.locate(i16(d.textRows()), i16(d.textColumns()));
    // Filling the very last cell without a line break must not scroll. If it did, the character
    // would no longer be on the last row.
    d.printText("Z", false);
    EXPECT_TRUE(cellShows(d, m.cellHeight, d.textRows(), d.textColumns(), 'Z', 15));
  }
}

TEST(DisplayGraphicsText, ALineBreakOnTheLastRowScrollsByOneCellHeight) {
  for (const ModeCells& m : kModes) {
    Display d;
    d.setScreenMode(m.mode);
    const int last = d.textRows();
    d.locate(1, 1);
    d.printText("T", false);  // scrolls off the top
    d.locate(i16(last - 1), 1);
    d.printText("P", true);
    d.setColor(9);
    // A text that exactly fills the row and then breaks the line must scroll once, not once for
    // the wrap and again for the break. P therefore ends on row last - 2 and the row of Q on last
    // - 1.
    d.printText(std::string(static_cast<size_t>(d.textColumns()), 'Q'), true);  // full width
    EXPECT_EQ(d.cursorRow(), last);
    EXPECT_TRUE(cellShows(d, m.cellHeight, last - 2, 1, 'P', 15));
    EXPECT_TRUE(cellShows(d, m.cellHeight, last - 1, 1, 'Q', 9));
    EXPECT_TRUE(cellShows(d, m.cellHeight, last - 1, d.textColumns(), 'Q', 9));
    // Ink 0 with a blank glyph requires every pixel of the cell to be black, so the row that
    // scrolling uncovers is checked in full.
    for (int column = 1; column <= d.textColumns(); ++column)
      EXPECT_TRUE(cellShows(d, m.cellHeight, last, column, ' ', 0));
    for (int column = 1; column <= 3; ++column)
      EXPECT_TRUE(cellShows(d, m.cellHeight, 1, column, ' ', 0));
  }
}

TEST(DisplayGraphicsText, ScrollingMovesOnlyTheTextWindow) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.drawLine(0, 0, 639, 479, 5, kSolidPattern, LineKind::FilledBox);
  d.setTextWindow(5, 10);
  d.locate(10, 1);
  d.printText("W", true);
  // The window is rows 5 to 10, and W was printed on row 10, so the line break lifts it to row 9.
  // The pixel checks below use x = 100, which lies in column 13, clear of the letter.
  EXPECT_TRUE(cellShows(d, 16, 9, 1, 'W', 15));
  EXPECT_EQ(d.pixel(100, 4 * 16 - 1), 5);  // row 4, above the window
  EXPECT_EQ(d.pixel(100, 10 * 16), 5);     // row 11, below it
  EXPECT_EQ(d.pixel(100, 9 * 16), 0);      // the window's new last row is blank
  EXPECT_EQ(d.pixel(100, 4 * 16), 5);      // its first row moved up and away

  // A window of one row has nothing to move up: a line break blanks it.
  for (const auto& [mode, cellHeight] :
       {std::pair{ScreenMode::Gfx320x200x256, 8}, std::pair{ScreenMode::Gfx640x480x16, 16}}) {
    Display one;
    one.setScreenMode(mode);
    // At 640x480 this covers only the upper left part of the screen, but that includes x = 100
    // down to y = 199, beyond the last pixel checked, y = 112.
    one.drawLine(0, 0, 319, 199, 5, kSolidPattern, LineKind::FilledBox);
    one.setTextWindow(7, 7);
    one.printText("W", true);
    for (int y = 6 * cellHeight; y < 7 * cellHeight; ++y) EXPECT_EQ(one.pixel(100, y), 0) << y;
    EXPECT_EQ(one.pixel(100, 6 * cellHeight - 1), 5);
    EXPECT_EQ(one.pixel(100, 7 * cellHeight), 5);
  }
}

// The tables cover every code: blanks are empty, every visible character
// has ink, and box-drawing strokes reach the cell edges they lead to, so
// frames drawn with them have no gaps.
TEST(DisplayGraphicsText, GlyphTablesCoverEveryCodeAndBoxLinesMeetTheEdges) {
  for (const int height : {8, 16}) {
    auto rowOf = [&](int code, int y) { return glyphRow(height, static_cast<uint8_t>(code), y); };
    // Counts the set bits over all rows of the glyph, which is the number of pixels it paints.
    auto ink = [&](int code) {
      int count = 0;
      for (int y = 0; y < height; ++y) count += std::popcount(rowOf(code, y));
      return count;
    };
    for (int code : {0, 32, 255}) EXPECT_EQ(ink(code), 0) << code << " at height " << height;
    for (int code = 1; code < 256; ++code) {
      if (code == 32 || code == 255) continue;
      EXPECT_GT(ink(code), 0) << "code " << code << " at height " << height;
    }
    EXPECT_EQ(ink(0xDB), 8 * height);
    auto touchesLeft = [&](int code) {
      for (int y = 0; y < height; ++y)
        if (rowOf(code, y) & 0x80) return true;
      return false;
    };
    auto touchesRight = [&](int code) {
      for (int y = 0; y < height; ++y)
        if (rowOf(code, y) & 0x01) return true;
      return false;
    };
    // Any ink in the first or last row counts as touching, wherever it lies across the cell. The
    // left and right checks likewise accept any row.
    auto touchesTop = [&](int code) { return rowOf(code, 0) != 0; };
    auto touchesBottom = [&](int code) { return rowOf(code, height - 1) != 0; };
    for (int code : {0xC4, 0xCD, 0xC5, 0xCE, 0xC2, 0xCB}) {
      EXPECT_TRUE(touchesLeft(code) && touchesRight(code)) << code;
    }
    for (int code : {0xB3, 0xBA, 0xC5, 0xCE, 0xC3, 0xCC}) {
      EXPECT_TRUE(touchesTop(code) && touchesBottom(code)) << code;
    }
    // A corner must reach the two edges it leads to and stay off the other two, or it would seem
    // joined to neighbours it does not connect with. 0xC9 opens right and down, 0xD9 left and up.
    EXPECT_TRUE(touchesRight(0xC9) && touchesBottom(0xC9) && !touchesLeft(0xC9) &&
                !touchesTop(0xC9));
    EXPECT_TRUE(touchesLeft(0xD9) && touchesTop(0xD9) && !touchesRight(0xD9) &&
                !touchesBottom(0xD9));
  }
}

}  // namespace
}  // namespace galo

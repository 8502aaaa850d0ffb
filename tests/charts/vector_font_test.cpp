/*
 * Draws short texts with drawVectorText on a 640x480 screen and compares the pixels, turned into
 * rows of characters, with pictures typed into the tests or with an earlier drawing. The position
 * passed in is the left edge of the first cell and the baseline. Cells are 8 pixels wide, so
 * character n, counted from 0, starts at x + 8n. The fixture gives each test its own machine, and
 * a test that compares two drawings calls SetUp again before the second one to start from a blank
 * screen.
 */
#include "charts/vector_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/test_machine.h"

namespace galo {
namespace {

using Picture = std::vector<std::string>;

class VectorFontTest : public ::testing::Test {
 protected:
  void SetUp() override { display().setScreenMode(ScreenMode::Gfx640x480x16); }
  Display& display() { return machine.pc.display; }

  // The pixels of a rectangle: "#" in the given colour, "." in 0, "?" else.
  Picture picture(int left, int top, int width, int height, uint8_t colour = 15) {
    Picture rows;
    for (int y = top; y < top + height; ++y) {
      std::string row;
      for (int x = left; x < left + width; ++x) {
        const uint8_t p = display().pixel(x, y);
        row.push_back(p == colour ? '#' : p == 0 ? '.' : '?');
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Looks at the whole screen, so it finds pixels outside the rectangle that picture() was asked
  // for.
  int countNonBlack() {
    int count = 0;
    for (const uint8_t p : display().pixels()) count += p != 0 ? 1 : 0;
    return count;
  }

  testkit::TestMachine machine;
};

TEST_F(VectorFontTest, DrawsDigitsAndThePercentSignFromTheBaseline) {
  std::string text = "100.";
  drawVectorText(machine.session, 40, 30, 15, kNoBackground, text);
  // Rows 24-30: the glyphs stand on the baseline and reach 6 pixels above;
  // "." draws a percent sign in the fourth cell, at x = 64.
  // clang-format off
  const Picture expected{
      "...#.....#####...#####..#.....#.",
      "..##....#....##.#....##.#....#..",
      ".#.#....#...#.#.#...#.#.....#...",
      "...#....#..#..#.#..#..#....#....",
      "...#....#.#...#.#.#...#...#.....",
      "...#....##....#.##....#..#....#.",
      "#######..#####...#####..#.....#.",
  };
  // clang-format on
  EXPECT_EQ(picture(40, 24, 32, 7), expected);
  // The "#" marks are the only pixels that may be lit. A higher count on the screen means that a
  // stroke fell outside the 32 by 7 window compared above.
  int strokes = 0;
  for (const std::string& row : expected)
    strokes += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  EXPECT_EQ(countNonBlack(), strokes) << "nothing is drawn outside the cells";
  EXPECT_EQ(text, "100.");
}

TEST_F(VectorFontTest, SkipsTheBlankAndDrawsPlusMinusFiveAndPercent) {
  std::string text = " *5.";
  drawVectorText(machine.session, 40, 30, 14, kNoBackground, text);
  // The colour has to be passed on: picture() looks for 15 by default and would show these
  // strokes, drawn in 14, as "?".
  EXPECT_EQ(picture(40, 24, 32, 7, 14), (Picture{
                                            "...........#....#######.#.....#.",
                                            "...........#....#.......#....#..",
                                            ".........#####..#...........#...",
                                            "...........#....######.....#....",
                                            "...........#..........#...#.....",
                                            "......................#..#....#.",
                                            ".........#####..######..#.....#.",
                                        }));
}

TEST_F(VectorFontTest, UpperCasesTheCallersText) {
  // The caller's own string is changed to capitals, so it has to be a variable. Baseline 6 puts
  // the top row of the glyphs at y = 0.
  std::string text = "ab";
  drawVectorText(machine.session, 0, 6, 15, kNoBackground, text);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(picture(0, 0, 16, 7), (Picture{
                                      ".#####..#####...",
                                      "#.....#.#....#..",
                                      "#.....#.#....#..",
                                      "#######.######..",
                                      "#.....#.#.....#.",
                                      "#.....#.#.....#.",
                                      "#.....#.######..",
                                  }));
  std::string other = "1,2-3 \x82";  // no a-z: left as it is
  drawVectorText(machine.session, 0, 20, 15, kNoBackground, other);
  EXPECT_EQ(other, "1,2-3 \x82");
}

TEST_F(VectorFontTest, CharactersWithoutAGlyphKeepTheirCell) {
  std::string spaced = "A A";
  drawVectorText(machine.session, 10, 20, 15, kNoBackground, spaced);
  // The blank between two letters is the yardstick: a character without a glyph must move the
  // second A exactly as far, 16 pixels from the first, and leave nothing between them.
  const Picture expected = picture(0, 10, 40, 12);
  // "%" belongs here because the percent sign is drawn for ".". The \xA0 literal is split because
  // a hex escape takes in every hex digit that follows, and the next A is one.
  for (std::string gap : {"A;A", "A@A", "A[A", "A\\A", "A%A", "A(A",
                          "A\xA0"
                          "A",
                          "A~A"}) {
    SetUp();
    drawVectorText(machine.session, 10, 20, 15, kNoBackground, gap);
    EXPECT_EQ(picture(0, 10, 40, 12), expected) << gap;
  }
}

TEST_F(VectorFontTest, EachCallStartsFromItsOwnPosition) {
  std::string one = "8";
  drawVectorText(machine.session, 100, 50, 15, kNoBackground, one);
  // The window leaves a margin around the cell, so a stroke leading in from an earlier pen
  // position would show up too.
  const Picture alone = picture(96, 40, 16, 14);
  SetUp();
  std::string first = "K,";  // leaves the pen elsewhere, in another colour
  drawVectorText(machine.session, 300, 200, 12, kNoBackground, first);
  drawVectorText(machine.session, 100, 50, 15, kNoBackground, one);
  EXPECT_EQ(picture(96, 40, 16, 14), alone);
}

TEST_F(VectorFontTest, BackgroundBoxReachesOnePixelAroundTheCells) {
  std::string blanks(12, ' ');
  drawVectorText(machine.session, 13, 24, 15, 1, blanks);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Twelve cells from x = 13 end at 13 + 12 * 8 - 1 = 108, and glyph rows 18 to 24 grow by one
      // to 17 and 25. On the right the margin is the unused eighth column of the last cell, not an
      // extra pixel.
      const bool inBox = x >= 12 && x <= 108 && y >= 17 && y <= 25;
      ASSERT_EQ(display().pixel(x, y), inBox ? 1 : 0) << x << "," << y;
    }
  }
}

TEST_F(VectorFontTest, EmptyTextDrawsNothingAtAll) {
  std::string empty;
  // A background is asked for on purpose: the box arithmetic for zero cells would still leave a
  // strip at x = 12, so empty text is a case of its own.
  drawVectorText(machine.session, 13, 24, 15, 1, empty);
  EXPECT_EQ(countNonBlack(), 0);
}

}  // namespace
}  // namespace galo

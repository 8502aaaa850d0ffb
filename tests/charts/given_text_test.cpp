#include "charts/given_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "charts/vector_font.h"
#include "host/system/picture.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using Picture = std::vector<std::string>;

constexpr int kX = 40;
constexpr int kBaseline = 30;

// The pixels of a rectangle of the display: "#" in colour 15, "." in 0,
// "?" in any other.
Picture picture(const Display& d, int left, int top, int width, int height) {
  Picture rows;
  for (int y = top; y < top + height; ++y) {
    std::string row;
    for (int x = left; x < left + width; ++x) {
      const uint8_t p = d.pixel(x, y);
      row.push_back(p == 15 ? '#' : p == 0 ? '.' : '?');
    }
    rows.push_back(row);
  }
  return rows;
}

int whitePixels(const Display& d) {
  return static_cast<int>(std::count(d.pixels().begin(), d.pixels().end(), 15));
}

// A text drawn alone in white at (40, 30) on a fresh screen.
struct Drawn {
  explicit Drawn(const std::string& text, bool classic = false) {
    machine.pc.display.setScreenMode(ScreenMode::Gfx640x480x16);
    if (classic) {
      std::string copy = text;
      drawVectorText(machine.session, kX, kBaseline, 15, kNoBackground, copy);
    } else {
      drawGivenText(machine.session, kX, kBaseline, 15, -1, text);
    }
  }
  // Its cells, from 6 rows above the baseline to 2 below it.
  Picture cells(int count) const {
    return picture(machine.pc.display, kX, kBaseline - 6, 8 * count, 9);
  }
  testkit::TestMachine machine;
};

TEST(GivenText, WritesARunNameAsItWasGiven) {
  const Drawn name("last~1");
  // clang-format off
  EXPECT_EQ(name.cells(6), (Picture{
      ".##.......................#................#....",
      "..#.......................#...............##....",
      "..#......####....#####..#####....##..#...#.#....",
      "..#..........#..#.........#.....#..##......#....",
      "..#......#####...####.....#................#....",
      "..#.....#....#.......#....#................#....",
      "...##....#####..#####......###..........#######.",
      "................................................",
      "................................................",
  }));
  // clang-format on
  // The classic text would have made it "LAST" and a blank.
  EXPECT_NE(Drawn("last~1", true).cells(6), name.cells(6));
  EXPECT_EQ(whitePixels(name.machine.pc.display),
            whitePixels(Drawn("last", false).machine.pc.display) +
                whitePixels(Drawn("~1", false).machine.pc.display));
}

TEST(GivenText, KeepsTheFontsOwnGlyphsAndDrawsItsSignsForWhatTheyMean) {
  struct Case {
    const char* given;
    const char* classic;  // what the classic text writes for the same shapes
  };
  const Case cases[] = {
      {"GALO 1996: A-Z", "GALO 1996: A-Z"},
      {".", "+"},  // a dot on the baseline
      {"%", "."},  // the percent sign
      {"/", ","},  // the slash
      {"+", "/"},  // the plus sign
      {"95% 1.5/2", "95. 1+5,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const int cells = givenTextCells(c.given);
    EXPECT_EQ(Drawn(c.given).cells(cells), Drawn(c.classic, true).cells(cells));
  }
}

TEST(GivenText, EveryPrintableCharacterHasAShapeOfItsOwnInsideItsCell) {
  std::map<Picture, char> seen;
  for (char c = '!'; c <= '~'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    const Drawn one(std::string(1, c));
    const Picture cell = one.cells(1);
    int inside = 0;
    for (const std::string& row : cell) {
      inside += static_cast<int>(std::count(row.begin(), row.end(), '#'));
      EXPECT_EQ(row[7], '.') << "the gap between characters stays clear";
    }
    EXPECT_GT(inside, 0) << "no glyph";
    EXPECT_EQ(whitePixels(one.machine.pc.display), inside) << "drawn outside the cell";
    const auto [it, added] = seen.emplace(cell, c);
    EXPECT_TRUE(added) << "drawn as " << it->second;
    // Capitals, digits and signs stand on the baseline; only the tails of
    // five small letters, the comma, the semicolon and "_" go below it.
    const bool below = cell[7] != "........" || cell[8] != "........";
    EXPECT_EQ(below, std::string("gjpqy,;_").find(c) != std::string::npos);
  }
  // All of them on one screen, for a person to look at.
  if (const char* folder = std::getenv("GALO_CHART_PICTURES")) {
    testkit::TestMachine sheet;
    sheet.pc.display.setScreenMode(ScreenMode::Gfx640x480x16);
    std::string all;
    for (char c = ' '; c <= '~'; ++c) all += c;
    for (int line = 0; line < 3; ++line) {
      drawGivenText(sheet.session, 8, static_cast<int16_t>(20 + 14 * line), 15, -1,
                    all.substr(static_cast<std::size_t>(32 * line), 32));
    }
    drawGivenText(sheet.session, 8, 70, 15, -1,
                  "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xBC\xC3\xB1 \xC3\x81\xC3\x91 "
                  "Last~1 r1.json 95% a_b");
    savePicture(sheet.pc.display, std::string(folder) + "/given_text.png");
  }
}

TEST(GivenText, AccentedLettersShowTheirLetterAndAnythingElseAQuestionMark) {
  struct Case {
    const char* given;
    const char* shownAs;  // the same pixels, or these plus a mark above
    bool markAbove;
    int cells;
  };
  const Case cases[] = {
      {"\xC3\x93", "O", false, 1},                   // Ó: no room above a capital
      {"\xC3\x91", "N", false, 1},                   // Ñ
      {"\xC3\xB3", "o", true, 1},                    // ó
      {"\xC3\xB1", "n", true, 1},                    // ñ
      {"\xC3\xBC", "u", true, 1},                    // ü
      {"\xE2\x82\xAC", "?", false, 1},               // the euro sign
      {"\xFF", "?", false, 1},                       // no character of UTF-8
      {"\xC3", "?", false, 1},                       // cut short
      {"\x1B", "?", false, 1},                       // a control character
      {"\xF0\x9F\x98\x80", "?", false, 1},           // four bytes, one cell
      {"a\xC3\xB1o\xE2\x82\xAC", "a?o?", false, 4},  // (the mark compared apart below)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << c.shownAs);
    EXPECT_EQ(givenTextCells(c.given), c.cells);
    if (c.cells != 1) continue;
    const Picture drawn = Drawn(c.given).cells(1);
    const Picture plain = Drawn(c.shownAs).cells(1);
    if (!c.markAbove) {
      EXPECT_EQ(drawn, plain);
      continue;
    }
    // The letter's pixels stay, and the mark adds some in the two top rows.
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (plain[y][x] == '#') {
          EXPECT_EQ(drawn[y][x], '#') << x << "," << y;
        }
        if (y >= 2 && plain[y][x] == '.') {
          EXPECT_EQ(drawn[y][x], '.') << x << "," << y;
        }
      }
    }
    EXPECT_NE(drawn[0] + drawn[1], plain[0] + plain[1]);
  }
}

TEST(GivenText, CutsALongTextAtTheStartOrTheEnd) {
  struct Case {
    const char* text;
    int cells;
    KeepPart keep;
    const char* fitted;
  };
  const Case cases[] = {
      {"last~1", 6, KeepPart::End, "last~1"},
      {"last~1", 10, KeepPart::Start, "last~1"},
      {"/home/ana/runs/r1.json", 9, KeepPart::End, "..r1.json"},
      {"Draw rectangles 320", 12, KeepPart::Start, "Draw recta.."},
      {"a\xC3\xB1o\xC3\xB1o", 4, KeepPart::End, "..\xC3\xB1o"},  // whole characters kept
      {"abc", 2, KeepPart::Start, ".."},
      {"abc", 0, KeepPart::End, ""},
  };
  for (const Case& c : cases) {
    const std::string fitted = fitGivenText(c.text, c.cells, c.keep);
    EXPECT_EQ(fitted, c.fitted) << c.text;
    EXPECT_LE(givenTextCells(fitted), c.cells);
  }
}

TEST(GivenText, PaintsTheBoxBehindTheTailsToo) {
  testkit::TestMachine machine;
  Display& d = machine.pc.display;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  drawGivenText(machine.session, 13, 24, 15, 1, "gy");
  EXPECT_EQ(d.pixel(12, 17), 1);
  EXPECT_EQ(d.pixel(28, 27), 1);  // the last cell's right edge, 3 below the baseline
  EXPECT_EQ(d.pixel(11, 24), 0);
  EXPECT_EQ(d.pixel(29, 24), 0);
  EXPECT_EQ(d.pixel(13, 16), 0);
  EXPECT_EQ(d.pixel(13, 28), 0);
  EXPECT_GT(whitePixels(d), 0);
  drawGivenText(machine.session, 100, 100, 15, 1, "");
  EXPECT_EQ(d.pixel(99, 100), 0) << "an empty text paints no box";
}

}  // namespace
}  // namespace galo

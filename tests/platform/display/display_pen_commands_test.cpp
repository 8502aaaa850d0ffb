// The pen-command interpreter: one table of command strings and the pixels
// they set, three stroke-font glyphs as pictures, and arbitrary input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/display/display.h"
#include "platform/display/display_test_support.h"
#include "platform/numbers.h"

namespace galo {
namespace {

using testkit::Point;

TEST(DisplayPenCommands, TableOfCommandsAndThePixelsTheySet) {
  struct Case {
    const char* commands;  // run with the pen at (10, 10)
    std::set<Point> pixels;
  };
  const Case cases[] = {
      {"R3", {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
      {"L2", {{10, 10}, {9, 10}, {8, 10}}},
      {"U2", {{10, 10}, {10, 9}, {10, 8}}},
      {"D1", {{10, 10}, {10, 11}}},
      {"E2", {{10, 10}, {11, 9}, {12, 8}}},
      {"F1 G1", {{10, 10}, {11, 11}, {10, 12}}},
      {"H1", {{10, 10}, {9, 9}}},
      {"R", {{10, 10}, {11, 10}}},  // no number: one pixel
      {"r1 d1", {{10, 10}, {11, 10}, {11, 11}}},
      {"R 2", {{10, 10}, {11, 10}, {12, 10}}},
      {"BR2 R1", {{12, 10}, {13, 10}}},
      {"B R2 R1", {{12, 10}, {13, 10}}},
      {"BR1 BD1", {}},
      {"M12,10", {{10, 10}, {11, 10}, {12, 10}}},
      {"M 12 , 10", {{10, 10}, {11, 10}, {12, 10}}},
      {"M+2,-2", {{10, 10}, {11, 9}, {12, 8}}},
      {"M-2,0", {{10, 10}, {9, 10}, {8, 10}}},
      {"M+0,+1", {{10, 10}, {10, 11}}},
      {"BM 13, 11 U1", {{13, 11}, {13, 10}}},
      {"BM+3,+0 D1", {{13, 10}, {13, 11}}},
      {"R1D1L1", {{10, 10}, {11, 10}, {11, 11}, {10, 11}}},
      {"X R1 ? , ;", {{10, 10}, {11, 10}}},  // unknown characters are skipped
      {"M12", {}},                           // an incomplete M does nothing
      {"", {}},
  };
  for (const Case& c : cases) {
    Display d;
    d.setScreenMode(ScreenMode::Gfx640x480x16);
    d.drawCommands("BM10,10 C5");
    d.drawCommands(c.commands);
    EXPECT_EQ(testkit::pixelsOfColour(d, 5), c.pixels) << '"' << c.commands << '"';
    EXPECT_EQ(testkit::nonBlackPixels(d).size(), c.pixels.size()) << '"' << c.commands << '"';
  }
}

TEST(DisplayPenCommands, PenAndColourPersistBetweenCalls) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  d.drawCommands("BM 20, 30 C 200 R2");
  d.drawCommands("D2");
  EXPECT_EQ(d.pixel(22, 32), 200);
  d.drawCommands("C-1 R1");  // -1 is the foreground, as for lines
  EXPECT_EQ(d.pixel(23, 32), 15);
  d.drawCommands("C256 R1");
  EXPECT_EQ(d.pixel(24, 32), 0);
}

// Glyphs of the stroke font, drawn from their cell origin at (0, 6), the
// left end of the baseline, as they must look.
TEST(DisplayPenCommands, StrokeFontGlyphsAsPictures) {
  struct Case {
    const char* glyph;
    std::vector<std::string> picture;  // columns 0-7, rows 0-7 (baseline row 6)
  };
  const Case cases[] = {
      {"BR1 R4 E1 U4 H1 L4 G1 D4 R1 E4",  // "0"
       {".#####..",                       //
        "#....##.",                       //
        "#...#.#.",                       //
        "#..#..#.",                       //
        "#.#...#.",                       //
        "##....#.",                       //
        ".#####..",                       //
        "........"}},
      {"U5 E1 R4 F1 D5 BU3 L6",  // "A"
       {".#####..",              //
        "#.....#.",              //
        "#.....#.",              //
        "#######.",              //
        "#.....#.",              //
        "#.....#.",              //
        "#.....#.",              //
        "........"}},
      {"BM+3,-6 D4 BM-2,-2 R4 BD4 L4",  // "*", drawn as a plus-minus sign
       {"...#....",                     //
        "...#....",                     //
        ".#####..",                     //
        "...#....",                     //
        "...#....",                     //
        "........",                     //
        ".#####..",                     //
        "........"}},
  };
  for (const Case& c : cases) {
    Display d;
    d.setScreenMode(ScreenMode::Gfx640x480x16);
    d.drawCommands("BM 0, 6 C15");
    d.drawCommands(c.glyph);
    // The picture's column 0 is the cell origin's column.
    std::vector<std::string> seen = testkit::picture(d, 0, 0, 8, 8);
    EXPECT_EQ(seen, c.picture) << c.glyph;
  }
}

// Whatever the text, the interpreter ends, touches nothing outside the
// screen (the sanitizer build checks that) and keeps the pen in range.
TEST(DisplayPenCommands, ArbitraryTextIsSafe) {
  const std::string alphabet = "UDLREFGHMBCN udlrefghmbc0123456789+-,;:xX\t";
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    d.drawCommands(text);
  }
  d.drawCommands("R99999999999999999999999999 D99999999999999999 M-99999999999,+9999999999");
  d.drawCommands("BM 100,100 E40000 G65536 H2147483648 F9223372036854775808");
  d.drawCommands(std::string("\0\xff\x80M1,", 6));
  d.drawCommands("BM100,100 C4 R5");
  EXPECT_EQ(d.pixel(105, 100), 4);
}

}  // namespace
}  // namespace galo

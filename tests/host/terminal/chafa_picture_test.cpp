/*
 * Pins how a terminal's size, its cell size and the framebuffer's size become a picture layout,
 * and how a symbol picture comes out as text. A table gives exact layouts for chosen terminals; a
 * sweep over extreme cell sizes then checks the limits that must hold in every combination. The
 * last test writes its layout by hand, so it does not depend on the layout computation.
 */
#include "host/terminal/chafa_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/picture_scaling.h"
#include "platform/display/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

TEST(PictureLayoutTest, FillsTheTerminalAtFourToThreeAndWholeScalesForPixels) {
  struct Case {
    PictureKind kind;
    TerminalSize terminal;
    CellSize cell;
    int framebufferWidth, framebufferHeight;
    // Columns and rows in cells, then width and height in pixels.
    PictureLayout expected;
  };
  // Symbols in 25 rows are as tall as 50 cell widths, and 50 x 4 / 3 gives 67 columns. Sixel in 80
  // x 25 cells of 8 x 16 has 24 usable rows, 384 pixels, so 4:3 makes it 512 wide, or 64 columns.
  // Kitty at scale 3 would need 1920 of 1800 pixels, so scale 2 stays, and 1280 / 6 rounds up to
  // 214 columns.
  const Case cases[] = {
      // Symbols: every row, cells twice as high as wide.
      {PictureKind::Symbols, {80, 25}, {8, 16}, 640, 480, {67, 25, 0, 0}},
      {PictureKind::Symbols, {120, 40}, {8, 16}, 320, 200, {107, 40, 0, 0}},
      {PictureKind::Symbols, {60, 40}, {8, 16}, 640, 480, {60, 22, 0, 0}},  // width-bound
      // Pixels: the last row stays free; whole scales where they fit.
      {PictureKind::Sixel, {120, 40}, {6, 13}, 640, 480, {107, 37, 640, 480}},
      {PictureKind::Sixel, {120, 40}, {6, 13}, 320, 200, {107, 37, 640, 480}},
      {PictureKind::Kitty, {300, 100}, {6, 13}, 640, 480, {214, 74, 1280, 960}},
      // Too small for the framebuffer at its own size: as large as fits.
      {PictureKind::Sixel, {80, 25}, {8, 16}, 640, 480, {64, 24, 512, 384}},
      {PictureKind::None, {80, 25}, {8, 16}, 640, 480, {0, 0, 0, 0}},
      {PictureKind::Symbols, {0, 0}, {8, 16}, 640, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PictureLayout layout =
        pictureLayout(c.kind, c.terminal, c.cell, c.framebufferWidth, c.framebufferHeight);
    EXPECT_EQ(layout, c.expected) << c.terminal.columns << "x" << c.terminal.rows << " kind "
                                  << static_cast<int>(c.kind) << ": " << layout.columns << "x"
                                  << layout.rows << " " << layout.width << "x" << layout.height;
  }
}

// Whatever a terminal says of its cells and its size, the layout stays
// within the terminal and no picture exceeds the largest each way.
TEST(PictureLayoutTest, AnyCellSizeGivesALayoutWithinTheTerminalAndTheLargestPicture) {
  // 65535 columns of 99999 pixels pass the range of a 32-bit int, so these sides also try the
  // arithmetic for overflow.
  const int sides[] = {-99999, -1, 0, 1, 6, 99999, 2147483647};
  const TerminalSize terminals[] = {{1, 1}, {80, 25}, {400, 120}, {65535, 65535}};
  const PictureKind kinds[] = {PictureKind::Sixel, PictureKind::Kitty, PictureKind::Iterm,
                               PictureKind::Symbols};
  for (const PictureKind kind : kinds) {
    for (const TerminalSize& terminal : terminals) {
      for (const int width : sides) {
        for (const int height : sides) {
          const PictureLayout layout = pictureLayout(kind, terminal, {width, height}, 640, 480);
          const std::string what = std::to_string(static_cast<int>(kind)) + " " +
                                   std::to_string(terminal.columns) + "x" +
                                   std::to_string(terminal.rows) + " cells of " +
                                   std::to_string(width) + "x" + std::to_string(height);
          // A cell side below 1 must give the default layout, so the lower bounds below are not
          // applied to it.
          if (width < 1 || height < 1) {
            EXPECT_EQ(layout, PictureLayout{}) << what;
            continue;
          }
          EXPECT_GE(layout.columns, 1) << what;
          EXPECT_GE(layout.rows, 1) << what;
          EXPECT_LE(layout.columns, terminal.columns) << what;
          EXPECT_LE(layout.rows, terminal.rows) << what;
          EXPECT_LE(layout.width, kLargestPictureSide) << what;
          EXPECT_LE(layout.height, kLargestPictureSide) << what;
          // Symbol layouts carry a pixel size of 0, as in the table above, so the lower bound is
          // for pixel kinds only.
          if (kind != PictureKind::Symbols) {
            EXPECT_GE(layout.width, 1) << what;
            EXPECT_GE(layout.height, 1) << what;
          }
        }
      }
    }
  }
  // Cells of 99999 pixels: the largest whole scale within 4096 pixels.
  EXPECT_EQ(pictureLayout(PictureKind::Sixel, {100, 40}, {99999, 99999}, 640, 480),
            (PictureLayout{1, 1, 3840, 2880}));
}

TEST(ChafaPictureTest, SymbolsComeAsOneStringPerRowOfCells) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  ChafaPicture picture(PictureKind::Symbols, ColourDepth::Ansi16);
  const std::vector<std::string> rows = picture.draw(display, {20, 7, 0, 0}, {});
  ASSERT_EQ(rows.size(), 7U);
  for (const std::string& row : rows) EXPECT_EQ(row.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace galo

/*
 * Checks how large a picture is laid out for a terminal, from a table of terminal, cell and
 * framebuffer sizes, and that a symbol picture drawn from a display has one string for each row of
 * its layout.
 */
#include "host/terminal/chafa_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

TEST(PictureLayoutTest, FillsTheTerminalAtFourToThreeAndWholeScalesForPixels) {
  struct Case {
    PictureKind kind;
    TerminalSize terminal;
    CellSize cell;
    int framebufferWidth, framebufferHeight;
    PictureLayout expected;
  };
  // Expected values are columns, rows, then pixel width and height, which stay zero for symbols.
  // For Sixel at 120 x 40 with 6 x 13 cells, 39 usable rows give 507 pixels, enough for 640 x 480;
  // that covers 106.7 columns and 36.9 rows, so 107 and 37. A 320 x 200 framebuffer doubles to 640
  // wide, but its height becomes 480, not 400, to keep four to three.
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
    // A mismatch does not stop the loop, so the message identifies the case by terminal and kind.
    EXPECT_EQ(layout, c.expected) << c.terminal.columns << "x" << c.terminal.rows << " kind "
                                  << static_cast<int>(c.kind) << ": " << layout.columns << "x"
                                  << layout.rows << " " << layout.width << "x" << layout.height;
  }
}

TEST(ChafaPictureTest, SymbolsComeAsOneStringPerRowOfCells) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  ChafaPicture picture(PictureKind::Symbols, ColourDepth::Ansi16);
  // The layout is given by hand, so this does not depend on pictureLayout.
  const std::vector<std::string> rows = picture.draw(display, {20, 7, 0, 0}, {});
  ASSERT_EQ(rows.size(), 7U);
  for (const std::string& row : rows) EXPECT_EQ(row.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace galo

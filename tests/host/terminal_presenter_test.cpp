/*
 * Drives a TerminalPresenter against a modelled terminal and checks the screen a user would be
 * left with. Each presenter test changes a Display, then calls refresh or finish. The presenter
 * turns the display's state into bytes for the port, whose model interprets them as cells,
 * colours, cursor, clears and scrolls. The presenter remembers what it drew last, so the counts of
 * printed cells and writes depend on the refreshes before them, and several tests reset the
 * counter first. Text written before the first clear flows like ordinary output. After that the
 * presenter owns the screen as an 80 x 25 grid, or as half blocks in a graphics mode.
 */
#include "host/terminal/terminal_presenter.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal_model.h"
#include "platform/display.h"
#include "platform/display/palette.h"
#include "platform/numbers.h"

namespace galo {
namespace {

using testkit::ModelPort;

// The screen's rows 1-n as the terminal model shows them, trailing blanks
// removed.
std::vector<std::string> modelRows(const ModelPort& port, int rows) {
  std::vector<std::string> out;
  for (int row = 1; row <= rows; ++row) out.push_back(port.model.trimmedRow(row));
  return out;
}

// Bit 24 marks an exact colour, so that black (0x1000000) can't be mistaken for ANSI colour 0.
// Brown, AA 55 00, becomes 0x1AA5500.
int rgbOf(const Rgb& rgb) {
  return 0x1000000 | rgb.r << 16 | rgb.g << 8 | rgb.b;
}

// Until the display is cleared, the presenter must not take the screen over: output goes wherever
// the terminal's cursor stands, and no clear is sent even by finish.
TEST(TerminalPresenterTeletype, TextBeforeTheFirstClearIsWrittenAtTheCursor) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.printText("GALO \xC9\xCD\xBB", true);
  display.printText("line two", false);
  presenter.refresh(display);
  // Two printText calls end in a single write, because nothing reaches the port until refresh.
  ASSERT_EQ(port.writes.size(), 1U);
  // Plain text, CP437 as UTF-8, line breaks as CR LF, no sequences at all.
  EXPECT_EQ(port.writes[0], "GALO \u2554\u2550\u2557\r\nline two");

  // The second argument ends the line. Finish has to send only this remainder: if it repeated
  // "line two", row 2 would show the words twice.
  display.printText(" and more", true);
  presenter.finish(display);
  EXPECT_EQ(port.model.trimmedRow(1), "GALO \u2554\u2550\u2557");
  EXPECT_EQ(port.model.trimmedRow(2), "line two and more");
  // The prompt follows the text: the cursor stays where the text ended.
  EXPECT_EQ(port.model.cursorRow(), 3);
  EXPECT_EQ(port.model.cursorColumn(), 1);
  EXPECT_TRUE(port.model.cursorVisible());
  EXPECT_EQ(port.model.clears(), 0);
}

TEST(TerminalPresenterGrid, TheFirstClearTakesTheTerminalOverAndDrawsTheGrid) {
  // The terminal is larger than the grid on purpose, so that cells beyond column 80 and row 25
  // exist and can be checked as untouched. They keep background -1, the model's value for the
  // terminal's own colour, whereas drawn cells have an explicit black, 0.
  ModelPort port(100, 30);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.printText("before", true);
  display.clearScreen();
  display.locate(2, 3);
  display.printText("\xC9\xCD\xCD\xBB", false);
  display.locate(3, 3);
  // Codes such as 01, 03, 10, 1E and 7F are control codes in ASCII but have pictures in CP437.
  // They must arrive as those symbols: sent raw, they would print nothing or upset the terminal.
  display.printText("\xBA\x01\x03\xBA \xB0\xB1\xB2\xDB \x10\x1E\x7F", false);
  display.locate(4, 3);
  display.printText("\xC8\xCD\xCD\xBC", false);
  presenter.refresh(display);
  EXPECT_EQ(port.model.clears(), 1);
  const std::vector<std::string> expected = {
      "",
      "  \u2554\u2550\u2550\u2557",
      "  \u2551\u263A\u2665\u2551 \u2591\u2592\u2593\u2588 \u25BA\u25B2\u2302",
      "  \u255A\u2550\u2550\u255D",
      "",
  };
  EXPECT_EQ(modelRows(port, 5), expected);
  // The grid covers 80 x 25 and nothing beyond it.
  EXPECT_EQ(port.model.at(1, 80).background, 0);
  EXPECT_EQ(port.model.at(25, 80).background, 0);
  EXPECT_EQ(port.model.at(1, 81).background, -1);
  EXPECT_EQ(port.model.at(26, 1).background, -1);
}

TEST(TerminalPresenterGrid, OnlyChangedCellsAreRedrawnInOneWrite) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.printText("Hello", false);
  presenter.refresh(display);
  // The first refresh after a clear writes blank cells too, 2000 in all. That gives the presenter
  // a full record of the screen to compare later refreshes with.
  EXPECT_EQ(port.model.printed(), 80 * 25);

  port.model.resetPrinted();
  const std::size_t writesBefore = port.writes.size();
  display.locate(10, 40);
  display.printText("AB", false);
  display.locate(1, 1);
  display.printText("J", false);
  presenter.refresh(display);
  EXPECT_EQ(port.writes.size(), writesBefore + 1);
  // Three cells differ: A, B and the J that replaces H. The rest of "Hello" is not sent again, and
  // the two distant places still share one write.
  EXPECT_EQ(port.model.printed(), 3);
  EXPECT_EQ(port.model.trimmedRow(1), "Jello");
  EXPECT_EQ(port.model.trimmedRow(10), std::string(39, ' ') + "AB");

  // Nothing changed: nothing but the cursor is written.
  port.model.resetPrinted();
  presenter.refresh(display);
  EXPECT_EQ(port.model.printed(), 0);
}

TEST(TerminalPresenterGrid, PcColoursMapToAnsiColours) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  // Each foreground gets a row of its own, so row colour + 1 identifies it. Backgrounds run only
  // from 0 to 7, hence the remainder: colour 14 is drawn on 6.
  for (int16_t colour = 0; colour < 16; ++colour) {
    display.locate(i16(colour + 1), 1);
    display.setColor(colour, i16(colour % 8));
    display.printText("X", false);
  }
  display.locate(20, 1);
  // A foreground of 16 or more means blinking: 20 is 16 + 4, so the colour is PC red (4), which is
  // ANSI 1. The blue background, PC 1, is ANSI 4.
  display.setColor(20, 1);  // blinking red on blue
  display.printText("B", false);
  presenter.refresh(display);
  // PC: black blue green cyan red magenta brown grey; ANSI orders red
  // before blue.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int colour = 0; colour < 16; ++colour) {
    const testkit::ModelCell& cell = port.model.at(colour + 1, 1);
    // The bright half uses the same reordering and then adds 8. PC 14 (yellow) takes ansi[6],
    // which is 3, and becomes 11.
    EXPECT_EQ(cell.foreground, colour < 8 ? ansi[colour] : ansi[colour - 8] + 8) << colour;
    EXPECT_EQ(cell.background, ansi[colour % 8]) << colour;
    EXPECT_FALSE(cell.blink);
  }
  EXPECT_EQ(port.model.at(20, 1).foreground, 1);
  EXPECT_EQ(port.model.at(20, 1).background, 4);
  EXPECT_TRUE(port.model.at(20, 1).blink);
}

// With true colour the PC's own RGB values are sent, so the result doesn't depend on how the
// terminal's palette is set. Brown shows the difference best: it is AA5500, not the dark yellow
// AAAA00 that equal channels would give.
TEST(TerminalPresenterGrid, TrueColourTerminalsGetTheExactPcColours) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::TrueColour);
  Display display;
  display.clearScreen();
  display.setColor(6, 1);  // brown on blue
  display.printText("X", false);
  display.setColor(14, 7);
  display.printText("Y", false);
  presenter.refresh(display);
  EXPECT_EQ(port.model.at(1, 1).foreground, 0x1AA5500);
  EXPECT_EQ(port.model.at(1, 1).background, 0x10000AA);
  EXPECT_EQ(port.model.at(1, 2).foreground, rgbOf(pcColours()[14]));
  EXPECT_EQ(port.model.at(1, 2).background, rgbOf(pcColours()[7]));
}

TEST(TerminalPresenterGrid, TheCursorFollowsTheDisplaysCursor) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  // The third argument says whether the cursor is shown. A refresh must carry over both its place
  // and its visibility, even when no cell has changed, as in the second half of this test.
  display.locate(7, 12, true);
  presenter.refresh(display);
  EXPECT_TRUE(port.model.cursorVisible());
  EXPECT_EQ(port.model.cursorRow(), 7);
  EXPECT_EQ(port.model.cursorColumn(), 12);

  display.locate(3, 4, false);
  presenter.refresh(display);
  EXPECT_FALSE(port.model.cursorVisible());
}

TEST(TerminalPresenterGrid, FinishLeavesTheScreenAndPutsTheCursorBelowIt) {
  struct Case {
    int lastRow;  // the last row that holds anything, 0 for none
    int expectedCursorRow;
    int expectedScrolls;
  };
  // The cursor belongs one row below the last used one: row 5 gives 6, row 24 gives 25. Row 25 has
  // no row below it, so the terminal scrolls once and the cursor stays on 25. An empty screen puts
  // it on row 1.
  for (const Case& c : {Case{0, 1, 0}, Case{5, 6, 0}, Case{24, 25, 0}, Case{25, 25, 1}}) {
    ModelPort port;
    TerminalPresenter presenter(port, ColourDepth::Ansi16);
    Display display;
    display.clearScreen();
    display.locate(1, 1, false);
    if (c.lastRow > 0) {
      display.printText("top", false);
      display.locate(i16(c.lastRow), 70, false);
      display.printText("end", false);
    }
    presenter.finish(display);
    EXPECT_EQ(port.model.cursorRow(), c.expectedCursorRow) << c.lastRow;
    EXPECT_EQ(port.model.cursorColumn(), 1) << c.lastRow;
    EXPECT_TRUE(port.model.cursorVisible()) << c.lastRow;
    EXPECT_EQ(port.model.scrolls(), c.expectedScrolls) << c.lastRow;
    if (c.lastRow > 0) {
      // After the scroll in the last case the text from row 25 stands on row 24, hence the
      // subtraction.
      EXPECT_EQ(port.model.trimmedRow(c.lastRow - c.expectedScrolls), std::string(69, ' ') + "end");
    }
    // Colours are the terminal's own again.
    EXPECT_TRUE(port.lastWrite().find("\x1b[0m") != std::string::npos);
    // Once finish has put the cursor in place, the bytes kept for a signal must be gone. Otherwise
    // a later signal would move the cursor a second time.
    EXPECT_EQ(port.leaving, "");
  }
}

TEST(TerminalPresenterGrid, ABackgroundColourCountsAsWritten) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  // The colour is set before the clear, so the clear fills all 25 rows with blue. Though no
  // character was printed, row 25 counts as used, and finish scrolls just as it does for text
  // there.
  display.setColor(7, 1);
  display.clearScreen();  // the whole screen blue
  presenter.finish(display);
  EXPECT_EQ(port.model.scrolls(), 1);
  EXPECT_EQ(port.model.cursorRow(), 25);
}

TEST(TerminalPresenterGrid, KeepsTheBytesForLeavingOnASignalUpToDate) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.locate(3, 1);
  display.printText("three", false);
  presenter.refresh(display);
  // The bytes go to the last used row and then break the line, which puts the cursor below the
  // text. They are prepared at each refresh, so they must move from row 3 to row 9 along with the
  // contents.
  EXPECT_EQ(port.leaving, "\x1b[3;1H\r\n");
  display.locate(9, 1);
  display.printText("nine", false);
  presenter.refresh(display);
  EXPECT_EQ(port.leaving, "\x1b[9;1H\r\n");
}

TEST(TerminalPresenterSmallTerminal, AskForMoreRoomThenDrawTheGridAfterAResize) {
  ModelPort port(60, 20);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.printText("Menu", false);
  presenter.refresh(display);
  const std::string notice = TerminalPresenter::smallTerminalNotice({60, 20});
  // The notice is cut to 59 characters, one less than the terminal's 60 columns, so it stays on a
  // single row.
  EXPECT_EQ(port.model.trimmedRow(1), notice.substr(0, 59));
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_EQ(port.model.trimmedRow(2), "");

  // The program goes on; the notice stays without being written again.
  display.printText(" more", false);
  presenter.refresh(display);
  // The counter was never reset, so it covers both refreshes. A second writing of the notice would
  // double it.
  EXPECT_EQ(port.model.printed(), static_cast<int>(notice.substr(0, 59).size()));

  port.resize(80, 25);
  // A resize alone must ask for a refresh, since the display itself hasn't changed. The refresh
  // then clears the request and draws the current text, including what was printed while the
  // notice was up.
  ASSERT_TRUE(presenter.needsRefresh());
  presenter.refresh(display);
  EXPECT_FALSE(presenter.needsRefresh());
  EXPECT_EQ(port.model.trimmedRow(1), "Menu more");
  EXPECT_EQ(port.model.at(25, 80).background, 0);
}

// The grid doesn't fit here, so the user would otherwise never see the result. Finish writes the
// rows as ordinary lines instead, and the cursor ends on row 3, below the two lines of text.
TEST(TerminalPresenterSmallTerminal, FinishGivesTheTextScreenAsPlainLines) {
  ModelPort port(60, 20);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.printText("The verdict", true);
  display.printText("\xDB\xDB\xDB 120 %", false);
  presenter.finish(display);
  EXPECT_EQ(port.model.trimmedRow(1), "The verdict");
  EXPECT_EQ(port.model.trimmedRow(2), "\u2588\u2588\u2588 120 %");
  EXPECT_EQ(port.model.cursorRow(), 3);
  EXPECT_TRUE(port.model.cursorVisible());
}

TEST(TerminalPresenterGrid, AResizeRedrawsEverything) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.printText("Keep me", false);
  presenter.refresh(display);
  // The terminal's contents can't be relied on after a resize, so the presenter has to drop its
  // record of them. Comparing with the old record would find no change and send nothing.
  port.resize(90, 30);
  presenter.refresh(display);
  EXPECT_EQ(port.model.trimmedRow(1), "Keep me");
  EXPECT_EQ(port.model.at(25, 80).background, 0);
}

TEST(TerminalPresenterGrid, AfterASuspensionTheCursorIsHiddenAgain) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.locate(5, 5, false);
  presenter.refresh(display);
  ASSERT_FALSE(port.model.cursorVisible());
  // Ctrl+Z gave the terminal back with the cursor shown; fg asks for a
  // redraw.
  port.model.feed("\x1b[?25h");
  // The display still wants the cursor hidden, so a comparison with the last state sent would find
  // nothing to do. The resize makes the presenter send the cursor's state again along with the
  // redraw.
  port.resize(80, 25);
  presenter.refresh(display);
  EXPECT_FALSE(port.model.cursorVisible());
}

TEST(PictureGeometryTest, FitsTheTerminalAtFourToThree) {
  struct Case {
    TerminalSize terminal;
    int pixelWidth;
    PictureGeometry expected;
  };
  // A character row holds two picture rows, so 25 rows give 50 picture rows, and 50 x 4 / 3 rounds
  // down to 66 columns. At 200 x 100 the width decides: 200 x 3 / 4 is 150, within the 200
  // available. A picture 320 pixels wide stops at 320 columns, and a terminal without rows gives
  // an empty picture.
  const Case cases[] = {
      {{80, 25}, 640, {66, 50}},       // limited by the height
      {{200, 100}, 640, {200, 150}},   // limited by the width
      {{1000, 400}, 320, {320, 240}},  // never more cells than pixels
      {{10, 0}, 640, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureGeometry(c.terminal, c.pixelWidth), c.expected)
        << c.terminal.columns << "x" << c.terminal.rows;
    EXPECT_LE(pictureGeometry(c.terminal, c.pixelWidth).cellRows(), c.terminal.rows);
  }
}

TEST(TerminalPresenterPicture, GraphicsBecomeHalfBlocksSampledFromTheFramebuffer) {
  ModelPort port(80, 25);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  // The left half red, the bottom quarter of the right half yellow.
  display.drawLine(0, 0, 319, 479, 4, kSolidPattern, LineKind::FilledBox);
  display.drawLine(320, 360, 639, 479, 14, kSolidPattern, LineKind::FilledBox);
  presenter.refresh(display);
  const PictureGeometry geometry = pictureGeometry({80, 25}, 640);
  ASSERT_EQ(geometry.columns, 66);
  EXPECT_FALSE(port.model.cursorVisible());
  const testkit::ModelCell& topLeft = port.model.at(1, 1);
  // The character is the upper half block: its foreground colours the upper picture row and its
  // background the lower one. A cell inside a single area therefore has the same colour for both.
  EXPECT_EQ(topLeft.character, U'\u2580');
  EXPECT_EQ(topLeft.foreground, 1);  // ANSI red
  EXPECT_EQ(topLeft.background, 1);
  const testkit::ModelCell& topRight = port.model.at(1, 66);
  EXPECT_EQ(topRight.foreground, 0);
  const testkit::ModelCell& bottomRight = port.model.at(25, 66);
  EXPECT_EQ(bottomRight.foreground, 3 + 8);  // yellow: bright brown
  EXPECT_EQ(bottomRight.background, 3 + 8);
  EXPECT_EQ(port.model.at(1, 67).character, U' ');

  // One pixel changed: only the cell that samples it is written again.
  port.model.resetPrinted();
  // This is the centre of the area that picture column 40 and row 20 stand for: 81 x 640 / 132 =
  // 392 and 41 x 480 / 100 = 196. Counting from one, that is cell column 41 and cell row 11.
  // Picture row 20 is even, so it is the upper half and shows in the foreground.
  const int sampleX = (2 * 40 + 1) * 640 / (2 * 66);
  const int sampleY = (2 * 20 + 1) * 480 / (2 * 50);
  display.setPixel(i16(sampleX), i16(sampleY), 2);
  presenter.refresh(display);
  EXPECT_EQ(port.model.printed(), 1);
  EXPECT_EQ(port.model.at(11, 41).foreground, 2);

  // Finishing in a graphics mode leaves the cursor below the picture.
  presenter.finish(display);
  // The picture fills all 25 rows, so there is no free row beneath it and finish has to scroll
  // once.
  EXPECT_EQ(port.model.cursorRow(), 25);
  EXPECT_EQ(port.model.scrolls(), 1);
}

// The reduced picture as rows of letters: '.' black, W white, Y yellow,
// R red, G green.
std::vector<std::string> reducedRows(const Display& display, PictureGeometry geometry) {
  // The result holds one palette index for each half block, row after row, so a position is row x
  // columns + column.
  const std::vector<uint8_t> reduced = reducePicture(display, geometry);
  std::vector<std::string> rows;
  for (int row = 0; row < geometry.pixelRows; ++row) {
    std::string line;
    for (int column = 0; column < geometry.columns; ++column) {
      switch (reduced[static_cast<std::size_t>(row * geometry.columns + column)]) {
        case 0:
          line += '.';
          break;
        case 15:
          line += 'W';
          break;
        case 14:
          line += 'Y';
          break;
        case 4:
          line += 'R';
          break;
        case 2:
          line += 'G';
          break;
        default:
          // A colour none of these drawings use shows up as '?' in the failed comparison instead
          // of passing for black.
          line += '?';
          break;
      }
    }
    rows.push_back(line);
  }
  return rows;
}

TEST(TerminalPresenterPicture, ThinLinesAndSinglePixelsSurviveTheReduction) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  // Dividing by 40 gives the place in the reduced picture: y 100 falls in row 2, x 333 in column
  // 8, and the single pixel at 620, 10 in column 15 of row 0. The red box covers columns 0-3 and
  // rows 9-11. Sampling only the centre of each block would lose both lines and the pixel.
  display.drawLine(0, 100, 639, 100, 15);  // one pixel high
  display.drawLine(333, 0, 333, 479, 14);  // one pixel wide, drawn over it
  display.drawLine(0, 360, 159, 479, 4, kSolidPattern, LineKind::FilledBox);
  display.setPixel(620, 10, 2);
  // 16 x 12 half blocks: each stands for 40 x 40 pixels.
  const std::vector<std::string> expected = {
      "........Y......G", "........Y.......",
      "WWWWWWWWYWWWWWWW",  // where the lines cross, the rarer yellow wins
      "........Y.......", "........Y.......", "........Y.......",
      "........Y.......", "........Y.......", "........Y.......",
      "RRRR....Y.......", "RRRR....Y.......", "RRRR....Y.......",
  };
  // "Rarer" refers to the whole picture, which holds 480 yellow pixels and 639 white ones. Inside
  // the crossing block yellow is the more frequent, 40 to 39.
  EXPECT_EQ(reducedRows(display, {16, 12}), expected);
}

TEST(TerminalPresenterPicture, The256ColourPaletteIsShownByItsColours) {
  ModelPort trueColour(80, 25);
  ModelPort ansi(80, 25);
  TerminalPresenter exact(trueColour, ColourDepth::TrueColour);
  TerminalPresenter nearest(ansi, ColourDepth::Ansi16);
  Display display;
  display.setScreenMode(ScreenMode::Gfx320x200x256);
  display.drawLine(0, 0, 319, 199, 40, kSolidPattern, LineKind::FilledBox);  // a pure red
  exact.refresh(display);
  // With 16 colours the nearest one has to be found. The squared distance from FF0000 to AA0000 is
  // 85 x 85 = 7225, and to FF5555 it is twice that, 14450.
  nearest.refresh(display);
  EXPECT_EQ(trueColour.model.at(5, 5).foreground, rgbOf(defaultVgaPalette()[40]));
  // FF0000 lies nearer to red (AA0000) than to light red (FF5555).
  EXPECT_EQ(ansi.model.at(5, 5).foreground, 1);
}

TEST(TerminalPresenterPicture, A256ColourTerminalGetsTheCubeForColoursBeyondThe16) {
  ModelPort port(80, 25);
  TerminalPresenter presenter(port, ColourDepth::Ansi256);
  Display display;
  display.setScreenMode(ScreenMode::Gfx320x200x256);
  display.drawLine(0, 0, 159, 199, 40, kSolidPattern, LineKind::FilledBox);   // FF0000
  display.drawLine(160, 0, 319, 199, 4, kSolidPattern, LineKind::FilledBox);  // PC red
  presenter.refresh(display);
  // The mark 0x2000000 tells an index of the 256-colour palette from an exact colour, marked
  // 0x1000000, and from a plain ANSI number. The cube starts at 16 and red counts in steps of 36,
  // so full red is 16 + 5 x 36 = 196.
  EXPECT_EQ(port.model.at(5, 5).foreground, 0x2000000 | 196);  // the cube's pure red
  EXPECT_EQ(port.model.at(5, 60).foreground, 1);               // a PC colour stays ANSI
  // The text grid keeps to the 16 ANSI colours.
  display.setScreenMode(ScreenMode::TextMode);
  display.setColor(14, 1);
  display.printText("Y", false);
  presenter.refresh(display);
  EXPECT_EQ(port.model.at(1, 1).foreground, 3 + 8);
  EXPECT_EQ(port.model.at(1, 1).background, 4);
}

TEST(TerminalPresenterModes, SwitchingModesRedrawsFromAClearTerminal) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.printText("menu", false);
  presenter.refresh(display);
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  presenter.refresh(display);
  EXPECT_EQ(port.model.at(1, 1).character, U'\u2580');
  display.setScreenMode(ScreenMode::TextMode);
  display.printText("back", false);
  presenter.refresh(display);
  EXPECT_EQ(port.model.trimmedRow(1), "back");
  // Column 70 lies to the right of the 66-column picture, so a black blank here shows that the
  // grid was drawn over its full width again.
  EXPECT_EQ(port.model.at(1, 70).character, U' ');
  EXPECT_EQ(port.model.at(1, 70).background, 0);
  // One clear for the first grid, one for the picture and one for the grid that replaces it.
  // Without them, remains of the previous mode could stay around the new contents.
  EXPECT_EQ(port.model.clears(), 3);
}

TEST(ColourDepthTest, ReadsColorTerm) {
  EXPECT_EQ(colourDepthFromEnvironment(nullptr), ColourDepth::Ansi16);
  EXPECT_EQ(colourDepthFromEnvironment(""), ColourDepth::Ansi16);
  EXPECT_EQ(colourDepthFromEnvironment("truecolor"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFromEnvironment("24bit"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFromEnvironment("yes"), ColourDepth::Ansi16);
  // The second argument, the terminal's name, counts only when the first doesn't settle the
  // matter: "truecolor" wins over a name ending in 256color. An unknown value such as "yes" falls
  // back to the 16 colours.
  EXPECT_EQ(colourDepthFromEnvironment(nullptr, "xterm-256color"), ColourDepth::Ansi256);
  EXPECT_EQ(colourDepthFromEnvironment("truecolor", "xterm-256color"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFromEnvironment(nullptr, "xterm"), ColourDepth::Ansi16);
}

}  // namespace
}  // namespace galo

#include "host/terminal/terminal_presenter.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/picture_scaling.h"
#include "host/terminal/terminal_model.h"
#include "platform/display/display.h"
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

int rgbOf(const Rgb& rgb) {
  return 0x1000000 | rgb.r << 16 | rgb.g << 8 | rgb.b;
}

TEST(TerminalPresenterTeletype, TextBeforeTheFirstClearIsWrittenAtTheCursor) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.printText("GALO \xC9\xCD\xBB", true);
  display.printText("line two", false);
  presenter.refresh(display);
  ASSERT_EQ(port.writes.size(), 1U);
  // Plain text, CP437 as UTF-8, line breaks as CR LF, no sequences at all.
  EXPECT_EQ(port.writes[0], "GALO \u2554\u2550\u2557\r\nline two");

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
  ModelPort port(100, 30);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.printText("before", true);
  display.clearScreen();
  display.locate(2, 3);
  display.printText("\xC9\xCD\xCD\xBB", false);
  display.locate(3, 3);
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
  EXPECT_EQ(port.model.printed(), 80 * 25);

  port.model.resetPrinted();
  const std::size_t writesBefore = port.writes.size();
  display.locate(10, 40);
  display.printText("AB", false);
  display.locate(1, 1);
  display.printText("J", false);
  presenter.refresh(display);
  EXPECT_EQ(port.writes.size(), writesBefore + 1);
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
  for (int16_t colour = 0; colour < 16; ++colour) {
    display.locate(i16(colour + 1), 1);
    display.setColor(colour, i16(colour % 8));
    display.printText("X", false);
  }
  display.locate(20, 1);
  display.setColor(20, 1);  // blinking red on blue
  display.printText("B", false);
  presenter.refresh(display);
  // PC: black blue green cyan red magenta brown grey; ANSI orders red
  // before blue.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int colour = 0; colour < 16; ++colour) {
    const testkit::ModelCell& cell = port.model.at(colour + 1, 1);
    EXPECT_EQ(cell.foreground, colour < 8 ? ansi[colour] : ansi[colour - 8] + 8) << colour;
    EXPECT_EQ(cell.background, ansi[colour % 8]) << colour;
    EXPECT_FALSE(cell.blink);
  }
  EXPECT_EQ(port.model.at(20, 1).foreground, 1);
  EXPECT_EQ(port.model.at(20, 1).background, 4);
  EXPECT_TRUE(port.model.at(20, 1).blink);
}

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
      EXPECT_EQ(port.model.trimmedRow(c.lastRow - c.expectedScrolls), std::string(69, ' ') + "end");
    }
    // Colours are the terminal's own again.
    EXPECT_TRUE(port.lastWrite().find("\x1b[0m") != std::string::npos);
    EXPECT_EQ(port.leaving, "");
  }
}

// The goodbye text and the verdict end with an empty line: the prompt
// belongs below it, where the emulated cursor stands, not on it.
TEST(TerminalPresenterGrid, FinishKeepsATrailingEmptyLine) {
  struct Case {
    int emptyLines;  // printed after the last text line
    int expectedCursorRow;
    int expectedScrolls;
  };
  for (const Case& c : {Case{0, 3, 0}, Case{1, 4, 0}, Case{2, 5, 0}}) {
    ModelPort port;
    TerminalPresenter presenter(port, ColourDepth::Ansi16);
    Display display;
    display.clearScreen();
    display.locate(1, 1, false);
    display.printText("Thanks for using GALO v1.3.0", true);
    display.printText("See you next test....", true);
    for (int i = 0; i < c.emptyLines; ++i) display.printText("", true);
    presenter.finish(display);
    EXPECT_EQ(port.model.cursorRow(), c.expectedCursorRow) << c.emptyLines;
    EXPECT_EQ(port.model.cursorColumn(), 1);
    EXPECT_EQ(port.model.scrolls(), c.expectedScrolls);
    EXPECT_EQ(port.model.trimmedRow(2), "See you next test....");
  }
  // At the bottom: the text window scrolled, the empty line is row 24 and
  // the prompt comes on the last row.
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  display.locate(24, 1, false);
  display.printText("verdict", true);
  display.printText("", true);  // the empty line on row 25; the text window scrolls
  presenter.finish(display);
  EXPECT_EQ(port.model.cursorRow(), 25);
  EXPECT_EQ(port.model.scrolls(), 0);
  EXPECT_EQ(port.model.trimmedRow(23), "verdict");
  EXPECT_EQ(port.model.trimmedRow(24), "");
}

TEST(TerminalPresenterGrid, ABackgroundColourCountsAsWritten) {
  ModelPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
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
  EXPECT_EQ(port.model.trimmedRow(1), notice.substr(0, 59));
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_EQ(port.model.trimmedRow(2), "");

  // The program goes on; the notice stays without being written again.
  display.printText(" more", false);
  presenter.refresh(display);
  EXPECT_EQ(port.model.printed(), static_cast<int>(notice.substr(0, 59).size()));

  port.resize(80, 25);
  ASSERT_TRUE(presenter.needsRefresh());
  presenter.refresh(display);
  EXPECT_FALSE(presenter.needsRefresh());
  EXPECT_EQ(port.model.trimmedRow(1), "Menu more");
  EXPECT_EQ(port.model.at(25, 80).background, 0);
}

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
  port.resize(80, 25);
  presenter.refresh(display);
  EXPECT_FALSE(port.model.cursorVisible());
}

// The colour a cell of a symbol picture shows where its symbol is all one
// colour: the background of a space, the foreground of a full block.
int solidColourAt(const testkit::TerminalModel& model, int row, int column) {
  const testkit::ModelCell& cell = model.at(row, column);
  if (cell.character == U' ') return cell.background;
  if (cell.character == U'\u2588') return cell.foreground;
  return -2;  // a symbol of two colours
}

TEST(TerminalPresenterPicture, GraphicsBecomeSymbolsInTheTerminalsColours) {
  ModelPort port(80, 25);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  // The left half red, the bottom quarter of the right half yellow.
  display.drawLine(0, 0, 319, 479, 4, kSolidPattern, LineKind::FilledBox);
  display.drawLine(320, 360, 639, 479, 14, kSolidPattern, LineKind::FilledBox);
  presenter.refresh(display);
  EXPECT_FALSE(port.model.cursorVisible());
  // 25 rows of cells twice as high as wide: 67 columns at 4:3.
  EXPECT_EQ(solidColourAt(port.model, 1, 1), 1);  // ANSI red
  EXPECT_EQ(solidColourAt(port.model, 12, 30), 1);
  EXPECT_EQ(solidColourAt(port.model, 1, 60), 0);    // black
  EXPECT_EQ(solidColourAt(port.model, 25, 60), 11);  // yellow: bright brown
  EXPECT_EQ(port.model.at(1, 68).character, U' ');   // nothing beyond the picture
  EXPECT_EQ(port.model.at(1, 68).background, -1);
  EXPECT_EQ(port.leaving, "\x1b[25;1H\r\n");

  // A screen that did not change is not drawn again; one that changed in
  // a few rows gets those rows alone.
  port.writes.clear();
  presenter.refresh(display);
  EXPECT_EQ(port.lastWrite(), "");
  display.drawLine(400, 0, 639, 30, 2, kSolidPattern, LineKind::FilledBox);
  port.writes.clear();
  presenter.refresh(display);
  EXPECT_EQ(solidColourAt(port.model, 1, 60), 2);  // green
  const std::string& bytes = port.lastWrite();
  EXPECT_NE(bytes.find("\x1b[1;1H"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[5;1H"), std::string::npos) << "an unchanged row was written";

  // Finishing in a graphics mode leaves the cursor below the picture.
  presenter.finish(display);
  EXPECT_EQ(port.model.cursorRow(), 25);
  EXPECT_EQ(port.model.scrolls(), 1);
}

// A terminal that says anything of its size and cells, and keeps the bytes
// (the terminal model knows no images).
class AnySizePort final : public TerminalPort {
 public:
  explicit AnySizePort(TerminalSize size) : size_(size) {}
  void write(std::string_view bytes) override { written += bytes; }
  TerminalSize size() override { return size_; }
  bool redrawRequested() const override { return false; }
  void clearRedrawRequest() override {}
  void setLeavingBytes(std::string_view) override {}
  std::string written;

 private:
  TerminalSize size_;
};

// A failure on a chart is a red strip in video memory, too small to read
// in a picture of symbols: its text is written over the picture's top row,
// and the picture comes back when the failure is cleared.
TEST(TerminalPresenterPicture, SixelIsTheFramebufferAtTheLargestWholeScaleThatFits) {
  struct Case {
    int columns, rows;
    ScreenMode mode;
    int width, height;
  };
  // Cells of 6 x 13 pixels, the last row left free.
  const Case cases[] = {
      {120, 40, ScreenMode::Gfx640x480x16, 640, 480},
      {216, 76, ScreenMode::Gfx640x480x16, 1280, 960},
      {120, 40, ScreenMode::Gfx320x200x256, 640, 480},
  };
  for (const Case& c : cases) {
    AnySizePort port({c.columns, c.rows});
    TerminalPresenter presenter(port, ColourDepth::Ansi256, PictureKind::Sixel, {6, 13});
    Display display;
    display.setScreenMode(c.mode);
    display.drawCircle(100, 100, 50, 12);
    presenter.refresh(display);
    SixelPicture sixel;
    const std::string image = sixel.draw(display, c.width, c.height);
    ASSERT_NE(port.written.find(image), std::string::npos) << c.columns << "x" << c.rows;
    EXPECT_NE(image.find("\"1;1;" + std::to_string(c.width) + ";" + std::to_string(c.height) + "#"),
              std::string::npos);
  }
}

// The picture waits for the terminal's answer: it is chosen when the
// first graphics screen is drawn, once. A cell that no font has, whether
// the window's size or the answer tells it, is not believed: the picture
// is then laid out on the usual cell, never at a size made of it.
TEST(TerminalPresenterPicture, ChosenAtTheFirstGraphicsScreenOnACellAFontCanHave) {
  struct Case {
    TerminalSize window;
    CellSize told;
    CellSize used;
  };
  const Case cases[] = {
      {{120, 40, 0, 0}, {6, 13}, {6, 13}},
      {{120, 40, 720, 520}, {9, 20}, {6, 13}},  // the window's own size first
      {{120, 40, 0, 0}, {0, 0}, {8, 16}},       // nothing told
      {{120, 40, 0, 0}, {1, 1}, {8, 16}},
      {{120, 40, 0, 0}, {99999, 99999}, {8, 16}},
      {{120, 40, 0, 0}, {-6, -13}, {8, 16}},
      {{120, 40, 120, 40}, {6, 13}, {6, 13}},      // a window of 1 x 1 cells
      {{120, 40, 65535, 65535}, {0, 0}, {8, 16}},  // and of 546 x 1638
      {{120, 40, 65535, 65535}, {99999, 1}, {8, 16}},
  };
  for (const Case& c : cases) {
    AnySizePort port(c.window);
    TerminalPresenter presenter(port, ColourDepth::Ansi256);
    int asked = 0;
    presenter.choosePictureLater([&] {
      ++asked;
      return TerminalPresenter::PictureChoice{PictureKind::Sixel, c.told};
    });
    Display display;
    display.clearScreen();
    presenter.refresh(display);
    EXPECT_EQ(asked, 0) << "asked for a text screen";
    display.setScreenMode(ScreenMode::Gfx640x480x16);
    display.drawCircle(100, 100, 50, 12);
    presenter.refresh(display);
    display.drawCircle(200, 100, 50, 10);
    presenter.refresh(display);
    EXPECT_EQ(asked, 1);
    const PictureLayout layout = pictureLayout(PictureKind::Sixel, {120, 40}, c.used, 640, 480);
    SixelPicture sixel;
    EXPECT_NE(port.written.find(sixel.draw(display, layout.width, layout.height)),
              std::string::npos)
        << c.told.width << "x" << c.told.height << " in " << c.window.pixelWidth << "x"
        << c.window.pixelHeight;
  }
}

TEST(TerminalPresenterPicture, AFailureNoteIsReadableTextOverThePicture) {
  ModelPort port(80, 25);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  display.drawLine(0, 0, 639, 479, 1, kSolidPattern, LineKind::FilledBox);  // all blue
  presenter.refresh(display);
  presenter.setNote("cannot write the report file FULL/R.TXT: No space left on device (ENOSPC)");
  display.setPixel(5, 400, 2);  // the chart changes as the strip is drawn
  presenter.refresh(display);
  const std::string text = " cannot write the report file FULL/R.TXT: No space left on device (";
  EXPECT_EQ(port.model.row(1).substr(0, 67), text.substr(0, 66) + " ")
      << "cut to the picture's width, one blank on either side";
  EXPECT_EQ(port.model.at(1, 2).foreground, 7 + 8);  // white
  EXPECT_EQ(port.model.at(1, 2).background, 1);      // on red
  EXPECT_EQ(solidColourAt(port.model, 12, 30), 4) << "the rest of the picture stays";

  // Later refreshes leave the note alone, also where the first row changes.
  display.drawLine(0, 0, 639, 8, 2, kSolidPattern, LineKind::FilledBox);
  presenter.refresh(display);
  EXPECT_EQ(port.model.at(1, 3).character, U'a');

  presenter.setNote("");
  display.setPixel(7, 400, 2);
  presenter.refresh(display);
  EXPECT_NE(port.model.at(1, 3).character, U'a') << "the picture is back";
}

TEST(TerminalPresenterPicture, ATrueColourTerminalGetsThePalettesExactColours) {
  ModelPort port(80, 25);
  TerminalPresenter presenter(port, ColourDepth::TrueColour);
  Display display;
  display.setScreenMode(ScreenMode::Gfx320x200x256);
  display.drawLine(0, 0, 159, 199, 40, kSolidPattern, LineKind::FilledBox);
  display.drawLine(160, 0, 319, 199, 100, kSolidPattern, LineKind::FilledBox);
  presenter.refresh(display);
  EXPECT_EQ(solidColourAt(port.model, 10, 5), rgbOf(defaultVgaPalette()[40]));
  EXPECT_EQ(solidColourAt(port.model, 10, 60), rgbOf(defaultVgaPalette()[100]));
}

TEST(TerminalPresenterPicture, A256ColourTerminalGetsTheCubeAndKeepsTheGridToTheAnsiColours) {
  ModelPort port(80, 25);
  TerminalPresenter presenter(port, ColourDepth::Ansi256);
  Display display;
  display.setScreenMode(ScreenMode::Gfx320x200x256);
  display.drawLine(0, 0, 319, 199, 40, kSolidPattern, LineKind::FilledBox);  // FF0000
  presenter.refresh(display);
  EXPECT_EQ(solidColourAt(port.model, 5, 5), 0x2000000 | 196);  // the cube's pure red
  display.setScreenMode(ScreenMode::TextMode);
  display.setColor(14, 1);
  display.printText("Y", false);
  presenter.refresh(display);
  EXPECT_EQ(port.model.at(1, 1).foreground, 3 + 8);
  EXPECT_EQ(port.model.at(1, 1).background, 4);
}

TEST(TerminalPresenterPicture, BusyRefreshesAreSpacedOutForPictures) {
  ModelPort port(80, 25);
  TerminalPresenter symbols(port, ColourDepth::Ansi16);
  // A picture that costs nothing to draw.
  symbols.setCostClock([] { return int64_t{0}; });
  Display display;
  display.clearScreen();
  symbols.refresh(display);
  EXPECT_EQ(symbols.busyRefreshIntervalNanoseconds(), 1'000'000'000 / 60);
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  symbols.refresh(display);
  EXPECT_EQ(symbols.busyRefreshIntervalNanoseconds(), 100'000'000);

  // A picture so large that ten a second would be too many bytes.
  ModelPort big(400, 150);
  TerminalPresenter large(big, ColourDepth::TrueColour);
  large.setCostClock([] { return int64_t{0}; });
  for (int x = 0; x < 640; x += 2) display.drawLine(i16(x), 0, i16(x), 479, i16(x % 16));
  large.refresh(display);
  const std::size_t bytes = big.lastWrite().size();
  ASSERT_GT(bytes, 25'000U);
  EXPECT_GE(large.busyRefreshIntervalNanoseconds(),
            static_cast<int64_t>(static_cast<double>(bytes) * 1e9 / 250'000) - 1'000'000);
}

TEST(TerminalPresenterPicture, ACostlyPictureTakesAtMostASmallShareOfATimedTest) {
  struct Case {
    int64_t cost;  // what making and writing one picture takes
    int64_t interval;
  };
  const Case cases[] = {
      {1'000'000, 100'000'000},         // cheap: the symbols' own pace
      {10'000'000, 500'000'000},        // 10 ms: one part in fifty
      {400'000'000, 5'000'000'000},     // slow: still a picture every 5 s
      {20'000'000'000, 5'000'000'000},  // a terminal that held the write up
  };
  for (const Case& c : cases) {
    ModelPort port(80, 25);
    TerminalPresenter presenter(port, ColourDepth::Ansi16);
    int64_t now = 0;
    // The clock moves on by the cost while a refresh runs.
    bool inside = false;
    presenter.setCostClock([&] {
      inside = !inside;
      if (!inside) now += c.cost;
      return now;
    });
    Display display;
    display.setScreenMode(ScreenMode::Gfx640x480x16);
    presenter.refresh(display);
    EXPECT_EQ(presenter.busyRefreshIntervalNanoseconds(), c.interval) << c.cost;
    // A refresh with nothing new to draw costs little and changes nothing.
    presenter.refresh(display);
    EXPECT_EQ(presenter.busyRefreshIntervalNanoseconds(), c.interval) << c.cost;
  }
}

// Cell sizes from the probe or from the window's size that are no cell at
// all, or absurd: every kind of picture is drawn, within the largest
// picture's bytes.
TEST(TerminalPresenterPicture, AnyCellSizeTheTerminalTellsGivesABoundedPicture) {
  struct Case {
    TerminalSize terminal;  // with the text area in pixels, when told
    CellSize probed;
  };
  const Case cases[] = {
      {{100, 40}, {0, 0}},
      {{100, 40}, {1, 1}},
      {{100, 40}, {99999, 99999}},
      {{100, 40}, {-6, -13}},
      {{100, 40, 99999, 99999}, {6, 13}},    // cells of about 1000 x 2500
      {{100, 40, 65535, 65535}, {0, 0}},     // the most a window size can say
      {{100, 40, 100, 40}, {99999, 99999}},  // cells of one pixel
      {{65535, 65535}, {99999, 99999}},
  };
  const PictureKind kinds[] = {PictureKind::Sixel, PictureKind::Kitty, PictureKind::Iterm,
                               PictureKind::Symbols};
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  display.drawCircle(320, 240, 200, 12);
  for (const PictureKind kind : kinds) {
    for (const Case& c : cases) {
      if (kind == PictureKind::Symbols && c.terminal.columns > 1000) continue;
      AnySizePort port(c.terminal);
      TerminalPresenter presenter(port, ColourDepth::TrueColour, kind, c.probed);
      presenter.refresh(display);
      const std::string what =
          std::to_string(static_cast<int>(kind)) + " " + std::to_string(c.terminal.pixelWidth) +
          "x" + std::to_string(c.terminal.pixelHeight) + " px, cells " +
          std::to_string(c.probed.width) + "x" + std::to_string(c.probed.height);
      EXPECT_GT(port.written.size(), 100U) << what << ": no picture";
      // A 4096-pixel picture of a circle is far below a byte a pixel, but
      // for iTerm2's, which Chafa sends as raw pixels in base64.
      const std::size_t perPixel = kind == PictureKind::Iterm ? 6 : 1;
      EXPECT_LT(port.written.size(),
                perPixel * std::size_t{kLargestPictureSide} * kLargestPictureSide)
          << what;
      if (kind == PictureKind::Sixel) {
        const std::size_t raster = port.written.find("\"1;1;");
        ASSERT_NE(raster, std::string::npos) << what;
        const int width = std::stoi(port.written.substr(raster + 5));
        const int height = std::stoi(port.written.substr(port.written.find(';', raster + 5) + 1));
        EXPECT_LE(width, kLargestPictureSide) << what;
        EXPECT_LE(height, kLargestPictureSide) << what;
      }
    }
  }
}

// The byte budget holds over every picture written: one shown at once (a
// new mode, a screen outside a test) delays the next during a test by its
// bytes too, and time without pictures is not saved up for a burst.
TEST(TerminalPresenterPicture, EveryPictureWrittenCountsAgainstTheByteBudget) {
  AnySizePort port({120, 40});
  TerminalPresenter presenter(port, ColourDepth::Ansi256, PictureKind::Sixel, {6, 13});
  int64_t now = 0;
  presenter.setCostClock([&] { return now; });
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  const auto draw = [&](int64_t at, int16_t colour) {
    now = at;
    for (int x = 0; x < 640; x += 2)
      display.drawLine(i16(x), 0, i16(x), 479, i16((x + colour) % 16));
    const std::size_t before = port.written.size();
    presenter.refresh(display);
    return static_cast<double>(port.written.size() - before);
  };
  const auto paid = [](double bytes) { return static_cast<int64_t>(bytes * 1e9 / 250'000); };
  const double first = draw(0, 1);
  ASSERT_GT(first, 250'000.0 / 4) << "a picture too small to be held by its bytes";
  const double second = draw(100'000'000, 2);
  EXPECT_NEAR(static_cast<double>(presenter.busyRefreshIntervalNanoseconds()),
              static_cast<double>(paid(first + second) - 100'000'000), 2e6);
  // Long after: only the last picture is still to pay for.
  const double third = draw(60'000'000'000, 3);
  EXPECT_NEAR(static_cast<double>(presenter.busyRefreshIntervalNanoseconds()),
              static_cast<double>(std::max<int64_t>(paid(third), 250'000'000)), 2e6);
}

// The terminal's own pace for redrawing everything after a resize: the
// busy pace of a picture, and at least a tenth of a second for the grid.
TEST(TerminalPresenterPicture, AResizeStormIsRedrawnAtTheBusyPace) {
  ModelPort port(80, 25);
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  presenter.setCostClock([] { return int64_t{0}; });
  Display display;
  display.clearScreen();
  presenter.refresh(display);
  EXPECT_EQ(presenter.redrawIntervalNanoseconds(), 100'000'000);
  AnySizePort big({400, 120});
  TerminalPresenter sixel(big, ColourDepth::Ansi256, PictureKind::Sixel, {6, 13});
  sixel.setCostClock([] { return int64_t{0}; });
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  for (int x = 0; x < 640; x += 2) display.drawLine(i16(x), 0, i16(x), 479, i16(x % 16));
  sixel.refresh(display);
  EXPECT_GT(sixel.redrawIntervalNanoseconds(), 250'000'000);
  EXPECT_EQ(sixel.redrawIntervalNanoseconds(), sixel.busyRefreshIntervalNanoseconds());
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
  EXPECT_FALSE(port.model.cursorVisible());
  display.setScreenMode(ScreenMode::TextMode);
  display.printText("back", false);
  presenter.refresh(display);
  EXPECT_EQ(port.model.trimmedRow(1), "back");
  EXPECT_EQ(port.model.at(1, 70).character, U' ');
  EXPECT_EQ(port.model.at(1, 70).background, 0);
  EXPECT_EQ(port.model.clears(), 3);
}

TEST(ColourDepthTest, ReadsColorTerm) {
  EXPECT_EQ(colourDepthFromEnvironment(nullptr), ColourDepth::Ansi16);
  EXPECT_EQ(colourDepthFromEnvironment(""), ColourDepth::Ansi16);
  EXPECT_EQ(colourDepthFromEnvironment("truecolor"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFromEnvironment("24bit"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFromEnvironment("yes"), ColourDepth::Ansi16);
  EXPECT_EQ(colourDepthFromEnvironment(nullptr, "xterm-256color"), ColourDepth::Ansi256);
  EXPECT_EQ(colourDepthFromEnvironment("truecolor", "xterm-256color"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFromEnvironment(nullptr, "xterm"), ColourDepth::Ansi16);
}

}  // namespace
}  // namespace galo

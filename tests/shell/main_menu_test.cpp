// The main menu and the about window as they land on the text screen, and
// the way the menu loop moves between its stages.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/platform_failure.h"
#include "platform/presenter.h"
#include "support/scripted_key_source.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::screenRow;
using testkit::TestMachine;
using Picture = std::vector<std::string>;

// Rows count from 1 on the screen but from 0 in the picture, so screen row 22 is element 21.
Picture screenOf(const Display& display) {
  Picture rows;
  for (int row = 1; row <= Display::kTextModeRows; ++row) rows.push_back(screenRow(display, row));
  return rows;
}

// Columns left..right of one row, as UTF-8.
std::string cutOut(const Display& display, int row, int left, int right) {
  // The columns are gathered as code page 437 bytes, one per cell, and converted only at the end.
  // Cutting the UTF-8 text instead would go wrong, since there a box character takes three bytes.
  std::string codes;
  for (int column = left; column <= right; ++column) {
    codes.push_back(static_cast<char>(display.cell(row, column).code));
  }
  return cp437ToUtf8(codes);
}

// A picture as one text, so that a failure shows the rows that differ.
std::string joined(const Picture& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// A text-mode attribute byte: the foreground in the low four bits, the background in the three
// bits from bit 4, and bit 7 left clear. attr(15, 4) is 0x4F and attr(14, 1) is 0x1E.
constexpr uint8_t attr(int fg, int bg) {
  return static_cast<uint8_t>((bg & 7) << 4 | (fg & 15));
}

// Whether a frame shows the first box of the opening animation: its
// top-right corner at column 29 of row 8, where the menu has a plain border.
class AnimationWatcher final : public Presenter {
 public:
  void refresh(const Display& display) override {
    if (display.cell(8, 29).code == 0xBB) ++framesWithTheFirstBox;
  }
  void finish(const Display&) override {}
  // Counts frames, not boxes, and is not reset. The tests therefore compare two readings: equal
  // readings mean no animation was seen between them.
  int framesWithTheFirstBox = 0;
};

// Runs the main menu with the keys typed in order, the way a person would,
// and keeps the screen as it was before each key. The last key must end
// the program.
struct MenuRun {
  // The whole run happens inside the constructor. Once it returns, the saved screens, the final
  // display and the status are ready to be examined.
  MenuRun(const Edition& edition, std::vector<std::string> keys,
          std::function<void(Display&, std::size_t)> beforeKey = nullptr)
      : machine(edition) {
    for (const std::string& key : keys) script.add(key);
    // Before key number i, the screen, its cells and the animation count are stored at index i.
    // The three vectors grow together, so one index fits them all.
    script.setBeforeEachKey([this, beforeKey](const std::string&) {
      Display& d = machine.pc.display;
      screens.push_back(screenOf(d));
      cells.emplace_back(d.cells().begin(), d.cells().end());
      animatedBefore.push_back(watcher.framesWithTheFirstBox);
      // Called after the screen has been saved, so whatever it draws is missing from this picture
      // and can show up in the next one at the earliest. The index passed is that of the key about
      // to be typed.
      if (beforeKey) beforeKey(d, screens.size() - 1);
    });
    machine.pc.keyboard.addSource(script);
    // The watcher must be in place before the menu starts, or the opening animation would go
    // uncounted.
    machine.pc.setPresenter(&watcher);
    try {
      // Leaving the program arrives here as an exception that carries the exit status. If mainMenu
      // simply returned, status would keep its -1 and the checks for 0 would fail.
      mainMenu(machine.session);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
  }
  uint8_t attribute(std::size_t screen, int row, int column) const {
    // Rows and columns count from 1 and a row has 80 cells: row 11, column 23 is cell 10 * 80 + 22
    // = 822.
    return cells[screen][static_cast<std::size_t>((row - 1) * 80 + column - 1)].attribute;
  }
  TestMachine machine;
  ScriptedKeySource script;
  AnimationWatcher watcher;
  std::vector<Picture> screens;              // before each key
  std::vector<std::vector<TextCell>> cells;  // before each key
  std::vector<int> animatedBefore;           // animation frames seen before each key
  int status = -1;
};

const std::string kEsc = "\x1b";
const std::string kEnter = "\r";
const std::string kDown = extendedKey(ScanCode::Down);

// Characters only; the colours are checked apart. The box spans columns 22-53 of rows 8-16, its
// shadow columns 54-55 and row 17. Row 13 is the third item, which is blank but can still be
// selected.
const Picture kEnglishMenu = {
    " GALO - v1.3.0                                 A benchmark by GALO Developers.  ",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░╔══════════════════════════════╗░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║          Main menu           ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░╟──────────────────────────────╢▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║        Make all test         ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║          CPU only            ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║                              ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║       Info about GALO        ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║         Exit to DOS          ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════╝▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "                                                                                ",
};

// The same geometry as the English screen with other words. An accented letter fills one column
// but two bytes, so these strings differ in byte length while being equally wide on the screen.
const Picture kSpanishMenu = {
    " GALO - v1.3.0                                 Un benchmark de GALO Developers  ",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░╔══════════════════════════════╗░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║        Menú principal        ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░╟──────────────────────────────╢▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║        Test completo         ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║     Test solo de la CPU      ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║                              ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║        Acerca de GALO        ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░║         Salir al DOS         ║▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════╝▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "                                                                                ",
};

// Columns 17-63, rows 7-19: the window and its shadow.
const Picture kEnglishAbout = {
    "╔═ Info About GALO ═════════════════════════╗░░",
    "║                                           ║░░",
    "║      GALO - Galopmeter                    ║░░",
    "║      Copyright (c) GALO Developers.       ║░░",
    "║      All rights reserved.                 ║░░",
    "║                                           ║░░",
    "║      Code and idea..GALO Developers       ║░░",
    "║      Testing.........GALO Test Team       ║░░",
    "║                                           ║░░",
    "║        Press any key to continue          ║░░",
    "║                                           ║░░",
    "╚═══════════════════════════════════════════╝░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
};

// Same place and size as the English window. The highlighted prompt covers columns 23-54 here, one
// blank on either side of the words, while the English one covers 26-51.
const Picture kSpanishAbout = {
    "╔═ Información Acerca de GALO ══════════════╗░░",
    "║                                           ║░░",
    "║      GALO - Galopmeter                    ║░░",
    "║      Copyright (c) GALO Developers.       ║░░",
    "║      Reservados todos los derechos        ║░░",
    "║                                           ║░░",
    "║      Código e idea..GALO Developers       ║░░",
    "║      Pruebas.........GALO Test Team       ║░░",
    "║                                           ║░░",
    "║      Pulse una tecla para continuar       ║░░",
    "║                                           ║░░",
    "╚═══════════════════════════════════════════╝░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
};

// Holds only for a menu with its first item selected, as it is right after being drawn: row 11
// must have the highlight and row 12 must not.
void expectMenuColours(const MenuRun& run, std::size_t screen) {
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(run.attribute(screen, 1, column), attr(15, 1)) << "title bar, column " << column;
    // The backdrop was cleared in blue on black: row 25 shows black.
    EXPECT_EQ(run.attribute(screen, 25, column) & 0x70, 0) << "row 25, column " << column;
  }
  // Samples of the backdrop, which fills rows 2-24: its first cell, its last cell and one below
  // the menu.
  EXPECT_EQ(run.attribute(screen, 2, 1), attr(7, 4));
  EXPECT_EQ(run.attribute(screen, 24, 80), attr(7, 4));
  EXPECT_EQ(run.attribute(screen, 20, 40), attr(7, 4));
  EXPECT_EQ(run.attribute(screen, 8, 22), attr(7, 1));
  EXPECT_EQ(run.attribute(screen, 9, 30), attr(14, 1));
  // The highlight runs over the full inner width, 30 cells, not just under the letters.
  for (int column = 23; column <= 52; ++column) {
    EXPECT_EQ(run.attribute(screen, 11, column), attr(15, 4)) << "highlight, column " << column;
    EXPECT_EQ(run.attribute(screen, 12, column), attr(15, 1)) << "item 2, column " << column;
  }
  // The shadow starts one row below the top border and, in the loop further down, two columns in
  // from the left edge, which makes the box seem to float above the backdrop.
  for (int row = 9; row <= 16; ++row) {
    EXPECT_EQ(run.attribute(screen, row, 54), attr(8, 0)) << "right shadow, row " << row;
    EXPECT_EQ(run.attribute(screen, row, 55), attr(8, 0)) << "right shadow, row " << row;
  }
  for (int column = 24; column <= 55; ++column) {
    EXPECT_EQ(run.attribute(screen, 17, column), attr(8, 0)) << "bottom shadow, column " << column;
  }
}

// The window is the same in both editions except for the width of its prompt, so only the prompt's
// first and last columns are passed in.
void expectAboutColours(const MenuRun& run, std::size_t screen, int promptLeft, int promptRight) {
  EXPECT_EQ(run.attribute(screen, 7, 17), attr(7, 1));
  EXPECT_EQ(run.attribute(screen, 7, 18), attr(7, 1));
  EXPECT_EQ(run.attribute(screen, 7, 19), attr(14, 1));  // the title
  EXPECT_EQ(run.attribute(screen, 9, 24), attr(15, 1));  // the product's name
  // Row 12 is left out because it is the empty line between the rights and the credits.
  for (int row : {10, 11, 13, 14}) EXPECT_EQ(run.attribute(screen, row, 24), attr(7, 1)) << row;
  for (int column = promptLeft; column <= promptRight; ++column) {
    EXPECT_EQ(run.attribute(screen, 16, column), attr(1, 7)) << "prompt, column " << column;
  }
  // The cells on both sides of the prompt must keep the window's colours; this catches a highlight
  // that is one column too wide, which the loop above would let through.
  EXPECT_EQ(run.attribute(screen, 16, promptLeft - 1), attr(7, 1));
  EXPECT_EQ(run.attribute(screen, 16, promptRight + 1), attr(7, 1));
  // In the pictures the shadow of this window holds the same light shade character as the
  // backdrop, so these colour checks are what tells the two apart.
  for (int row = 8; row <= 18; ++row) {
    EXPECT_EQ(run.attribute(screen, row, 62), attr(8, 0)) << "right shadow, row " << row;
    EXPECT_EQ(run.attribute(screen, row, 63), attr(8, 0)) << "right shadow, row " << row;
  }
  EXPECT_EQ(run.attribute(screen, 7, 62), attr(7, 4));  // no shadow beside the top border
  for (int column = 19; column <= 63; ++column) {
    EXPECT_EQ(run.attribute(screen, 19, column), attr(8, 0)) << "bottom shadow, column " << column;
  }
  // The bottom shadow begins at column 19, two columns in from the window's left edge at 17;
  // column 18 is still backdrop.
  EXPECT_EQ(run.attribute(screen, 19, 18), attr(7, 4));
}

// What differs between the editions. The pictures are held by pointer to the constants above, and
// the edition is a function that is called only when the test runs.
struct EditionCase {
  const char* name;
  const Edition& (*edition)();
  const Picture* menu;
  const Picture* about;
  int promptLeft;
  int promptRight;
  const char* goodbye;
};

class MainMenuScreens : public ::testing::TestWithParam<EditionCase> {};

// Down three times and Enter opens the about window; a key returns to the
// menu, drawn again over a fresh backdrop without the animation; Esc says
// goodbye on a screen cleared to light grey on black.
TEST_P(MainMenuScreens, MenuAboutWindowAndGoodbye) {
  const EditionCase& c = GetParam();
  // Six keys give six saved screens: 0 is the first menu, 1 to 3 follow the three Downs, 4 is the
  // about window opened by Enter, and 5 is the menu after "x" has closed it.
  MenuRun run(c.edition(), {kDown, kDown, kDown, kEnter, "x", kEsc},
              [](Display& d, std::size_t screen) {
                // A mark on the backdrop while the about window is shown: the
                // backdrop stage that follows must paint over it.
                if (screen == 4) {
                  d.locate(22, 3);
                  d.printText("mark", false);
                }
              });
  // An assertion rather than an expectation, since the lines below index up to screen 5 and would
  // read past the end after a shorter run.
  ASSERT_EQ(run.screens.size(), 6u);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(joined(run.screens[0]), joined(*c.menu));
  expectMenuColours(run, 0);
  // Shows that the watcher does see the animation. Without this, the later checks for an unchanged
  // count would also pass with a watcher that never counted.
  EXPECT_GT(run.animatedBefore[0], 0);

  // The about window: columns 17-63 of rows 7-19.
  Picture about;
  // Rebuilt from the saved cells, because cutOut reads the live display, which by now shows the
  // goodbye.
  for (int row = 7; row <= 19; ++row) {
    std::string codes;
    for (int column = 17; column <= 63; ++column) {
      codes.push_back(static_cast<char>(
          run.cells[4][static_cast<std::size_t>((row - 1) * 80 + column - 1)].code));
    }
    about.push_back(cp437ToUtf8(codes));
  }
  EXPECT_EQ(joined(about), joined(*c.about));
  expectAboutColours(run, 4, c.promptLeft, c.promptRight);
  EXPECT_EQ(run.screens[4][0], (*c.menu)[0]);

  // Back from the about window: the whole menu screen again, the mark
  // gone, no second animation.
  EXPECT_EQ(joined(run.screens[5]), joined(*c.menu));
  expectMenuColours(run, 5);
  EXPECT_EQ(run.animatedBefore[5], run.animatedBefore[0]);

  // No key follows the goodbye, so it is in none of the saved screens; it has to be read from the
  // display as the program left it.
  const Display& d = run.machine.pc.display;
  // Cutting by bytes works here because both goodbye texts are plain ASCII, one byte per column.
  EXPECT_EQ(screenRow(d, 1).substr(0, std::string(c.goodbye).size()), c.goodbye);
  EXPECT_EQ(d.cell(1, 1).attribute, attr(7, 0));
  EXPECT_EQ(d.cell(20, 40).attribute, attr(7, 0));
  EXPECT_EQ(d.cell(20, 40).code, ' ');
  // Nothing was animated after the last key either, on the way out.
  EXPECT_EQ(run.animatedBefore[5], run.watcher.framesWithTheFirstBox);
}

// The prompt columns agree with the text lengths: 26-51 is 26 cells and 23-54 is 32. The case
// names become part of the test names, so they must stay plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Editions, MainMenuScreens,
    ::testing::Values(EditionCase{"English", englishEdition, &kEnglishMenu, &kEnglishAbout, 26, 51,
                                  "Thanks for using GALO v1.3.0"},
                      EditionCase{"Spanish", spanishEdition, &kSpanishMenu, &kSpanishAbout, 23, 54,
                                  "Gracias Por usar GALO v1.3.0"}),
    [](const ::testing::TestParamInfo<EditionCase>& caseInfo) { return caseInfo.param.name; });

// The blank item redraws only the menu: a mark on the backdrop stays, the
// highlight is back on item 1 and there is no animation.
TEST(MainMenu, TheBlankItemRedrawsOnlyTheMenu) {
  // Two Downs reach the blank third item. The mark is drawn just before Enter, at screen 2, so
  // screen 3 tells whether the backdrop was painted again.
  MenuRun run(englishEdition(), {kDown, kDown, kEnter, kEsc}, [](Display& d, std::size_t screen) {
    if (screen == 2) {
      d.locate(22, 3);
      d.printText("mark", false);
    }
  });
  ASSERT_EQ(run.screens.size(), 4u);
  EXPECT_EQ(run.attribute(2, 13, 23), attr(15, 4));  // the blank item highlighted
  Picture expected = kEnglishMenu;
  // Element 21 is row 22, a full row of shade characters of three bytes each. Two columns (6
  // bytes) are kept, "mark" takes columns 3-6, and the rest resumes after six columns (18 bytes),
  // so the row stays 80 columns wide.
  expected[21] = expected[21].substr(0, 2 * 3) + "mark" + expected[21].substr(6 * 3);
  EXPECT_EQ(joined(run.screens[3]), joined(expected));
  expectMenuColours(run, 3);
  // The highlight must also have left the blank item, or two items would look selected.
  EXPECT_EQ(run.attribute(3, 13, 23), attr(15, 1));
  EXPECT_EQ(run.animatedBefore[3], run.animatedBefore[0]);
}

// Menu item 1 and 2 lead to the test chart and the CPU chart, after which
// the text mode is set again and the menu drawn without the animation.
TEST(MainMenu, AfterATestTheTextModeIsSetAgain) {
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{kEnter, kEsc, kEsc},
        std::vector<std::string>{kDown, kEnter, kEsc, kEsc}}) {  // Esc leaves the chart first
    // The mark goes onto the first menu, before the test is chosen. If it were still there at the
    // end, the screen would not have been drawn afresh.
    MenuRun run(englishEdition(), keys, [](Display& d, std::size_t screen) {
      if (screen == 0) {
        d.locate(22, 3);
        d.printText("mark", false);
      }
    });
    ASSERT_GE(run.screens.size(), 2u);
    // The last saved screen is the one before the final Esc, hence the menu after the chart.
    // Counting from the end serves both key lists, though one is a key longer.
    const std::size_t back = run.screens.size() - 1;
    EXPECT_EQ(joined(run.screens[back]), joined(kEnglishMenu));
    expectMenuColours(run, back);
    EXPECT_EQ(run.animatedBefore[back], run.animatedBefore[0]);
  }
}

// Four Downs lead from the first item to the fifth, the blank third one counting as a step. Both
// ways out must give status 0 and the same two lines.
TEST(MainMenu, EscAndTheExitItemBothSayGoodbye) {
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{kEsc},
        std::vector<std::string>{kDown, kDown, kDown, kDown, kEnter}}) {
    MenuRun run(englishEdition(), keys);
    EXPECT_EQ(run.status, 0);
    const Display& d = run.machine.pc.display;
    // The column ranges are exactly as long as the expected texts, 28 and 21, so what follows them
    // on the row is not compared.
    EXPECT_EQ(cutOut(d, 1, 1, 28), "Thanks for using GALO v1.3.0");
    EXPECT_EQ(cutOut(d, 2, 1, 21), "See you next test....");
    EXPECT_EQ(d.cell(1, 1).attribute, attr(7, 0));
  }
}

}  // namespace
}  // namespace galo

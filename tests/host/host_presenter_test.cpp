/*
 * Checks which of a terminal and a window shows each screen, how the picture moves between them as
 * the mode changes, and what is said when the window fails. The presenter under test gets pointers
 * to a real terminal presenter, which writes into a model that can be read back, and to a fake
 * window that counts its calls; either pointer may be null. A test draws on a display, hands it to
 * the presenter and then reads the model and the counts. The last tests check when the machine
 * asks for a refresh, and the arithmetic that places a picture in a window.
 */
#include "host/host_presenter.h"

#include <gtest/gtest.h>

#include "host/terminal/terminal_model.h"
#include "host/terminal/terminal_presenter.h"
#include "host/window/window_layout.h"
#include "platform/display/display.h"
#include "platform/machine.h"
#include "platform/platform_failure.h"
#include "support/recording_printer.h"
#include "support/virtual_clock.h"

namespace galo {
namespace {

using testkit::ModelPort;

// Opens or refuses as the constructor is told and draws nothing. A refresh sets `shown` and a hide
// clears it, while finishing leaves it as it was.
class FakeWindow final : public WindowScreen {
 public:
  explicit FakeWindow(bool canOpen) : canOpen_(canOpen) {}
  bool available() override {
    // Counted even when the answer is no, so a test can tell a window that was refused from one
    // that was not asked for.
    ++asked;
    return canOpen_;
  }
  void refresh(const Display&) override {
    ++refreshes;
    shown = true;
  }
  void finish(const Display&) override { ++finishes; }
  void hide() override {
    ++hides;
    shown = false;
  }
  int asked = 0;
  int refreshes = 0;
  int finishes = 0;
  int hides = 0;
  bool shown = false;

 private:
  bool canOpen_;
};

// Each case builds its own window, terminal and presenter, so a choice made for one cannot carry
// over to the next.
TEST(HostPresenterTest, ChoosesWhereEachModeIsShown) {
  struct Case {
    ScreenMode mode;
    bool owned;  // the program has cleared the screen or set a mode
    bool stdoutIsTerminal;
    bool displayNamed;
    bool windowOpens;
    ShownIn expected;
  };
  const ScreenMode text = ScreenMode::TextMode;
  const ScreenMode gfx = ScreenMode::Gfx640x480x16;
  const Case cases[] = {
      {text, true, true, true, true, ShownIn::Terminal},
      {text, true, false, true, true, ShownIn::Window},
      {text, true, false, true, false, ShownIn::Nowhere},
      {text, true, false, false, false, ShownIn::Nowhere},
      // Text before the first clear goes to stdout, never into a window.
      {text, false, false, true, true, ShownIn::Nowhere},
      {gfx, true, true, true, true, ShownIn::Window},
      {gfx, true, true, true, false, ShownIn::Terminal},
      {gfx, true, true, false, false, ShownIn::Terminal},
      {gfx, true, false, true, true, ShownIn::Window},
      {gfx, true, false, false, false, ShownIn::Nowhere},
  };
  for (const Case& c : cases) {
    ModelPort port;
    TerminalPresenter terminal(port, ColourDepth::Ansi16);
    FakeWindow window(c.windowOpens);
    // A missing terminal or display is passed as null, and in one case both are, so the presenter
    // has to cope without either.
    HostPresenter presenter(c.stdoutIsTerminal ? &terminal : nullptr,
                            c.displayNamed ? &window : nullptr);
    Display display;
    // Setting a mode, even the text mode, makes the program own the screen. The unowned case
    // therefore leaves the display as constructed, and its `mode` is not applied.
    if (c.owned) display.setScreenMode(c.mode);
    EXPECT_EQ(presenter.choose(display), c.expected)
        << static_cast<int>(c.mode) << c.owned << c.stdoutIsTerminal << c.displayNamed
        << c.windowOpens;
  }
}

TEST(HostPresenterTest, TheWindowHidesWhenTheTextModeReturnsToTheTerminal) {
  ModelPort port;
  TerminalPresenter terminal(port, ColourDepth::Ansi16);
  FakeWindow window(true);
  HostPresenter presenter(&terminal, &window);
  Display display;
  // Takes ownership of the screen; without it the text would be bound for stdout and the presenter
  // would show it nowhere.
  display.clearScreen();
  display.printText("menu", false);
  presenter.refresh(display);
  EXPECT_EQ(window.asked, 0);  // no window is started for the text mode
  EXPECT_EQ(port.model.trimmedRow(1), "menu");

  display.setScreenMode(ScreenMode::Gfx320x200x256);
  presenter.refresh(display);
  EXPECT_EQ(window.refreshes, 1);
  EXPECT_TRUE(window.shown);
  // The terminal keeps the menu while the window shows the graphics.
  EXPECT_EQ(port.model.trimmedRow(1), "menu");

  // The mode change also empties the text screen, which is why row 1 reads just "back" below and
  // not a mix with "menu".
  display.setScreenMode(ScreenMode::TextMode);
  display.printText("back", false);
  presenter.refresh(display);
  EXPECT_EQ(window.hides, 1);
  EXPECT_FALSE(window.shown);
  EXPECT_EQ(port.model.trimmedRow(1), "back");

  presenter.finish(display);
  // The window is finished too, although it is hidden and the last screen was in the terminal.
  EXPECT_EQ(window.finishes, 1);
  EXPECT_TRUE(port.model.cursorVisible());
  // The text ends on row 1, so the cursor is left on the row below it.
  EXPECT_EQ(port.model.cursorRow(), 2);
}

// Here the run ends while the window has the picture, so finishing must still put the terminal in
// order from the text it showed earlier.
TEST(HostPresenterTest, EndingInTheWindowLeavesTheTerminalBelowItsLastScreen) {
  ModelPort port;
  TerminalPresenter terminal(port, ColourDepth::Ansi16);
  FakeWindow window(true);
  HostPresenter presenter(&terminal, &window);
  Display display;
  display.clearScreen();
  display.locate(4, 1, false);
  display.printText("row four", false);
  presenter.refresh(display);
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  presenter.refresh(display);
  presenter.finish(display);
  // Nothing of the graphics is drawn in the terminal; its text stays.
  EXPECT_EQ(port.model.trimmedRow(4), "row four");
  // One below the text on row 4, not below anything in the graphics screen.
  EXPECT_EQ(port.model.cursorRow(), 5);
  EXPECT_TRUE(port.model.cursorVisible());
}

// A display that takes the connection but cannot give the window what it
// needs (a screen of 256 colours), or that never answers.
class FailingWindow final : public WindowScreen {
 public:
  // An empty `trouble` gives a window that is available but throws at its first refresh; any other
  // text makes it unavailable, with that text as the reason.
  explicit FailingWindow(std::string trouble = {}) : trouble_(std::move(trouble)) {}
  bool available() override { return trouble_.empty(); }
  std::string trouble() const override { return trouble_; }
  void refresh(const Display&) override {
    // Counted before the throw, so this is the number of attempts, not of successes.
    ++refreshes;
    throw PlatformFailure("cannot draw in the window: Unknown window pixel format");
  }
  void finish(const Display&) override { ++finishes; }
  void hide() override {}
  int refreshes = 0;
  int finishes = 0;

 private:
  std::string trouble_;
};

TEST(HostPresenterTest, AWindowThatCannotBeDrawnGivesTheScreenToTheTerminal) {
  ModelPort port;
  TerminalPresenter terminal(port, ColourDepth::Ansi16);
  FailingWindow window;
  HostPresenter presenter(&terminal, &window);
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  // The new screen is of one colour, so a fill from the corner reaches all of it.
  display.floodFill(1, 1, 4);  // a red screen
  presenter.refresh(display);
  EXPECT_EQ(presenter.choose(display), ShownIn::Terminal);
  EXPECT_EQ(window.finishes, 1) << "the window's SDL is given back";
  // The graphics are in the terminal now, as a picture.
  int redCells = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const testkit::ModelCell& cell = port.model.at(row, column);
      // Red is 4 in the display's colours but 1 in the terminal's ANSI order. A picture cell may
      // carry it as foreground or background, so either counts.
      if (cell.background == 1 || cell.foreground == 1) ++redCells;
    }
  }
  // Ten full rows' worth, 800 of the 2000 cells, which leaves room for a picture that does not
  // cover the whole terminal.
  EXPECT_GT(redCells, 80 * 10);
  // Tried once only; the warning waits for the terminal to be given back.
  display.setPixel(1, 1, 2);
  // The pixel just set gives this refresh something new to draw, so the count staying at 1 shows
  // that the window was given up, not that there was nothing to do.
  presenter.refresh(display);
  EXPECT_EQ(window.refreshes, 1);
  EXPECT_EQ(presenter.warningForExit(),
            "no window (cannot draw in the window: Unknown window pixel format); the screen is "
            "shown in the terminal instead");
}

TEST(HostPresenterTest, WithoutATerminalAFailedWindowIsSaidAtOnceAndTheRunGoesOn) {
  struct Case {
    const char* trouble;  // empty: the window opens, then cannot be drawn
    const char* said;
  };
  const Case cases[] = {
      {"",
       "galo: no window (cannot draw in the window: Unknown window pixel format); the program "
       "goes on without showing its screen\n"},
      {"the display :7 does not answer",
       "galo: no window (the display :7 does not answer); the program goes on without showing "
       "its screen\n"},
  };
  for (const Case& c : cases) {
    FailingWindow window(c.trouble);
    HostPresenter presenter(nullptr, &window);
    Display display;
    display.clearScreen();
    display.printText("menu", false);
    ::testing::internal::CaptureStderr();
    presenter.refresh(display);
    display.setScreenMode(ScreenMode::Gfx320x200x256);
    presenter.refresh(display);
    presenter.poll();
    // The capture spans both refreshes and the poll, and the whole text is compared, so the
    // message must appear exactly once.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(presenter.choose(display), ShownIn::Nowhere);
    // An upper bound, since a window that is unavailable need not be drawn at all.
    EXPECT_LE(window.refreshes, 1);
    // It was already said on stderr, so nothing is left to repeat at exit.
    EXPECT_EQ(presenter.warningForExit(), "");
  }
}

// A presenter that can ask for a refresh of its own.
class AskingPresenter final : public Presenter {
 public:
  void refresh(const Display&) override {
    ++refreshes;
    // The refresh answers the request; left set, it would go on asking.
    asking = false;
  }
  void finish(const Display&) override {}
  bool needsRefresh() const override { return asking; }
  int refreshes = 0;
  bool asking = false;
};

TEST(HostPresenterTest, TheMachineRefreshesWhenThePresenterAsksEvenIfNothingChanged) {
  VirtualClock clock;
  RecordingPrinter printer;
  struct NoFiles final : ReportFiles {
    void open(std::string_view) override {}
    void print(std::string_view, bool) override {}
    void close() override {}
  } files;
  Machine pc(clock, printer, files);
  AskingPresenter presenter;
  pc.setPresenter(&presenter);
  pc.display.clearScreen();
  pc.refreshIfDue(1'000'000'000);
  ASSERT_EQ(presenter.refreshes, 1);
  pc.refreshIfDue(2'000'000'000);
  EXPECT_EQ(presenter.refreshes, 1);  // nothing changed, nothing asked
  // Only the flag changes and the display is untouched, so the second refresh can come from
  // nothing but `needsRefresh()`.
  presenter.asking = true;
  pc.refreshIfDue(3'000'000'000);
  EXPECT_EQ(presenter.refreshes, 2);
}

// The scales come from the largest 4:3 area, not the whole window. In 1300x1000 that area is
// 1300x975, so 320x200 gets 1300/320 = 4 and 975/200 = 4, although five times 200 would fit the
// window's height. The picture is then centred in the window: (1300 - 1280) / 2 = 10 and (1000 -
// 800) / 2 = 100. The same centring gives negative offsets when the window is smaller than the
// picture.
TEST(WindowLayoutTest, WholeNumberScalesInsideTheLargest4To3Area) {
  struct Case {
    int windowWidth, windowHeight, sourceWidth, sourceHeight;
    int x, y, scaleX, scaleY;
  };
  const Case cases[] = {
      {640, 480, 640, 480, 0, 0, 1, 1},
      {1280, 960, 640, 480, 0, 0, 2, 2},
      {1000, 500, 640, 480, 180, 10, 1, 1},  // wide: bars left and right
      {640, 480, 320, 200, 0, 40, 2, 2},     // 320 x 200 with bars above and below
      {1600, 1200, 320, 200, 0, 0, 5, 6},    // tall pixels at exactly 4:3
      {1300, 1000, 320, 200, 10, 100, 4, 4},
      {640, 480, 640, 400, 0, 40, 1, 1},       // the text mode's 80 x 25 cells of 8 x 16
      {300, 200, 640, 480, -170, -140, 1, 1},  // too small: never below one
  };
  for (const Case& c : cases) {
    const WindowLayout layout =
        layoutPicture(c.windowWidth, c.windowHeight, c.sourceWidth, c.sourceHeight);
    EXPECT_EQ(layout.x, c.x) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(layout.y, c.y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(layout.scaleX, c.scaleX) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(layout.scaleY, c.scaleY) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(WindowLayoutTest, TheFirstWindowIsAWholeMultipleOf640x480) {
  int width = 0;
  int height = 0;
  // Twice the size, 1280x960, would fit in 1400x1050 but is not taken: the window must leave more
  // of the screen free than that.
  initialWindowSize(1400, 1050, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  // Three times would be 1920x1440, exactly the full height, so the size stays at two.
  initialWindowSize(2560, 1440, width, height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 960);
  // Even a screen lower than 480 gets the single size, as the multiple does not go below one.
  initialWindowSize(800, 400, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

}  // namespace
}  // namespace galo

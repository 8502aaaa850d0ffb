#include "shell/main_menu.h"

#include "charts/cpu_chart.h"
#include "charts/results_chart.h"
#include "engine/sequences.h"
#include "platform/pc_colour.h"
#include "shell/about_window.h"
#include "shell/exit_texts.h"
#include "textui/popup_menu.h"
#include "textui/text_screens.h"

namespace galo {

namespace {

enum class Stage { Screen, Backdrop, Menu };

enum MenuChoice : int16_t {
  kFullTest = 1,
  kCpuOnly = 2,
  kBlank = 3,
  kAbout = 4,
  kExit = 5,
  kEscape = 100,
};

constexpr MenuColours kMenuColours{.background = PcColour::Blue,
                                   .frame = PcColour::LightGrey,
                                   .title = PcColour::Yellow,
                                   .item = PcColour::White};

}  // namespace

// Three nested stages, and each action returns to one of them: after a
// test or chart the text mode is set again (which clears the screen),
// after the about window the backdrop is drawn again, and after the blank
// item only the menu is.
void mainMenu(Session& session) {
  mainMenu(session, AfterBattery{});
}

void mainMenu(Session& session, const AfterBattery& afterBattery) {
  Machine& pc = session.pc;
  Display& d = pc.display;
  const ShellTexts& texts = session.edition.shell;
  BenchmarkState& state = session.state;
  // Only the very first showing of the menu opens with the animation.
  int16_t skipAnimation = 0;
  Stage stage = Stage::Screen;
  for (;;) {
    if (stage == Stage::Screen) {
      d.setScreenMode(ScreenMode::TextMode);
      d.setTextWindow(1, 25);
      stage = Stage::Backdrop;
    }
    if (stage == Stage::Backdrop) {
      d.locate(1, 1, false);
      d.setColor(PcColour::Blue, PcColour::Black);
      d.clearScreen();
      // A light red background shows as red on the text screen.
      drawBackground(pc, "GALO - " + state.versionText, texts.menuNotice, PcColour::White,
                     PcColour::Blue, PcColour::LightGrey, PcColour::LightRed);
    }

    for (std::size_t slot = 1; slot <= 5; ++slot) state.MenuItems[slot] = texts.menuItems[slot - 1];
    // Frame at column 22, row 8, inner width 30, five items (and an
    // animation five rows high).
    std::string title = texts.menuTitle;
    MenuBox box{.left = 22, .top = 8, .width = 30, .rows = 5};
    popupMenu(pc, state.MenuItems, state.menuChoice, box, 5, kMenuColours, title, skipAnimation);
    skipAnimation = 1;

    switch (state.menuChoice) {
      case kFullTest: {
        const bool measures = state.runState != RunState::FullBatteryDone;
        // A kept run is dated by its start, as a batch is.
        const std::string started = afterBattery ? pc.systemProbe().utcNow() : std::string();
        runFullTest(session, [&](Session& s) {
          if (measures && afterBattery) afterBattery(BatteryKind::Full, started);
          showTestChart(s);
        });
        stage = Stage::Screen;
        break;
      }
      case kCpuOnly:
        // The chart would measure the CPU test itself; measuring first
        // lets the new result be kept before the chart opens.
        if (state.runState == RunState::NothingMeasured && afterBattery) {
          const std::string started = pc.systemProbe().utcNow();
          runCpuOnly(session);
          afterBattery(BatteryKind::CpuOnly, started);
        }
        showCpuChart(session);
        stage = Stage::Screen;
        break;
      case kAbout:
        showAbout(session);
        stage = Stage::Backdrop;
        break;
      case kExit:
      case kEscape:
        d.setColor(PcColour::LightGrey, PcColour::Black);
        d.clearScreen();
        sayGoodbyeAndExit(session);
      case kBlank:
      default:
        stage = Stage::Menu;
        break;
    }
  }
}

}  // namespace galo

// The pop-up menu, its opening animation and its boxes, on the real text
// screen.
#include "textui/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/presenter.h"
#include "support/scripted_key_source.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::screenRow;
using testkit::TestMachine;
using Picture = std::vector<std::string>;

// Light grey on blue, the title yellow, the items white.
constexpr MenuColours kMenuColours{1, 7, 14, 15};

// Rows top..bottom, columns left..right of the text screen, as UTF-8.
Picture cutOut(const Display& display, int top, int bottom, int left, int right) {
  Picture rows;
  for (int row = top; row <= bottom; ++row) {
    const std::string full = screenRow(display, row);
    std::string cut;
    int column = 0;
    for (std::size_t i = 0; i < full.size();) {
      const auto lead = static_cast<unsigned char>(full[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      ++column;
      if (column >= left && column <= right) cut += full.substr(i, length);
      i += length;
    }
    rows.push_back(cut);
  }
  return rows;
}

uint8_t attributeAt(const Display& display, int row, int column) {
  return display.cell(row, column).attribute;
}

constexpr uint8_t attr(int fg, int bg) {
  return static_cast<uint8_t>((bg & 7) << 4 | (fg & 15));
}

// The main menu's own arguments: frame at column 22, row 8, inner width 30,
// five items, light grey on blue, title yellow, items white.
struct Menu {
  explicit Menu(std::vector<std::string> keys, int16_t skipAnimation = 1) {
    t.pc.display.setScreenMode(ScreenMode::TextMode);
    for (const std::string& key : keys) script.add(key);
    script.setBeforeEachKey(
        [this](const std::string&) { highlightedRows.push_back(highlightedRow()); });
    t.pc.keyboard.addSource(script);
    items = {"", "one", "two", std::string(28, ' '), "four", "five"};
    popupMenu(t.pc, items, choice, box, 5, kMenuColours, title, skipAnimation);
  }
  // The row whose item shows white on red, or 0.
  int highlightedRow() const {
    int found = 0;
    for (int row = 11; row <= 15; ++row) {
      if (attributeAt(t.pc.display, row, 23) == attr(15, 4)) found = found == 0 ? row : -1;
    }
    return found;
  }
  TestMachine t;
  ScriptedKeySource script;
  std::array<std::string, 11> items{};
  int16_t choice = 0;
  MenuBox box{22, 8, 30, 5};
  std::string title = "         Main menu          ";
  std::vector<int> highlightedRows;  // before each key
};

struct KeyCase {
  const char* name;
  std::vector<std::string> keys;
  int16_t choice;
};

class PopupMenuKeys : public ::testing::TestWithParam<KeyCase> {};

// The last character of a key tells what it does, so capital H and P move
// like the arrows they share scan codes with; everything else is ignored.
TEST_P(PopupMenuKeys, ChooseTheItem) {
  const KeyCase& c = GetParam();
  Menu menu(c.keys);
  EXPECT_EQ(menu.choice, c.choice);
  // Enter chose the item that was highlighted.
  if (c.choice != 100) {
    EXPECT_EQ(menu.highlightedRows.back(), 10 + c.choice);
  }
}

const std::string kUp = extendedKey(ScanCode::Up);
const std::string kDown = extendedKey(ScanCode::Down);

INSTANTIATE_TEST_SUITE_P(
    Keys, PopupMenuKeys,
    ::testing::Values(
        KeyCase{"EnterOnTheFirstItem", {"\r"}, 1}, KeyCase{"DownMoves", {kDown, "\r"}, 2},
        KeyCase{"UpOnTheFirstWrapsToTheLast", {kUp, "\r"}, 5},
        KeyCase{"DownOnTheLastWrapsToTheFirst", {kDown, kDown, kDown, kDown, kDown, "\r"}, 1},
        KeyCase{"UpThenDownReturns", {kUp, kDown, kDown, "\r"}, 2},
        KeyCase{"CapitalHIsUp", {"H", "\r"}, 5}, KeyCase{"CapitalPIsDown", {"P", "\r"}, 2},
        KeyCase{"SmallHAndPAreIgnored", {"h", "p", "\r"}, 1},
        KeyCase{"OtherKeysAreIgnored",
                {"x", " ", "\t", extendedKey(ScanCode::Left), extendedKey(ScanCode::Right),
                 extendedKey(ScanCode::F1), "\r"},
                1},
        KeyCase{"TheBlankItemIsChosenLikeAnyOther", {kDown, kDown, "\r"}, 3},
        KeyCase{"EscCancels", {"\x1b"}, 100},
        KeyCase{"EscAfterMoving", {kDown, kDown, "\x1b"}, 100}),
    [](const ::testing::TestParamInfo<KeyCase>& caseInfo) { return caseInfo.param.name; });

TEST(PopupMenu, DrawsFrameShadowAndHighlight) {
  Menu menu({"\r"});
  const Display& d = menu.t.pc.display;
  // clang-format off
  const Picture expected = {
      "╔══════════════════════════════╗  ",
      "║          Main menu           ║▒▒",
      "╟──────────────────────────────╢▒▒",
      "║ one                          ║▒▒",
      "║ two                          ║▒▒",
      "║                              ║▒▒",
      "║ four                         ║▒▒",
      "║ five                         ║▒▒",
      "╚══════════════════════════════╝▒▒",
      "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
  };
  // clang-format on
  EXPECT_EQ(cutOut(d, 8, 17, 22, 55), expected);
  EXPECT_EQ(attributeAt(d, 8, 22), attr(7, 1));
  for (int column = 23; column <= 52; ++column) {
    EXPECT_EQ(attributeAt(d, 9, column), attr(14, 1)) << column;
    EXPECT_EQ(attributeAt(d, 11, column), attr(15, 4)) << column;
    EXPECT_EQ(attributeAt(d, 12, column), attr(15, 1)) << column;
  }
  EXPECT_EQ(attributeAt(d, 11, 22), attr(7, 1));
  EXPECT_EQ(attributeAt(d, 11, 53), attr(7, 1));
  for (int row = 9; row <= 16; ++row) {
    EXPECT_EQ(attributeAt(d, row, 54), attr(8, 0)) << row;
    EXPECT_EQ(attributeAt(d, row, 55), attr(8, 0)) << row;
  }
  for (int column = 24; column <= 55; ++column) EXPECT_EQ(attributeAt(d, 17, column), attr(8, 0));
  // The top border row has no shadow beside it.
  EXPECT_EQ(d.cell(8, 54).code, ' ');
}

TEST(PopupMenu, FitsItemsAndTitleToTheWidth) {
  TestMachine t;
  t.pc.display.setScreenMode(ScreenMode::TextMode);
  ScriptedKeySource script{"\r"};
  t.pc.keyboard.addSource(script);
  std::array<std::string, 11> items{};
  items[1] = "abcdefghijklm";  // longer than the width: cut, no leading blank
  items[2] = "abcdefghij";     // exactly the width: unchanged
  items[3] = "abcdefghi";      // one short: a leading blank only
  items[4] = "";               // empty: all blanks
  items[5] = "untouched";      // beyond itemCount
  MenuBox box{2, 2, 10, 4};
  int16_t choice = 0;
  std::string title = "Long title";  // 12 with its blanks: raises the width
  popupMenu(t.pc, items, choice, box, 4, kMenuColours, title, 1);
  EXPECT_EQ(box.width, 12);
  EXPECT_EQ(title, " Long title ");
  EXPECT_EQ(items[1], "abcdefghijkl");
  EXPECT_EQ(items[2], " abcdefghij ");
  EXPECT_EQ(items[3], " abcdefghi  ");
  EXPECT_EQ(items[4], std::string(12, ' '));
  EXPECT_EQ(items[5], "untouched");

  box = {2, 2, 10, 2};
  title = "T";
  items[1] = "abcdefghijklm";
  items[2] = "abcdefghij";
  script.add("\r");
  popupMenu(t.pc, items, choice, box, 2, kMenuColours, title, 1);
  EXPECT_EQ(box.width, 10);
  EXPECT_EQ(items[1], "abcdefghij");
  EXPECT_EQ(items[2], "abcdefghij");
}

// Only the bottom border and above may end in a line break; the bottom
// shadow on row 25 must not scroll the screen.
TEST(PopupMenu, AMenuDownToRow24NeverScrolls) {
  TestMachine t;
  Display& d = t.pc.display;
  d.setScreenMode(ScreenMode::TextMode);
  d.setTextWindow(1, 25);
  d.locate(1, 1);
  d.printText("top row", false);
  ScriptedKeySource script{extendedKey(ScanCode::Down), "\r"};
  t.pc.keyboard.addSource(script);
  std::array<std::string, 11> items{"", "a", "b", "c", "d", "e"};
  MenuBox box{5, 16, 20, 5};
  int16_t choice = 0;
  std::string title = "menu";
  popupMenu(t.pc, items, choice, box, 5, kMenuColours, title, 1);
  EXPECT_EQ(cutOut(d, 1, 1, 1, 7), Picture{"top row"});
  EXPECT_EQ(cutOut(d, 16, 16, 5, 6), Picture{"╔═"});
  // clang-format off
  EXPECT_EQ(cutOut(d, 24, 25, 5, 28), (Picture{
      "╚════════════════════╝▒▒",
      "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒",
  }));
  // clang-format on
  EXPECT_EQ(choice, 2);
}

TEST(PopupMenu, TheBottomShadowFollowsTheAnimationHeight) {
  TestMachine t;
  Display& d = t.pc.display;
  d.setScreenMode(ScreenMode::TextMode);
  ScriptedKeySource script{"\r"};
  t.pc.keyboard.addSource(script);
  std::array<std::string, 11> items{"", "a", "b", "c"};
  MenuBox box{3, 2, 10, 6};
  int16_t choice = 0;
  std::string title = "menu";
  popupMenu(t.pc, items, choice, box, 3, kMenuColours, title, 1);
  // rows 6 puts the bottom shadow on row 2 + 6 + 4 = 12, below a gap.
  // clang-format off
  EXPECT_EQ(cutOut(d, 8, 12, 3, 16), (Picture{
      "╚══════════╝▒▒",
      "              ",
      "              ",
      "              ",
      "  ▒▒▒▒▒▒▒▒▒▒▒▒",
  }));
  // clang-format on
}

// Remembers every distinct screen a person would have seen.
class FrameRecorder final : public Presenter {
 public:
  void refresh(const Display& display) override {
    Picture frame = cutOut(display, 8, 14, 22, 53);
    if (frames.empty() || frames.back() != frame) frames.push_back(frame);
  }
  void finish(const Display&) override {}
  std::vector<Picture> frames;
};

// The five boxes of the main menu's animation (inner sizes 6 x 2, 12 x 4,
// 18 x 5, 24 x 5 and 30 x 5), columns 22-53 and rows 8-14 of the screen.
const std::vector<Picture> kZoomBoxes = {
    {
        "╔══════╗                        ",
        "║      ║                        ",
        "║      ║                        ",
        "╚══════╝                        ",
        "                                ",
        "                                ",
        "                                ",
    },
    {
        "╔════════════╗                  ",
        "║            ║                  ",
        "║            ║                  ",
        "║            ║                  ",
        "║            ║                  ",
        "╚════════════╝                  ",
        "                                ",
    },
    {
        "╔══════════════════╗            ",
        "║                  ║            ",
        "║                  ║            ",
        "║                  ║            ",
        "║                  ║            ",
        "║                  ║            ",
        "╚══════════════════╝            ",
    },
    {
        "╔════════════════════════╗      ",
        "║                        ║      ",
        "║                        ║      ",
        "║                        ║      ",
        "║                        ║      ",
        "║                        ║      ",
        "╚════════════════════════╝      ",
    },
    {
        "╔══════════════════════════════╗",
        "║                              ║",
        "║                              ║",
        "║                              ║",
        "║                              ║",
        "║                              ║",
        "╚══════════════════════════════╝",
    },
};

TEST(ZoomBox, GrowsInFiveBoxesAboutATickApart) {
  TestMachine t;
  t.pc.display.setScreenMode(ScreenMode::TextMode);
  FrameRecorder recorder;
  t.pc.setPresenter(&recorder);
  const double start = t.clock.seconds();
  zoomBox(t.pc, 22, 8, 30, 5);
  const double lasted = t.clock.seconds() - start;
  recorder.refresh(t.pc.display);

  // The blank screen during the first wait, then each box in turn.
  std::vector<Picture> expected = {Picture(7, std::string(32, ' '))};
  expected.insert(expected.end(), kZoomBoxes.begin(), kZoomBoxes.end());
  EXPECT_EQ(recorder.frames, expected);
  // Five waits of up to one tick each, the first of which may be short.
  const double tick = 1.0 / kTicksPerSecond;
  EXPECT_GT(lasted, 4 * tick);
  EXPECT_LT(lasted, 5 * tick + 0.01);
}

TEST(ZoomBox, AWidthThatIsNoMultipleOfFiveEndsNarrower) {
  TestMachine t;
  Display& d = t.pc.display;
  d.setScreenMode(ScreenMode::TextMode);
  zoomBox(t.pc, 1, 1, 32, 5);
  // Steps of 6 columns: the last box is 30 wide, not 32.
  EXPECT_EQ(cutOut(d, 1, 1, 31, 33), Picture{"═╗ "});
  EXPECT_EQ(cutOut(d, 7, 7, 31, 33), Picture{"═╝ "});
}

TEST(DrawBox, SingleDoubleAndNothing) {
  TestMachine t;
  Display& d = t.pc.display;
  d.setScreenMode(ScreenMode::TextMode);
  d.setColor(14, 2);
  drawBox(t.pc, 2, 2, 3, 1, BoxStyle::Single);
  drawBox(t.pc, 8, 2, 2, 2, BoxStyle::Double);
  drawBox(t.pc, 14, 2, 2, 2, static_cast<BoxStyle>(2));
  // clang-format off
  EXPECT_EQ(cutOut(d, 2, 5, 2, 17), (Picture{
      "┌───┐ ╔══╗      ",
      "│   │ ║  ║      ",
      "└───┘ ║  ║      ",
      "      ╚══╝      ",
  }));
  // clang-format on
  EXPECT_EQ(attributeAt(d, 3, 3), attr(14, 2));
  EXPECT_EQ(attributeAt(d, 3, 15), attr(7, 0));
}

}  // namespace
}  // namespace galo

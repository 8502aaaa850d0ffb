/*
 * Draws a framed window with fixed measures, writes the edition's texts into it and waits for a
 * key. It does not restore what was underneath, so redrawing is left to the caller.
 */
#include "shell/about_window.h"

#include "platform/pc_colour.h"
#include "textui/keyboard_helpers.h"
#include "textui/text_screens.h"

namespace galo {

namespace {
constexpr int16_t kLeft = 17;
constexpr int16_t kTop = 7;
constexpr int16_t kWidth = 45;
constexpr int16_t kHeight = 12;
constexpr int16_t kTextColumn = kLeft + 7;
}  // namespace

void showAbout(Session& session) {
  Machine& pc = session.pc;
  Display& d = pc.display;
  const ShellTexts& t = session.edition.shell;
  d.setColor(PcColour::LightGrey, PcColour::Blue);
  drawWindow(pc, kLeft, kTop, kWidth, kHeight, PcColour::LightGrey, PcColour::Blue, t.aboutTitle,
             PcColour::Yellow);

  // Rows count from the window's top, so row 2 lands on screen row 9, but the column is passed on
  // as a screen column. The edition's aboutPromptColumn must therefore be given for the whole
  // screen, not from kLeft.
  const auto line = [&](int16_t rowInWindow, int16_t column, const std::string& text) {
    d.locate(static_cast<int16_t>(kTop + rowInWindow), column);
    d.printText(text, true);
  };
  d.setColor(PcColour::White, PcColour::Blue);
  line(2, kTextColumn, t.aboutProduct);
  d.setColor(PcColour::LightGrey, PcColour::Blue);
  line(3, kTextColumn, t.aboutNotice);
  line(4, kTextColumn, t.aboutRights);
  line(6, kTextColumn, t.aboutCreditCode);
  line(7, kTextColumn, t.aboutCreditTesting);
  // A white background shows as light grey on the text screen.
  d.setColor(PcColour::Blue, PcColour::White);
  line(9, t.aboutPromptColumn, t.aboutPrompt);

  waitForKey(pc);
}

}  // namespace galo

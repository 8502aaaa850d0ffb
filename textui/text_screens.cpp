/*
 * Paints the backdrop and the framed windows of the text screen by placing the cursor, setting
 * colours and printing runs of box and shade characters through the machine's display. Later
 * prints overwrite earlier ones, so the notice follows the title bar and a window's title follows
 * its top border. The display's current colours are shared state: both functions change them as
 * they go and set them once more before returning.
 */
#include "textui/text_screens.h"

#include "platform/numbers.h"
#include "platform/pc_colour.h"

namespace galo {

namespace {

constexpr char kLightShade = '\xb0';
constexpr char kDoubleTopLeft = '\xc9';
constexpr char kDoubleTopRight = '\xbb';
constexpr char kDoubleBottomLeft = '\xc8';
constexpr char kDoubleBottomRight = '\xbc';
constexpr char kDoubleHorizontal = '\xcd';
constexpr char kDoubleVertical = '\xba';
constexpr int16_t kShadowFg = PcColour::DarkGrey;
constexpr int16_t kShadowBg = PcColour::Black;

// A count of zero or less gives an empty string. Without the check, a negative count, such as the
// inner width of a window one column wide, would turn into a huge size.
std::string run(int16_t count, char c) {
  return std::string(static_cast<std::size_t>(count > 0 ? count : 0), c);
}

}  // namespace

// Every row is placed with locate and printed with a line break that only
// moves the cursor. Row 25 is never printed on: a line break there would
// scroll the whole screen.
void drawBackground(Machine& pc, const std::string& title, const std::string& notice,
                    int16_t titleFg, int16_t titleBg, int16_t fillFg, int16_t fillBg) {
  Display& d = pc.display;
  d.locate(1, 1);
  d.setColor(titleFg, titleBg);
  std::string bar = " " + title;
  // Only a shorter bar is padded, since resize would cut a longer one.
  if (bar.size() < Display::kTextModeColumns) bar.resize(Display::kTextModeColumns, ' ');
  d.printText(bar, true);
  // A notice of 6 characters starts at column 73 and ends at 78. It must have at most 78
  // characters for the start column to stay at 1 or above.
  d.locate(1, i16(79 - static_cast<int>(notice.size())));
  d.printText(notice, true);
  d.setColor(fillFg, fillBg);
  for (int16_t row = 2; row <= 24; ++row) {
    d.locate(row, 1);
    d.printText(run(Display::kTextModeColumns, kLightShade), true);
  }
  d.setColor(PcColour::LightGrey, PcColour::Black);
}

void drawWindow(Machine& pc, int16_t left, int16_t top, int16_t width, int16_t height, int16_t fg,
                int16_t bg, const std::string& title, int16_t titleFg) {
  Display& d = pc.display;
  const int16_t inner = i16(width - 2);
  d.setColor(fg, bg);
  d.locate(top, left);
  d.printText(kDoubleTopLeft + run(inner, kDoubleHorizontal) + kDoubleTopRight, true);
  // Only the foreground changes, so the title keeps the window's background. It isn't cut to the
  // frame's width.
  d.setColor(titleFg);
  d.locate(top, i16(left + 2));
  d.printText(title, true);
  d.setColor(fg, bg);
  for (int16_t i = 1; i <= height - 2; ++i) {
    const int16_t row = i16(top + i);
    d.locate(row, left);
    d.printText(kDoubleVertical + run(inner, ' ') + kDoubleVertical, true);
    d.setColor(kShadowFg, kShadowBg);
    d.locate(row, i16(left + width));
    d.printText(run(2, kLightShade), true);
    // The next row's frame, or the bottom border after the last turn, needs the window's colours
    // back.
    d.setColor(fg, bg);
  }
  const int16_t bottom = i16(top + height - 1);
  d.locate(bottom, left);
  d.printText(kDoubleBottomLeft + run(inner, kDoubleHorizontal) + kDoubleBottomRight, true);
  d.setColor(kShadowFg, kShadowBg);
  d.locate(bottom, i16(left + width));
  d.printText(run(2, kLightShade), true);
  // Starts two columns in and runs for the full width, so it ends under the side shadow: with left
  // 3 and width 10, columns 5 to 14. The row ends in a line break, so top + height must stay below
  // 25 to avoid a scroll.
  d.locate(i16(top + height), i16(left + 2));
  d.printText(run(width, kLightShade), true);
  d.setColor(fg, bg);
}

}  // namespace galo

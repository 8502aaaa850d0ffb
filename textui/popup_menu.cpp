#include "textui/popup_menu.h"

#include <algorithm>

#include "platform/numbers.h"
#include "platform/pc_colour.h"
#include "platform/scan_code.h"
#include "textui/keyboard_helpers.h"

namespace galo {

namespace {

constexpr int16_t kShadowFg = PcColour::DarkGrey;
constexpr int16_t kShadowBg = PcColour::Black;
constexpr int16_t kHighlightBg = PcColour::Red;
constexpr char kMediumShade = '\xb1';
constexpr uint8_t kEnterCode = 13;
constexpr uint8_t kEscCode = 27;
constexpr int16_t kEscChoice = 100;

struct Frame {
  char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr Frame kSingleFrame{'\xda', '\xc4', '\xbf', '\xb3', '\xc0', '\xd9'};
constexpr Frame kDoubleFrame{'\xc9', '\xcd', '\xbb', '\xba', '\xc8', '\xbc'};

std::string run(int count, char c) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), c);
}

// The piece after every framed row but the top one: two shade characters
// in the shadow's colours, and the line break that ends the row.
void printShadowPiece(Display& d, int16_t fg, int16_t bg) {
  d.setColor(kShadowFg, kShadowBg);
  d.printText(run(2, kMediumShade), true);
  d.setColor(fg, bg);
}

// An item made exactly width characters: cut when longer, otherwise led by
// one blank and padded with blanks.
std::string fitItem(const std::string& item, int16_t width) {
  const auto w = static_cast<std::size_t>(std::max<int16_t>(width, 0));
  if (item.size() > w) return item.substr(0, w);
  if (item.size() < w) return " " + item + std::string(w - item.size() - 1, ' ');
  return item;
}

}  // namespace

void drawBox(Machine& pc, int16_t left, int16_t top, int16_t innerWidth, int16_t innerHeight,
             BoxStyle style) {
  const Frame* frame = nullptr;
  if (style == BoxStyle::Single) frame = &kSingleFrame;
  if (style == BoxStyle::Double) frame = &kDoubleFrame;
  if (frame == nullptr) return;
  Display& d = pc.display;
  d.locate(top, left);
  d.printText(frame->topLeft + run(innerWidth, frame->horizontal) + frame->topRight, true);
  for (int16_t row = i16(top + 1); row <= top + innerHeight; ++row) {
    d.locate(row, left);
    d.printText(frame->vertical + run(innerWidth, ' ') + frame->vertical, true);
  }
  d.locate(i16(top + innerHeight + 1), left);
  d.printText(frame->bottomLeft + run(innerWidth, frame->horizontal) + frame->bottomRight, true);
}

void zoomBox(Machine& pc, int16_t left, int16_t top, int16_t width, int16_t height) {
  // The steps are worked out in single precision, as the box has always
  // grown; with whole inputs no halves occur.
  const int16_t stepW = roundToInt16(static_cast<double>(static_cast<float>(width) / 5.0f));
  const int16_t stepH = roundToInt16(static_cast<double>(static_cast<float>(height) / 3.0f));
  for (int16_t a = 1; a <= 5; ++a) {
    // A single-precision hundredth: the wait lasts until the next tick.
    delaySeconds(pc, static_cast<double>(0.01f));
    const int16_t w = std::min(i16(a * stepW), width);
    const int16_t h = std::min(i16(a * stepH), height);
    drawBox(pc, left, top, w, h, BoxStyle::Double);
  }
}

void popupMenu(Machine& pc, std::array<std::string, 11>& menuItems, int16_t& menuChoice,
               MenuBox& box, int16_t itemCount, const MenuColours& colours, std::string& title,
               int16_t skipAnimation) {
  Display& d = pc.display;
  const int16_t left = box.left;
  const int16_t top = box.top;
  const int16_t bg = colours.background;
  const int16_t fg = colours.frame;
  const int16_t itemFg = colours.item;
  int16_t& width = box.width;
  d.setColor(fg, bg);
  if (skipAnimation == 0) zoomBox(pc, left, top, width, box.rows);

  title = " " + title + " ";
  if (static_cast<int>(title.size()) > width) width = i16(title.size());

  // Only the top border row ends in a line break of its own; the other
  // framed rows end with the shadow piece's.
  d.locate(top, left);
  d.printText(kDoubleFrame.topLeft + run(width, kDoubleFrame.horizontal) + kDoubleFrame.topRight,
              true);

  d.locate(i16(top + 1), left);
  d.printText(std::string(1, kDoubleFrame.vertical), false);
  d.setColor(colours.title);
  d.printText(title, false);
  d.setColor(fg);
  d.printText(std::string(1, kDoubleFrame.vertical), false);
  printShadowPiece(d, fg, bg);

  d.locate(i16(top + 2), left);
  d.printText('\xc7' + run(width, '\xc4') + '\xb6', false);
  printShadowPiece(d, fg, bg);

  for (int16_t i = 1; i <= itemCount; ++i) {
    std::string& item = menuItems[static_cast<std::size_t>(i)];
    item = fitItem(item, width);
    d.locate(i16(top + i + 2), left);
    d.printText(std::string(1, kDoubleFrame.vertical), false);
    d.setColor(itemFg);
    d.printText(item, false);
    d.setColor(fg);
    d.printText(std::string(1, kDoubleFrame.vertical), false);
    printShadowPiece(d, fg, bg);
  }

  d.locate(i16(top + itemCount + 3), left);
  d.printText(
      kDoubleFrame.bottomLeft + run(width, kDoubleFrame.horizontal) + kDoubleFrame.bottomRight,
      false);
  printShadowPiece(d, fg, bg);

  // The bottom shadow may lie on row 25, so it ends without a line break.
  d.locate(i16(top + box.rows + 4), i16(left + 2));
  d.setColor(kShadowFg, kShadowBg);
  d.printText(run(width + 2, kMediumShade), false);

  int16_t selection = 1;
  const auto showItem = [&](int16_t itemBg) {
    d.setColor(itemFg, itemBg);
    d.locate(i16(top + selection + 2), i16(left + 1));
    d.printText(menuItems[static_cast<std::size_t>(selection)], true);
  };
  showItem(kHighlightBg);

  for (;;) {
    std::string key;
    while (key.empty()) key = pc.pollKey();
    // The last character tells the key: the scan code of an extended key,
    // the character itself of an ordinary one. So capital H and P move the
    // highlight like the arrows whose scan codes they share.
    switch (static_cast<uint8_t>(key.back())) {
      case codeOf(ScanCode::Up):
        showItem(bg);
        selection = selection == 1 ? itemCount : i16(selection - 1);
        showItem(kHighlightBg);
        break;
      case codeOf(ScanCode::Down):
        showItem(bg);
        selection = selection == itemCount ? int16_t{1} : i16(selection + 1);
        showItem(kHighlightBg);
        break;
      case kEscCode:
        menuChoice = kEscChoice;
        return;
      case kEnterCode:
        menuChoice = selection;
        return;
      default:
        break;
    }
  }
}

}  // namespace galo

// A graphics mode on the terminal: a picture at its top left, made anew
// only when the screen changed, and a failure's note over its top row.
#include <algorithm>
#include <string_view>

#include "host/terminal/terminal_presenter.h"
#include "platform/display/display.h"

namespace galo {
namespace {

// Kitty's images stay when the screen is cleared: this deletes every one
// of them, with its data.
constexpr std::string_view kDeleteKittyImages = "\x1b_Ga=d,d=A\x1b\\";

}  // namespace

CellSize TerminalPresenter::cellSize() const {
  // The window's size in pixels, where the terminal tells one that makes a
  // cell a font can have; else the cell the probe was told (checked
  // alike); else the usual cell.
  if (size_.pixelWidth > 0 && size_.pixelHeight > 0 && size_.columns > 0 && size_.rows > 0) {
    const CellSize fromWindow{size_.pixelWidth / size_.columns, size_.pixelHeight / size_.rows};
    if (plausibleCellSize(fromWindow.width, fromWindow.height)) return fromWindow;
  }
  if (plausibleCellSize(probedCell_.width, probedCell_.height)) return probedCell_;
  return {};
}

void TerminalPresenter::clearImages(std::string& out) {
  if (picture_->kind() == PictureKind::Kitty) out += kDeleteKittyImages;
}

bool TerminalPresenter::drawPicture(const Display& display, std::string& out) {
  const CellSize cell = cellSize();
  const PictureLayout layout =
      pictureLayout(picture_->kind(), size_, cell, display.pixelWidth(), display.pixelHeight());
  const int mode = static_cast<int>(display.mode());
  if (showing_ != Showing::Picture || layout != pictureLayout_ || mode != pictureMode_) {
    clearTerminal(out);
    shownPicture_.clear();
    pictureLayout_ = layout;
    pictureMode_ = mode;
    pictureCurrent_ = false;
    showing_ = Showing::Picture;
    noteDrawn_ = false;
  }
  if (noteDrawn_ && note_ != noteShown_) {
    // The picture's first row is drawn again, the new note over it.
    if (!shownPicture_.empty()) shownPicture_[0].clear();
    pictureCurrent_ = false;
    noteDrawn_ = false;
  }
  setCursorVisible(out, false);
  noteLeavingRow(std::max(layout.rows, 1));
  // Drawing a picture costs far more than comparing it: only a screen
  // that changed is drawn again.
  if (pictureCurrent_ && pictureChange_ == display.changeCount()) return false;
  pictureCurrent_ = true;
  pictureChange_ = display.changeCount();
  std::vector<std::string> rows;
  if (picture_->kind() == PictureKind::Sixel) {
    rows.push_back(sixel_.draw(display, layout.width, layout.height));
  } else if (picture_->kind() == PictureKind::Kitty) {
    rows.push_back(kitty_.draw(display, layout.width, layout.height));
  } else {
    rows = picture_->draw(display, layout, cell);
  }
  const std::size_t before = out.size();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (row < shownPicture_.size() && shownPicture_[row] == rows[row]) continue;
    moveTo(out, static_cast<int>(row) + 1, 1);
    if (picture_->kind() == PictureKind::Kitty) clearImages(out);
    out += rows[row];
    // Where the picture leaves the cursor, and in which colours, is the
    // terminal's business.
    cursorKnown_ = false;
    inkKnown_ = false;
  }
  lastPictureBytes_ = out.size() - before;
  const bool firstRowWritten =
      !rows.empty() && (shownPicture_.empty() || shownPicture_[0] != rows[0]);
  shownPicture_ = std::move(rows);
  if (firstRowWritten) noteDrawn_ = false;
  drawNote(out);
  return true;
}

void TerminalPresenter::setNote(std::string_view note) {
  note_ = std::string(note);
}

void TerminalPresenter::drawNote(std::string& out) {
  // A picture in pixels shows the strip's own text legibly; symbols do not.
  if (noteDrawn_ || note_.empty() || picture_->kind() != PictureKind::Symbols ||
      pictureLayout_.columns < 3) {
    return;
  }
  // White on red like the strip, a blank on either side, cut to the
  // picture's width at a character boundary (the note is UTF-8).
  const auto room = static_cast<std::size_t>(pictureLayout_.columns - 2);
  std::string text = " ";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < note_.size() && characters < room; ++characters) {
    std::size_t length = 1;
    const auto lead = static_cast<uint8_t>(note_[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    const std::string_view character = std::string_view(note_).substr(i, length);
    const bool control = character.size() == 1 && (lead < 32 || lead == 127);
    text += control ? std::string_view("?") : character;
    i += length;
  }
  text += ' ';
  moveTo(out, 1, 1);
  setInk(out, Ink{terminalColourOf(15, depth_), terminalColourOf(4, depth_), false});
  out += text;
  cursorKnown_ = false;
  noteShown_ = note_;
  noteDrawn_ = true;
}

}  // namespace galo

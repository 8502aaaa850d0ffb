// A copy of the display's state without its framebuffer, for a copy of the
// screen that carries the pixels in a form of its own.
#include "platform/display/display.h"

namespace galo {

void Display::copyAllButFramebuffer(const Display& from) {
  mode_ = from.mode_;
  width_ = from.width_;
  height_ = from.height_;
  textRows_ = from.textRows_;
  textColumns_ = from.textColumns_;
  cellWidth_ = from.cellWidth_;
  cellHeight_ = from.cellHeight_;
  cells_ = from.cells_;
  cursorRow_ = from.cursorRow_;
  cursorColumn_ = from.cursorColumn_;
  cursorVisible_ = from.cursorVisible_;
  wrapPending_ = from.wrapPending_;
  windowTop_ = from.windowTop_;
  windowBottom_ = from.windowBottom_;
  foreground_ = from.foreground_;
  background_ = from.background_;
  penX_ = from.penX_;
  penY_ = from.penY_;
  penColour_ = from.penColour_;
  changeCount_ = from.changeCount_;
  // fillSeeds_ is the flood fill's scratch, not the screen.
  ownsScreen_ = from.ownsScreen_;
  teletype_ = from.teletype_;
}

std::span<uint8_t> Display::framebufferToFill() {
  // Shrinking keeps the room, so a copy that goes back and forth between
  // the modes allocates once.
  pixels_.resize(static_cast<size_t>(width_ * height_));
  return pixels_;
}

}  // namespace galo

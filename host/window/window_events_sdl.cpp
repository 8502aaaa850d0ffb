// The window's events: keys kept for the input, a window uncovered or
// resized drawn again, a closed window ending the program, and the note in
// the title.
#include <algorithm>
#include <csignal>

#include "host/window/sdl_library.h"
#include "host/window/window_keys.h"
#include "host/window/window_presenter_sdl.h"
#include "host/window/x11_window_watch.h"
#include "platform/cp437.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

// How long a note stays in the window's title.
constexpr uint64_t kNoteMilliseconds = 3000;
// How often the events are looked at where there is no connection to
// sleep on: a key waits this long at most.
constexpr int64_t kEventLookNanoseconds = 20'000'000;

// Ends the program the way Ctrl+C in the terminal does: the terminal's
// handler gives the terminal back and the process ends with status 130.
// Should SIGINT be ignored (the program was started that way), it still
// ends, through the normal exit.
[[noreturn]] void endAsByCtrlC() {
  std::raise(SIGINT);
  throw ProgramExit{130};
}

}  // namespace

void WindowPresenter::pumpEvents() {
  readEvents();
  if (endRequested_) endAsByCtrlC();
}

void WindowPresenter::poll() {
  pumpEvents();
  throwDrawingFailure();
}

void WindowPresenter::throwDrawingFailure() {
  if (drawingFailure_.empty()) return;
  std::string message;
  message.swap(drawingFailure_);
  throw PlatformFailure(message);
}

void WindowPresenter::readEvents() {
  if (!videoStarted_) return;
  if (noteEndsAtMilliseconds_ != 0 && sdl().GetTicks64() >= noteEndsAtMilliseconds_) {
    noteEndsAtMilliseconds_ = 0;
    if (window_ != nullptr) sdl().SetWindowTitle(window_, kTitle);
  }
  SDL_Event event;
  while (!endRequested_ && sdl().PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        endRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) endRequested_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Key polls read events too, and must not fail: a failure to
          // draw is kept for the next refresh or poll to report.
          try {
            present();
          } catch (const PlatformFailure& failure) {
            if (drawingFailure_.empty()) drawingFailure_ = failure.what();
          }
        }
        break;
      case SDL_TEXTINPUT:
        for (char code : utf8ToCp437(event.text.text)) keys_.emplace_back(1, code);
        break;
      case SDL_KEYDOWN:
        handleKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        break;
      default:
        break;
    }
  }
  // A window that another client destroyed can never be closed by the
  // user: its loss is taken as the close button.
  if (window_ != nullptr && x11WindowLost()) endRequested_ = true;
}

void WindowPresenter::handleKeyDown(int32_t keycode, uint16_t modifiers) {
  if ((modifiers & KMOD_CTRL) != 0 && keycode == SDLK_c) {
    endRequested_ = true;
    return;
  }
  std::string key = pcKeyOf(keycode, modifiers);
  if (!key.empty()) keys_.push_back(std::move(key));
}

WakeWait WindowPresenter::eventWait() const {
  if (!shown_) return {};
  int64_t timeout = -1;
  if (noteEndsAtMilliseconds_ != 0) {
    const uint64_t now = sdl().GetTicks64();
    timeout = now >= noteEndsAtMilliseconds_
                  ? 0
                  : static_cast<int64_t>(noteEndsAtMilliseconds_ - now) * 1'000'000;
  }
  const int fd = x11Events_.fd();
  if (fd < 0) {
    return {timeout < 0 ? kEventLookNanoseconds : std::min(timeout, kEventLookNanoseconds), -1};
  }
  // Events Xlib has read already are read at once. Reading the connection
  // here may also bring the error that tells the window was destroyed
  // under the program, with no event behind it to wake the wait: then the
  // events are read at once too, and the loss is seen.
  if (x11Events_.eventsQueued() || (window_ != nullptr && x11WindowLost())) return {0, fd};
  return {timeout, fd};
}

std::deque<std::string> WindowPresenter::takeKeys() {
  std::deque<std::string> out;
  out.swap(keys_);
  return out;
}

void WindowPresenter::showNote(const std::string& note) {
  if (window_ == nullptr) return;
  const std::string title = std::string(kTitle) + " - " + note;
  sdl().SetWindowTitle(window_, title.c_str());
  noteEndsAtMilliseconds_ = sdl().GetTicks64() + kNoteMilliseconds;
}

}  // namespace galo

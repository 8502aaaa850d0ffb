#include "host/window/window_presenter_sdl.h"

// The window's life: whether one can be had, opening it, showing and
// hiding it, giving SDL back at the end.
#include <cstdlib>
#include <cstring>

#include "host/window/sdl_library.h"
#include "host/window/window_layout.h"
#include "host/window/x11_window_watch.h"
#include "host/window/x_display_probe.h"
#include "platform/display/display.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

// How long an X server may take to answer a new connection. A server on
// the same machine answers in milliseconds, one across a slow link in well
// under a second.
constexpr int kDisplayAnswerMilliseconds = 3000;

}  // namespace

WindowPresenter::~WindowPresenter() {
  close();
}

bool WindowPresenter::displayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool WindowPresenter::available() {
  if (availability_ >= 0) return availability_ == 1;
  availability_ = 0;
  if (!displayNamed()) return false;
  // SDL waits for an X server's first answer without any limit: one that
  // takes the connection and never answers would hang the program here,
  // deaf to every key.
  const char* x11 = std::getenv("DISPLAY");
  // Open until SDL has its own connection (this function's end): a server
  // we are the only client of would otherwise reset as the check leaves.
  HeldXConnection check;
  if (x11 != nullptr && *x11 != '\0' &&
      probeXDisplay(x11, kDisplayAnswerMilliseconds, &check) == DisplayAnswer::Silent) {
    trouble_ = std::string("the display ") + x11 + " does not answer";
    return false;
  }
  if (sdlLibrary() == nullptr) return false;
  // The terminal's own handlers give the terminal back on Ctrl+C; SDL's
  // would turn the signal into a quit event that nobody reads.
  sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is copied to the X server as it is. Without this
  // SDL backs the surface with an OpenGL renderer, which on a machine
  // without a graphics processor is Mesa's software rasteriser: a hundred
  // megabytes and thirty threads to show a picture we have already drawn.
  sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted_ = true;
  // Without a usable display SDL quietly picks a driver that shows
  // nothing: that is no display.
  const char* driver = sdl().GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0) {
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    return false;
  }
  if (std::strcmp(driver, "x11") == 0) watchForLostX11Windows();
  availability_ = 1;
  return true;
}

void WindowPresenter::open() {
  int width = 640;
  int height = 480;
  SDL_Rect desktop{};
  if (sdl().GetDisplayUsableBounds(0, &desktop) == 0) {
    initialWindowSize(desktop.w, desktop.h, width, height);
  }
  window_ = sdl().CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr)
    throw PlatformFailure(std::string("cannot open a window: ") + sdl().GetError());
  if (sdl().GetWindowSurface(window_) == nullptr) {
    const std::string message = std::string("cannot draw in the window: ") + sdl().GetError();
    close();
    throw PlatformFailure(message);
  }
  watchX11Window(window_);
  x11Events_.attach(window_);
  sdl().StartTextInput();
}

void WindowPresenter::close() {
  if (frameSurface_ != nullptr) sdl().FreeSurface(frameSurface_);
  frameSurface_ = nullptr;
  // The window's own surface belongs to the window.
  windowSurface_ = nullptr;
  windowSurfaceWidth_ = windowSurfaceHeight_ = 0;
  if (window_ != nullptr) {
    sdl().DestroyWindow(window_);
    settleX11Errors();
  }
  window_ = nullptr;
  x11Events_.detach();
  frameWidth_ = frameHeight_ = 0;
  shown_ = false;
  if (videoStarted_) {
    // The window is the program's only use of SDL: give all of it back.
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    sdl().Quit();
    videoStarted_ = false;
    availability_ = -1;
  }
}

void WindowPresenter::refresh(const Display& display) {
  if (!available()) return;
  throwDrawingFailure();
  if (window_ == nullptr) open();
  if (!shown_) {
    sdl().ShowWindow(window_);
    sdl().RaiseWindow(window_);
    shown_ = true;
  }
  render(display);
  present();
  pumpEvents();
}

void WindowPresenter::finish(const Display&) {
  close();
}

void WindowPresenter::hide() {
  if (window_ != nullptr && shown_) sdl().HideWindow(window_);
  shown_ = false;
}

std::string WindowPresenter::videoDriver() const {
  if (!videoStarted_ || sdl().GetCurrentVideoDriver == nullptr) return {};
  const char* driver = sdl().GetCurrentVideoDriver();
  return driver == nullptr ? std::string() : std::string(driver);
}

}  // namespace galo

#include "host/window/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

#include "host/window/x11_events.h"

namespace galo {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

ErrorHandler previousHandler = nullptr;
// The window watched now and the one before it: destroying a lost window
// when the program ends brings one more error about it.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<unsigned long> earlierWindow{0};
std::atomic<bool> windowLost{false};
// SDL's connection to the server, known once a window is watched.
std::atomic<Display*> watchedDisplay{nullptr};
void* xlib = nullptr;

// Runs wherever Xlib reads an error from the server, inside SDL's calls.
int onXError(Display* display, XErrorEvent* error) {
  const bool aboutOurWindow =
      error->resourceid != 0 &&
      (error->resourceid == watchedWindow.load() || error->resourceid == earlierWindow.load());
  if (aboutOurWindow && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    if (error->resourceid == watchedWindow.load()) windowLost.store(true);
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

void* loadedLibrary(const char* name) {
  // Only a library SDL has already loaded: this never loads Xlib itself.
  return dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

}  // namespace

void watchForLostX11Windows() {
  if (xlib == nullptr) xlib = loadedLibrary("libX11.so.6");
  if (xlib == nullptr) return;
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  auto setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
  if (setErrorHandler == nullptr) return;
  // Xlib stays loaded from here on (the handle is kept), so the handler
  // outlives SDL's video being stopped and started again. Should ours
  // still be in place, the one before it is kept: passing errors on to
  // ourselves would never end.
  const ErrorHandler found = setErrorHandler(onXError);
  if (found != onXError) previousHandler = found;
}

void watchX11Window(SDL_Window* window) {
  const X11Handles handles = x11HandlesOf(window);
  if (handles.display == nullptr) return;
  earlierWindow.store(watchedWindow.load());
  watchedWindow.store(handles.window);
  watchedDisplay.store(static_cast<Display*>(handles.display));
  windowLost.store(false);
}

void settleX11Errors() {
  Display* display = watchedDisplay.exchange(nullptr);
  if (display == nullptr || xlib == nullptr) return;
  using Sync = int (*)(Display*, int);
  auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
  if (sync != nullptr) sync(display, 0);
}

bool x11WindowLost() {
  return windowLost.load();
}

}  // namespace galo

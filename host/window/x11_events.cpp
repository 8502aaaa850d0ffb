#include "host/window/x11_events.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace galo {
namespace {

// Only a library SDL has already loaded: this never loads one itself.
void* loadedLibrary(const char* name) {
  return dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

}  // namespace

X11Handles x11HandlesOf(SDL_Window* window) {
  void* sdl = loadedLibrary("libSDL2-2.0.so.0");
  if (sdl == nullptr) return {};
  using GetWindowWMInfo = SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*);
  auto getInfo = reinterpret_cast<GetWindowWMInfo>(dlsym(sdl, "SDL_GetWindowWMInfo"));
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  const bool x11 =
      getInfo != nullptr && getInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
  // SDL itself keeps the library loaded.
  dlclose(sdl);
  if (!x11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

void X11Events::attach(SDL_Window* window) {
  detach();
  const X11Handles handles = x11HandlesOf(window);
  if (handles.display == nullptr) return;
  void* xlib = loadedLibrary("libX11.so.6");
  if (xlib == nullptr) return;
  using ConnectionNumber = int (*)(void*);
  auto connectionNumber = reinterpret_cast<ConnectionNumber>(dlsym(xlib, "XConnectionNumber"));
  eventsQueued_ = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib, "XEventsQueued"));
  // Xlib stays loaded as long as SDL's video runs, longer than the window.
  dlclose(xlib);
  if (connectionNumber == nullptr || eventsQueued_ == nullptr) return;
  display_ = handles.display;
  fd_ = connectionNumber(display_);
}

void X11Events::detach() {
  display_ = nullptr;
  fd_ = -1;
}

bool X11Events::eventsQueued() const {
  // QueuedAfterFlush: flushes the requests, then counts the events
  // queued, reading what the connection has without blocking.
  constexpr int kQueuedAfterFlush = 2;
  return display_ != nullptr && eventsQueued_(display_, kQueuedAfterFlush) > 0;
}

}  // namespace galo

#pragma once
// The window's X connection, for the thread that reads the window's events
// to sleep on: it sleeps until the server sends something (a key, an
// uncovered window, the close button, the window destroyed) instead of
// looking every few milliseconds. Reached through the Xlib that SDL has
// loaded, like the watch for a lost window; the program needs no link to
// Xlib.
struct SDL_Window;

namespace galo {

// SDL's connection and X window for window; none (nullptr, 0) when the
// window is not on X11.
struct X11Handles {
  void* display = nullptr;
  unsigned long window = 0;
};
X11Handles x11HandlesOf(SDL_Window* window);

class X11Events {
 public:
  // Learns the connection of window; none when it is not on X11.
  void attach(SDL_Window* window);
  void detach();
  // The connection's descriptor, -1 when there is none to sleep on.
  int fd() const { return fd_; }
  // Sends the requests Xlib still holds and tells whether events already
  // wait in its queue: Xlib reads the connection inside other calls (a
  // drawn frame waits for the server's answer), and a sleep on the
  // descriptor would not see what it read.
  bool eventsQueued() const;

 private:
  void* display_ = nullptr;
  int fd_ = -1;
  int (*eventsQueued_)(void*, int) = nullptr;
};

}  // namespace galo

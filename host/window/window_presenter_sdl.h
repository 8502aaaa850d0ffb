#pragma once
// The SDL2 window: shows the video memory of the graphics modes (and of the
// text mode when there is no terminal), scaled by whole numbers at 4:3, and
// hands its key events to the keyboard. Its sources (window_*_sdl.cpp) and
// the library's loader are the only files that know SDL.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/system/wake_event.h"
#include "host/window/window_layout.h"
#include "host/window/window_screen.h"
#include "host/window/x11_events.h"

struct SDL_Window;
struct SDL_Surface;

namespace galo {

class WindowPresenter final : public WindowScreen {
 public:
  WindowPresenter() = default;
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Whether the environment names a graphical display (DISPLAY or
  // WAYLAND_DISPLAY). Cheap: SDL is not started.
  static bool displayNamed();
  // Whether a window can be opened: a display is named and SDL's video
  // starts with a real driver (its off-screen and dummy drivers are no
  // display). Worked out once, the first time it is asked.
  bool available() override;
  // Why a named display gave no window, when that is worth a warning (it
  // does not answer); empty otherwise.
  std::string trouble() const override { return trouble_; }

  // Opens the window the first time, shows it again after hide(), draws
  // the screen. Throws PlatformFailure when the window cannot be made.
  void refresh(const Display& display) override;
  void finish(const Display& display) override;
  void hide() override;
  bool shown() const { return shown_; }
  // SDL's video driver once the window's video has started, else empty.
  std::string videoDriver() const;

  // Handles the window's events: keys are kept for the key source, a
  // window uncovered or resized is drawn again, and closing the window
  // (or Ctrl+C in it, or another client destroying it) ends the program
  // the way Ctrl+C does in a terminal.
  void pumpEvents();
  // Reads the events; throws PlatformFailure when drawing the window
  // again (uncovered, resized) failed meanwhile.
  void poll() override;
  // How the thread that reads the window's events may sleep before it
  // reads them again: until input on the X connection or until the note
  // in the title is due to end. Nothing to read while the window is not
  // shown; on a display other than X11 the events are looked at every
  // 20 ms.
  WakeWait eventWait() const;
  // The keys received since the last call, as pollKey returns them.
  std::deque<std::string> takeKeys();
  // A short note in the window's title for a few seconds (a saved
  // picture's name).
  void showNote(const std::string& note);

 private:
  static constexpr const char* kTitle = "GALO";

  void open();
  void close();
  void render(const Display& display);
  void renderText(const Display& display);
  void renderGraphics(const Display& display);
  void present();
  void copyScaled(const WindowLayout& layout, uint8_t* pixels, int pitch, int width, int height);
  void readEvents();
  void throwDrawingFailure();
  void handleKeyDown(int32_t keycode, uint16_t modifiers);

  int availability_ = -1;  // -1 not yet known, 0 no, 1 yes
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  // The window's own surface, which SDL backs with shared memory of the X
  // server; frameSurface_ wraps frame_ for the rare surface that is not
  // 32-bit RGB, which SDL then converts.
  SDL_Surface* windowSurface_ = nullptr;
  SDL_Surface* frameSurface_ = nullptr;
  int windowSurfaceWidth_ = 0;
  int windowSurfaceHeight_ = 0;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  bool shown_ = false;
  bool endRequested_ = false;
  std::vector<uint32_t> frame_;      // XRGB, frameWidth_ x frameHeight_
  std::vector<uint32_t> scaledRow_;  // one row of frame_ widened to the window
  std::deque<std::string> keys_;
  uint64_t noteEndsAtMilliseconds_ = 0;
  X11Events x11Events_;
  std::string trouble_;
  std::string drawingFailure_;  // on SDL's clock; 0 when no note shows
};

}  // namespace galo

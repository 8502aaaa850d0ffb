#pragma once
// A presenter shows the video memory to a person: the terminal, the SDL2
// window, or nothing. It only reads the display.
#include <cstdint>
#include <string_view>

namespace galo {

class Display;

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the current screen; called from key polls and clock reads at most
  // 60 times a second, and at every mode change. Must never block.
  virtual void refresh(const Display& display) = 0;
  // The program is ending: show the final screen and give the terminal back
  // (the screen stays as the program left it).
  virtual void finish(const Display& display) = 0;
  // True when the presenter must draw again although the display did not
  // change (the terminal was resized, or the program came back from a
  // suspension).
  virtual bool needsRefresh() const { return false; }
  // Called at the refresh pace while the screen does not change: a window
  // reads its events, so that closing it is seen even while a timed test
  // draws nothing (the CPU test). Must never block.
  virtual void poll() {}
  // The shortest time between two refreshes while the program is busy (a
  // timed test runs) rather than waiting for a key. A presenter whose
  // output is expensive for its reader (pictures in a terminal) asks for
  // fewer frames then; outside timed tests every change is shown.
  virtual int64_t busyRefreshIntervalNanoseconds() const { return 1'000'000'000 / 60; }
  // The shortest time between two redraws that needsRefresh asks for: a
  // storm of resizes is drawn anew once in this time, not once a resize.
  virtual int64_t redrawIntervalNanoseconds() const { return 0; }
  // Whether a person can see the display as it is now. A failure shown on
  // a screen nobody sees must be told some other way.
  virtual bool showsScreen(const Display&) { return true; }
  // A one-line note about a failure that the screen also shows (the red
  // strip on a chart), for a presenter that cannot show the screen's own
  // text legibly (a reduced picture in a terminal). Empty: no note.
  virtual void showFailureNote(std::string_view) {}
  // A presenter that shows the screen beside the program (on a device
  // thread) throws here, on the program's thread, what went wrong there:
  // a window that could not be made, or closed. Called at every refresh
  // check.
  virtual void raisePendingFailure() {}
};

}  // namespace galo

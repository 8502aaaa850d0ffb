#pragma once
// Picks where the screen is shown, mode by mode: the text mode in the
// terminal when stdout is one, else in the window when a display can be
// opened, else nowhere; the graphics modes in the window when a display
// can be opened, else as a picture in the terminal when stdout is one,
// else nowhere. A window that cannot be drawn (a display that does not
// answer, or cannot give the window what it needs) is given up for the
// rest of the run with one warning line, and the screen goes where it
// would go without a display.
#include <atomic>
#include <cstdint>
#include <string>

#include "host/window/window_screen.h"
#include "platform/presenter.h"

namespace galo {

class TerminalPresenter;

enum class ShownIn : int16_t { Terminal, Window, Nowhere };

class HostPresenter final : public Presenter {
 public:
  // terminal: null when stdout is not a terminal. window: null when no
  // display is named.
  HostPresenter(TerminalPresenter* terminal, WindowScreen* window);

  void refresh(const Display& display) override;
  // Finishes whatever showed the screen; when stdout is not a terminal,
  // the text screen's rows also go to stdout as plain lines.
  void finish(const Display& display) override;
  bool needsRefresh() const override;
  void poll() override;
  bool showsScreen(const Display& display) override;
  // The terminal's picture may not show a failure's text legibly; the
  // window shows the screen itself at full size.
  void showFailureNote(std::string_view note) override;
  // The pace that whatever shows the screen now asks for.
  int64_t busyRefreshIntervalNanoseconds() const override;
  int64_t redrawIntervalNanoseconds() const override;

  ShownIn choose(const Display& display);
  // Where the last refresh showed the screen.
  ShownIn shownIn() const { return lastShownIn_.load(); }
  // The warning about a window given up, kept until the terminal is given
  // back; empty when there is none or it was said already.
  const std::string& warningForExit() const { return warning_; }
  // Whether the screen has been shown there during this run.
  bool usedTerminal() const { return usedTerminal_; }
  bool usedWindow() const { return usedWindow_; }

 private:
  bool windowUsable();
  void giveUpTheWindow(const std::string& why);

  TerminalPresenter* terminal_;
  WindowScreen* window_;
  bool windowShown_ = false;
  bool windowFailed_ = false;
  bool windowGivenUpWhileShown_ = false;
  std::string warning_;
  // Set on the video device's thread, read by the program's too.
  std::atomic<ShownIn> lastShownIn_{ShownIn::Nowhere};
  // Set on the video device's thread, read by the program's (the facts of
  // a run).
  std::atomic<bool> usedTerminal_{false};
  std::atomic<bool> usedWindow_{false};
};

}  // namespace galo

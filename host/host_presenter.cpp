#include "host/host_presenter.h"

#include <cstdio>

#include "host/null_presenter.h"
#include "host/terminal/terminal_presenter.h"
#include "platform/display/display.h"
#include "platform/platform_failure.h"

namespace galo {

HostPresenter::HostPresenter(TerminalPresenter* terminal, WindowScreen* window)
    : terminal_(terminal), window_(window) {}

ShownIn HostPresenter::choose(const Display& display) {
  const bool terminal = terminal_ != nullptr;
  if (!display.isGraphics()) {
    if (terminal) return ShownIn::Terminal;
    // Text printed before the screen is taken over goes to stdout as it
    // is (the help text through a pipe): no window for it.
    if (display.ownsScreen() && windowUsable()) return ShownIn::Window;
    return ShownIn::Nowhere;
  }
  if (windowUsable()) return ShownIn::Window;
  return terminal ? ShownIn::Terminal : ShownIn::Nowhere;
}

bool HostPresenter::windowUsable() {
  if (window_ == nullptr || windowFailed_) return false;
  if (window_->available()) return true;
  const std::string trouble = window_->trouble();
  if (!trouble.empty()) giveUpTheWindow(trouble);
  return false;
}

void HostPresenter::giveUpTheWindow(const std::string& why) {
  windowFailed_ = true;
  windowShown_ = false;
  warning_ = "no window (" + why + "); " +
             (terminal_ != nullptr ? "the screen is shown in the terminal instead"
                                   : "the program goes on without showing its screen");
  // With no terminal to draw on, the line cannot spoil a screen: it is said
  // at once. Otherwise it waits for the terminal to be given back.
  if (terminal_ == nullptr) {
    std::fprintf(stderr, "galo: %s\n", warning_.c_str());
    warning_.clear();
  }
}

void HostPresenter::refresh(const Display& display) {
  windowGivenUpWhileShown_ = false;
  ShownIn where = choose(display);
  if (where != ShownIn::Window && windowShown_) {
    window_->hide();
    windowShown_ = false;
  }
  if (where == ShownIn::Window) {
    try {
      window_->refresh(display);
      windowShown_ = true;
      usedWindow_ = true;
    } catch (const PlatformFailure& failure) {
      // A display that cannot give what the window needs ends nothing:
      // the screen goes where it would go without a display.
      window_->finish(display);
      giveUpTheWindow(failure.what());
      where = choose(display);
    }
  }
  lastShownIn_ = where;
  if (where == ShownIn::Terminal) {
    terminal_->refresh(display);
    usedTerminal_ = true;
  }
}

void HostPresenter::finish(const Display& display) {
  const ShownIn where = choose(display);
  if (window_ != nullptr) window_->finish(display);
  windowShown_ = false;
  if (terminal_ != nullptr) {
    // The terminal keeps what it showed last; only when it shows the
    // screen now is the final screen drawn.
    if (where == ShownIn::Terminal) {
      terminal_->finish(display);
    } else {
      terminal_->leave();
    }
  } else {
    NullPresenter().finish(display);
  }
}

bool HostPresenter::needsRefresh() const {
  if (windowGivenUpWhileShown_) return true;
  // A resized terminal that shows nothing of the program now is drawn
  // again when the program comes back to it (a mode change).
  return lastShownIn_ == ShownIn::Terminal && terminal_->needsRefresh();
}

bool HostPresenter::showsScreen(const Display& display) {
  return choose(display) != ShownIn::Nowhere;
}

void HostPresenter::showFailureNote(std::string_view note) {
  if (terminal_ != nullptr) terminal_->setNote(note);
}

int64_t HostPresenter::busyRefreshIntervalNanoseconds() const {
  if (lastShownIn_ == ShownIn::Terminal) return terminal_->busyRefreshIntervalNanoseconds();
  return Presenter::busyRefreshIntervalNanoseconds();
}

int64_t HostPresenter::redrawIntervalNanoseconds() const {
  if (lastShownIn_ == ShownIn::Terminal) return terminal_->redrawIntervalNanoseconds();
  return Presenter::redrawIntervalNanoseconds();
}

void HostPresenter::poll() {
  if (!windowShown_) return;
  try {
    window_->poll();
  } catch (const PlatformFailure& failure) {
    // Shown again where it belongs at the next refresh.
    window_->hide();
    giveUpTheWindow(failure.what());
    windowGivenUpWhileShown_ = true;
  }
}

}  // namespace galo

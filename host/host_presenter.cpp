#include "host/host_presenter.h"

#include "host/terminal/terminal_presenter.h"
#include "platform/display.h"

namespace galo {

HostPresenter::HostPresenter(TerminalPresenter* terminal, WindowScreen* window)
    : terminal_(terminal), window_(window) {}

ShownIn HostPresenter::choose(const Display& display) {
  const bool terminal = terminal_ != nullptr;
  if (!display.isGraphics()) {
    if (terminal) return ShownIn::Terminal;
    // Text printed before the screen is taken over goes to stdout as it
    // is (the help text through a pipe): no window for it.
    if (display.ownsScreen() && window_ != nullptr && window_->available()) return ShownIn::Window;
    return ShownIn::Nowhere;
  }
  if (window_ != nullptr && window_->available()) return ShownIn::Window;
  return terminal ? ShownIn::Terminal : ShownIn::Nowhere;
}

void HostPresenter::refresh(const Display& display) {
  const ShownIn where = choose(display);
  lastShownIn_ = where;
  if (where != ShownIn::Window && windowShown_) {
    window_->hide();
    windowShown_ = false;
  }
  if (where == ShownIn::Terminal) {
    terminal_->refresh(display);
    usedTerminal_ = true;
  }
  if (where == ShownIn::Window) {
    usedWindow_ = true;
    window_->refresh(display);
    windowShown_ = true;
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
  // A resized terminal that shows nothing of the program now is drawn
  // again when the program comes back to it (a mode change).
  return lastShownIn_ == ShownIn::Terminal && terminal_->needsRefresh();
}

int64_t HostPresenter::busyRefreshIntervalNanoseconds() const {
  if (lastShownIn_ == ShownIn::Terminal) return terminal_->busyRefreshIntervalNanoseconds();
  return Presenter::busyRefreshIntervalNanoseconds();
}

void HostPresenter::poll() {
  if (windowShown_) window_->poll();
}

}  // namespace galo

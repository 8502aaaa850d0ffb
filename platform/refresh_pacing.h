#pragma once
// When the machine shows its display. The policy is given every time it
// needs and reads no clock itself, so that it behaves the same whether the
// machine runs on the system clock, a virtual one or a video device of its
// own.
#include <cstdint>

namespace galo {

class RefreshPacing {
 public:
  // A presenter is looked at no more than 60 times a second, so that showing
  // the screen stays a small, constant share of every timed test.
  static constexpr int64_t kShortestIntervalNanoseconds = 1'000'000'000 / 60;
  // A slow presenter is refreshed twenty times its last refresh's cost
  // apart, but still four times a second however slow it is.
  static constexpr int64_t kCostShare = 20;
  static constexpr int64_t kLongestIntervalNanoseconds = 250'000'000;

  // Whether the display is to be looked at, at the steady time `now`: once
  // the shortest interval has passed since the last look, or at once after a
  // mode change. A look that is due counts as made.
  bool lookDue(int64_t now, bool modeChanged);
  // Whether a display that changed is shown at `now`, rather than left for
  // a later look because the last refresh was too recent for its cost or
  // for the presenter's own shortest interval (`floorNanoseconds`, which it
  // asks for while a timed test runs; 0 for none). A new mode is always
  // shown at once.
  bool showDue(int64_t now, bool modeChanged, int64_t floorNanoseconds = 0) const;
  // Notes a refresh that began at `now` and took `costNanoseconds`. The
  // first refresh of a mode, which may open a window, sets no pace.
  void refreshed(int64_t now, int64_t costNanoseconds, bool modeChanged);

  int64_t intervalNanoseconds() const { return intervalNanoseconds_; }

 private:
  int64_t lastLook_ = 0;
  int64_t lastRefresh_ = 0;
  int64_t intervalNanoseconds_ = kShortestIntervalNanoseconds;
};

}  // namespace galo

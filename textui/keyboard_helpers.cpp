#include "textui/keyboard_helpers.h"

#include "platform/clock.h"

namespace galo {

namespace {
constexpr int kFlushReads = 31;
}

void flushKeyboard(Machine& pc) {
  for (int i = 0; i < kFlushReads; ++i) pc.pollKey();
}

void waitForKey(Machine& pc) {
  flushKeyboard(pc);
  while (pc.pollKey().empty()) {
  }
}

void delaySeconds(Machine& pc, double seconds) {
  const double start = static_cast<double>(pc.secondsSinceMidnight());
  const double target = start + seconds;
  for (;;) {
    double now = static_cast<double>(pc.secondsSinceMidnight());
    // The clock starts again from 0 at midnight. A reading below the start
    // belongs to the next day, so it counts a whole day further on; without
    // that a wait begun just before midnight would never end.
    if (now < start) now += kSecondsPerDay;
    if (now > target) return;
    // The reading can change only at the timer's next tick.
    pc.awaitClockTick();
  }
}

}  // namespace galo

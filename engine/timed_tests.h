#pragma once
// The timed test battery: each of the ten tests counts how many elements it
// completes in testSeconds and stores the count per second in ResultTable.
// The stored scores are compared with reference values that were taken with
// exactly this loop, so its shape is a contract: one element, the count, one
// clock reading, and nothing else.
#include <cmath>
#include <cstdint>

#include "engine/session.h"
#include "platform/clock.h"
#include "platform/numbers.h"

namespace galo {

// The video modes runTest is called with. 2 and 3 behave alike: the screen
// is left as it is (the text screen) and the score is filed with the
// 640 x 480 results; only the CPU test runs in them.
inline constexpr int16_t kVideo320x200 = 0;
inline constexpr int16_t kVideo640x480 = 1;
inline constexpr int16_t kVideoUnchanged = 2;

// Tests 1-9 are the graphics tests; this one is the CPU speed test.
inline constexpr int16_t kCpuSpeedTest = 10;

// A random whole number: floor(rnd() x n) + 1, so 1 ... n for n > 0 and
// n + 1 ... 1 for negative n (the paste block's colour in 16 colours).
// Inline and without floating point: test 6's element is three of these
// and one pixel.
inline int16_t randomUpTo(Machine& pc, int16_t n) {
  return i16(pc.random.floorOfNextTimes(n) + 1);
}

// The seconds a timed test has run, from the floored start second, told
// by the readings one after another. The clock starts again from 0 at
// midnight: a reading more than half a day below the one before it
// belongs to the next day, however many days the test lasts. A smaller
// drop is the wall clock being set back; the time then stands still for
// that reading instead of ending the test early or stretching it by a day.
class ElapsedSeconds {
 public:
  explicit ElapsedSeconds(double startSecond) : lastReading_(startSecond) {}
  double after(float reading) {
    const double now = static_cast<double>(reading);
    double step = now - lastReading_;
    if (step < -kSecondsPerDay / 2) {
      step += kSecondsPerDay;
    } else if (step < 0) {
      step = 0;
    }
    lastReading_ = now;
    elapsed_ += step;
    return elapsed_;
  }

 private:
  double lastReading_;
  double elapsed_ = 0;
};

// The timing loop shared by every test. The first element is always done
// and counted before the clock is first read; the clock is read once per
// element, and the element during which the time ran out is counted.
// Returns the element count.
template <typename Element>
double timeElements(Machine& pc, double startSecond, double testSeconds, Element&& element) {
  double elementCount = 0;
  ElapsedSeconds elapsed(startSecond);
  while (true) {
    // Between two ticks of the timer the reading cannot change, so neither
    // can the elapsed time: only a tick needs the clock read and the time
    // worked out. Without a timer device every element reads the clock.
    // The elements between two ticks are counted in a whole number, which
    // the compiler keeps in a register across the rare clock read where it
    // kept the double count in memory, a store and a load for every element;
    // adding it to the count is exact.
    int64_t sinceTick = 0;
    do {
      element();
      ++sinceTick;
    } while (pc.clockStandsStill());
    elementCount = elementCount + static_cast<double>(sinceTick);
    if (elapsed.after(pc.readClockOnTick()) > testSeconds) return elementCount;
  }
}

// Turns an element count into the stored score: divides by testSeconds,
// gives back the user's testSeconds when the CPU test ran longer
// (savedSeconds not 0), scales in scoring mode 2, rounds (a fraction of
// exactly one half goes down), sets lastRate and the slot, and in detailed
// scoring shows the detail screen and waits for a key.
void scoreTest(Session& session, int16_t videoMode, int16_t testNumber, double elementCount,
               double savedSeconds);

// Runs one test (1-10) in one of the video modes above.
void runTest(Session& session, int16_t videoMode, int16_t testNumber);

}  // namespace galo

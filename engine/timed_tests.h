#pragma once
// The timed test battery: each of the ten tests counts how many elements it
// completes in testSeconds and stores the count per second in ResultTable.
// The stored scores are compared with reference values that were taken with
// exactly this loop, so its shape is a contract: one element, the count, one
// clock reading, and nothing else.
#include <cmath>
#include <cstdint>

#include "engine/battery.h"
#include "engine/session.h"
#include "platform/clock.h"
#include "platform/numbers.h"

namespace galo {

// A random whole number: floor(rnd() x n) + 1, so 1 ... n for n > 0 and
// n + 1 ... 1 for negative n (the paste block's colour in 16 colours).
// Inline and without floating point: test 6's element is three of these
// and one pixel.
inline int16_t randomUpTo(Random& random, int16_t n) {
  return i16(random.floorOfNextTimes(n) + 1);
}
inline int16_t randomUpTo(Machine& pc, int16_t n) {
  return randomUpTo(pc.random, n);
}

// Test 6's element in a graphics mode M, for the elements between two
// ticks of the timer. The points test is the cheapest element of all, so
// what surrounds its three draws and its pixel weighs most in its score:
// the generator here is a copy the loop keeps in registers, the mode's
// sizes are constants, and the pixels go through the display's PixelRun.
// The generator is handed back when the batch ends, the pen and the
// change count with the PixelRun, all before the clock is read: from the
// presenter's look at the screen on, everything stands as if each point
// had been drawn by setPixel with the machine's own generator. The same
// numbers are drawn in the same order and set the same pixels.
template <ScreenMode M>
class PointsBatch {
 public:
  explicit PointsBatch(Machine& pc) : pc_(pc), random_(pc.random), pixels_(pc.display) {}
  PointsBatch(const PointsBatch&) = delete;
  PointsBatch& operator=(const PointsBatch&) = delete;
  ~PointsBatch() { pc_.random = random_; }

  void operator()() {
    const int16_t x = randomUpTo(random_, figuresOf(M).pixelWidth);
    const int16_t y = randomUpTo(random_, figuresOf(M).pixelHeight);
    const int16_t colour = randomUpTo(random_, figuresOf(M).colourCount);
    pixels_.set(x, y, colour);
  }

 private:
  Machine& pc_;
  Random random_;
  Display::PixelRun<M> pixels_;
};

// An element whose working state the timing loop keeps in its own
// variables from one tick to the next: batch() makes the holder of that
// state for one stretch between ticks (a PointsBatch), which is called
// once per element and gives the state back when it ends.
template <typename MakeBatch>
struct Batched {
  MakeBatch batch;
};
// Spelled out for compilers that do not yet deduce an aggregate's type
// from its members (clang before 17, which builds the fuzz targets).
template <typename MakeBatch>
Batched(MakeBatch) -> Batched<MakeBatch>;

// What the timing loop calls for each element between two ticks: a fresh
// batch of a Batched element, or the element itself.
template <typename Element>
decltype(auto) batchOf(Element& element) {
  if constexpr (requires { element.batch(); }) {
    return element.batch();
  } else {
    return (element);
  }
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

// The elements of a timed test from one tick of the timer to the next:
// between two ticks the clock reading cannot change, so neither can the
// elapsed time, and only a tick needs the clock read and the time worked
// out. Without a timer device the count never stands still: one element.
// They are counted in a whole number, which stays in a register where a
// double count was kept in memory, a store and a load for every element;
// adding it to the test's count is exact. A Batched element's state is
// held for the same stretch and given back on return. Out of line, so
// that the registers are all the stretch's own: inlined into runTest, the
// points test's loop kept the tick count's address on the stack and made
// its constants afresh for every element.
template <typename Element>
[[gnu::noinline]] int64_t elementsUntilTick(Machine& pc, Element& element) {
  int64_t sinceTick = 0;
  auto&& draw = batchOf(element);
  const uint32_t seen = pc.ticksSeen();
  do {
    draw();
    ++sinceTick;
  } while (pc.ticksStillAt(seen));
  return sinceTick;
}

// The timing loop shared by every test. The first element is always done
// and counted before the clock is first read; the clock is read once per
// element, and the element during which the time ran out is counted.
// Returns the element count.
template <typename Element>
double timeElements(Machine& pc, double startSecond, double testSeconds, Element&& element) {
  double elementCount = 0;
  ElapsedSeconds elapsed(startSecond);
  while (true) {
    elementCount = elementCount + static_cast<double>(elementsUntilTick(pc, element));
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

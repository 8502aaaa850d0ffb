#pragma once
// Helpers shared by the engine tests: a clock that makes the timed loops
// run a known number of elements, keys typed once the program waits, and a
// probe that counts every poll of the keyboard.
#include <string>

#include "platform/keyboard.h"
#include "support/test_machine.h"

namespace galo::testkit {

// A clock read at whole multiples of stepSeconds, never rounded to timer
// ticks. Started on a whole second, a test of T seconds then counts
// T / stepSeconds - 1 elements: the delay ends one step past its target and
// the start second is floored, which leaves the loop T seconds less two
// steps, plus the element that ran out the time.
inline void useSteppedClock(TestMachine& m, double stepSeconds, double startSeconds = 3600.0) {
  m.clock.setTicking(false);
  m.clock.setSeconds(startSeconds);
  m.clock.setStep(stepSeconds);
}

// Counts the polls of the keyboard and, if asked, types a key on every
// typeEvery-th poll: with 40, each wait for a key (a flush of 31 polls,
// then polling) gets exactly one fresh key after its flush.
class KeyProbe final : public KeySource {
 public:
  explicit KeyProbe(int typeEvery = 0) : typeEvery_(typeEvery) {}
  void pump(Keyboard& keyboard, double) override {
    ++polls;
    if (typeEvery_ > 0 && polls % typeEvery_ == 0 && keyboard.pushKey("\r")) ++typed;
  }
  bool ended() const override { return false; }
  int polls = 0;
  int typed = 0;

 private:
  int typeEvery_;
};

}  // namespace galo::testkit

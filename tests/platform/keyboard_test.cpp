#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/platform_failure.h"
#include "platform/scan_code.h"
#include "support/scripted_key_source.h"

namespace galo {
namespace {

// A clock whose steady count moves by a fixed step at every read and by the
// asked time at every sleep; it counts the sleeps.
class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(int64_t stepNanoseconds) : step_(stepNanoseconds) {}
  ClockReading read() override {
    now_ += step_;
    return {0.0f, now_};
  }
  void sleepNanoseconds(int64_t nanoseconds) override {
    ++sleeps;
    longestSleep = std::max(longestSleep, nanoseconds);
    now_ += nanoseconds;
  }
  int64_t fineNanoseconds() override { return now_; }
  int64_t now_ = 0;
  int sleeps = 0;
  int64_t longestSleep = 0;

 private:
  int64_t step_;
};

// A source that never ends and never types: a terminal nobody touches.
struct QuietTerminal final : KeySource {
  void pump(Keyboard&, double) override {}
  bool ended() const override { return false; }
};

TEST(Keyboard, HoldsFifteenKeysAndDropsTheRest) {
  SteppingClock clock(1000);
  Keyboard keyboard(clock);
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.pushKey(std::string(1, char('a' + i))));
  EXPECT_FALSE(keyboard.pushKey("z"));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.pollKey(), std::string(1, char('a' + i)));
  EXPECT_EQ(keyboard.pollKey(), "");
}

TEST(Keyboard, AFlushStaysInstantButAWaitBacksOff) {
  // Even with a slow clock (3 ms a read), the 31 polls of a flush never sleep.
  SteppingClock clock(3'000'000);
  QuietTerminal terminal;
  Keyboard keyboard(clock);
  keyboard.addSource(terminal);
  for (int i = 0; i < 31; ++i) keyboard.pollKey();
  EXPECT_EQ(clock.sleeps, 0);

  // Going on polling is waiting: the keyboard gives the processor away, a
  // millisecond at most each time.
  for (int i = 0; i < 100; ++i) keyboard.pollKey();
  EXPECT_GT(clock.sleeps, 90);
  EXPECT_LE(clock.longestSleep, 1'000'000);

  // A key ends the stretch: the next flush is instant again.
  keyboard.pushKey("k");
  EXPECT_EQ(keyboard.pollKey(), "k");
  clock.sleeps = 0;
  for (int i = 0; i < 31; ++i) keyboard.pollKey();
  EXPECT_EQ(clock.sleeps, 0);
}

TEST(Keyboard, ScriptedKeysAreTypedOnlyWhileTheProgramWaits) {
  SteppingClock clock(10'000'000);  // 10 ms a read: a flush "lasts" 310 ms
  ScriptedKeySource script{"a", "b"};
  Keyboard keyboard(clock);
  keyboard.addSource(script);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(keyboard.pollKey(), "") << "poll " << i;
  std::vector<std::string> keys;
  int polls = 0;
  while (keys.size() < 2 && polls < 1000) {
    ++polls;
    if (std::string key = keyboard.pollKey(); !key.empty()) keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(script.ended());
}

TEST(Keyboard, EndsTheProgramWhenNoKeyCanCome) {
  SteppingClock clock(100'000);
  ScriptedKeySource script{"x"};
  Keyboard keyboard(clock);
  keyboard.addSource(script);
  std::string typed;
  int status = -1;
  std::string note;
  try {
    for (int i = 0; i < 100000; ++i) typed += keyboard.pollKey();
  } catch (const ProgramExit& exit) {
    status = exit.status;
    note = exit.note;
  }
  EXPECT_EQ(typed, "x");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(note, "input ended");
}

TEST(Keyboard, AFlushNeverEndsTheProgram) {
  SteppingClock clock(50'000'000);  // 50 ms a read
  ScriptedKeySource nothing;
  Keyboard keyboard(clock);
  keyboard.addSource(nothing);
  for (int i = 0; i < 31; ++i) EXPECT_NO_THROW(keyboard.pollKey());
}

TEST(Keyboard, PlatformKeysAreSwallowedBeforeTheBuffer) {
  SteppingClock clock(1000);
  Keyboard keyboard(clock);
  std::vector<std::string> seen;
  keyboard.setPlatformKeyHandler([&](const std::string& key) {
    seen.push_back(key);
    return key == extendedKey(ScanCode::F12);
  });
  for (int i = 0; i < 15; ++i) keyboard.pushKey("a");
  // The handler sees the key even when the buffer is full.
  EXPECT_TRUE(keyboard.pushKey(extendedKey(ScanCode::F12)));
  EXPECT_FALSE(keyboard.pushKey("b"));
  EXPECT_EQ(seen.size(), 17u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.pollKey(), "a");
  EXPECT_EQ(keyboard.pollKey(), "");
}

}  // namespace
}  // namespace galo

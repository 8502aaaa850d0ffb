#include "platform/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/terminal/stdin_key_source.h"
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

// A pipe on stdin: its bytes are keys, typed one at a time, each only once
// the program has polled an empty buffer for a while; at its end the
// program ends.
TEST(StdinKeySource, APipeIsTypedKeyByKeyThenEnds) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = "\x1b[B\rP\x1b";
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);

  SteppingClock clock(100'000);  // 0.1 ms a read
  StdinKeySource source(fds[0]);
  Keyboard keyboard(clock);
  keyboard.addSource(source);
  std::vector<std::string> keys;
  std::vector<int> pollsBefore;
  int polls = 0;
  bool exited = false;
  try {
    for (int i = 0; i < 100000; ++i) {
      ++polls;
      if (std::string key = keyboard.pollKey(); !key.empty()) {
        keys.push_back(key);
        pollsBefore.push_back(polls);
        polls = 0;
      }
    }
  } catch (const ProgramExit&) {
    exited = true;
  }
  close(fds[0]);
  EXPECT_TRUE(exited);
  EXPECT_EQ(keys, (std::vector<std::string>{extendedKey(ScanCode::Down), "\r", "P", "\x1b"}));
  for (int before : pollsBefore) EXPECT_GT(before, 31);
}

TEST(StdinKeySource, ALoneEscFromAnOpenPipeArrivesAfterItsWait) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "\x1b", 1), 1);

  SteppingClock clock(1'000'000);
  StdinKeySource source(fds[0]);
  Keyboard keyboard(clock);
  keyboard.addSource(source);
  const auto start = std::chrono::steady_clock::now();
  std::string key;
  while (key.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    key = keyboard.pollKey();
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(key, "\x1b");
  EXPECT_GE(waited, std::chrono::milliseconds(30));
  EXPECT_FALSE(source.ended());
  close(fds[1]);
  close(fds[0]);
}

// A terminal's keys enter the buffer as soon as they are read: no waiting
// for the program to be idle, several at once.
TEST(StdinKeySource, ATerminalsKeysEnterAtOnce) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);

  SteppingClock clock(1000);
  StdinKeySource source(slave);
  Keyboard keyboard(clock);
  keyboard.addSource(source);
  const std::string bytes = "\x1b[Aq\r";
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // The bytes may take a moment to cross the terminal.
  std::string first;
  for (int i = 0; i < 2000 && first.empty(); ++i) {
    first = keyboard.pollKey();
    if (first.empty()) usleep(1000);
  }
  EXPECT_EQ(first, extendedKey(ScanCode::Up));
  EXPECT_EQ(keyboard.pollKey(), "q");
  EXPECT_EQ(keyboard.pollKey(), "\r");
  EXPECT_FALSE(source.ended());
  close(slave);
  close(master);
}

}  // namespace
}  // namespace galo

#pragma once
// The PC's type-ahead buffer. Every key source (the terminal, a pipe or file
// on stdin, the window) feeds the same buffer of 15 keys, like the PC's.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace galo {

class Clock;
class Keyboard;

// A key source hands its keys to the keyboard when polled. It must never
// block.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // idleSeconds: how long the program has been polling an empty buffer
  // (0 while keys are waiting, and during the first polls of a keyboard
  // flush); piped keys are typed only once it waits.
  virtual void pump(Keyboard& keyboard, double idleSeconds) = 0;
  // True once no key can ever come from this source again (a pipe that has
  // ended). A window or a terminal never ends.
  virtual bool ended() const = 0;
  // True once a script of keys (a pipe or a file on stdin) has run out.
  // The script is over then, whatever the other sources could still give
  // (a window that is shown): the program ends when it next waits.
  virtual bool scriptEnded() const { return false; }
};

// Blocks the program while it waits for a key: until a key source may
// have something new (a key, the end of input, a closed window) or the
// timeout passes. The host's input device provides it; without one an idle
// keyboard gives the processor away in short sleeps on the clock.
class KeyWaiter {
 public:
  virtual ~KeyWaiter() = default;
  virtual void waitForInput(int64_t timeoutNanoseconds) = 0;
};

class Keyboard {
 public:
  static constexpr std::size_t kBufferSize = 15;
  // Idle polling after which typed (piped or scripted) keys enter.
  static constexpr double kTypingIdleSeconds = 0.05;

  explicit Keyboard(Clock& clock) : clock_(clock) {}

  void addSource(KeySource& source) { sources_.push_back(&source); }
  // A key as pollKey returns it: one character, or NUL and the scan code.
  // The platform key handler sees it first and may swallow it. Returns
  // false when the buffer is full and the key is dropped.
  bool pushKey(std::string key);
  bool empty() const { return buffer_.empty(); }
  // Sees every key before it enters the buffer; returning true swallows
  // the key (the platform's own keys, such as saving a picture of the
  // screen). An empty function removes the handler.
  void setPlatformKeyHandler(std::function<bool(const std::string& key)> handler) {
    platformKeyHandler_ = std::move(handler);
  }

  // Never waits: an empty text when no key is waiting, otherwise the oldest
  // key. Polls the sources first. When every source has ended and the
  // program keeps waiting, ends the program as if the user had left
  // (throws ProgramExit).
  std::string pollKey();

  // beforeBlocking runs each time, just before the keyboard blocks in the
  // waiter (the machine shows the screen then).
  void setWaiter(KeyWaiter* waiter, std::function<void()> beforeBlocking) {
    waiter_ = waiter;
    beforeBlocking_ = std::move(beforeBlocking);
  }
  // The longest a waiting keyboard blocks at a time when nothing happens:
  // about one wake-up a second.
  static constexpr int64_t kLongestBlockNanoseconds = 1'000'000'000;

 private:
  void giveProcessorAway();
  void noteEmptyPoll(int64_t nowNanoseconds);
  double idleSeconds() const;

  Clock& clock_;
  std::vector<KeySource*> sources_;
  std::deque<std::string> buffer_;
  std::function<bool(const std::string&)> platformKeyHandler_;
  KeyWaiter* waiter_ = nullptr;
  std::function<void()> beforeBlocking_;
  // The current stretch of polls that found the buffer empty.
  int emptyPolls_ = 0;
  int64_t lastEmptyPollNanoseconds_ = 0;
  int64_t idleNanoseconds_ = 0;
};

}  // namespace galo

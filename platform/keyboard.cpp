#include "platform/keyboard.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/platform_failure.h"

namespace galo {

namespace {

// A keyboard flush reads the buffer 31 times in a row. Polling counts as
// waiting only beyond that, so that a flush stays instant and never eats a
// typed key, whatever the clock says.
constexpr int kFlushPolls = 31;
// Between two polls of one waiting loop lies at most this much time; a
// longer gap is work done by the program, not waiting.
constexpr int64_t kLongestPollGapNanoseconds = 5'000'000;
// Once the program has waited this long, each empty poll gives the
// processor away for a moment, so that a menu does not burn a whole core.
constexpr int64_t kBackOffIdleNanoseconds = 5'000'000;
constexpr int64_t kBackOffSleepNanoseconds = 1'000'000;
// A clock that stands still (a test's) would never let the idle time grow:
// this many empty polls in a row count as waiting too.
constexpr int kBackOffPolls = 4096;
// When no key can ever come, the program ends after waiting this long.
constexpr int64_t kEndedIdleNanoseconds = 50'000'000;

}  // namespace

bool Keyboard::pushKey(std::string key) {
  if (platformKeyHandler_ && platformKeyHandler_(key)) return true;
  if (buffer_.size() >= kBufferSize) return false;
  buffer_.push_back(std::move(key));
  return true;
}

void Keyboard::noteEmptyPoll(int64_t nowNanoseconds) {
  if (emptyPolls_ > 0) {
    const int64_t gap = nowNanoseconds - lastEmptyPollNanoseconds_;
    idleNanoseconds_ += std::clamp<int64_t>(gap, 0, kLongestPollGapNanoseconds);
  }
  ++emptyPolls_;
  lastEmptyPollNanoseconds_ = nowNanoseconds;
}

double Keyboard::idleSeconds() const {
  if (emptyPolls_ <= kFlushPolls) return 0;
  return static_cast<double>(idleNanoseconds_) / 1e9;
}

std::string Keyboard::pollKey() {
  const bool wasEmpty = buffer_.empty();
  if (wasEmpty) noteEmptyPoll(clock_.read().steadyNanoseconds);
  const double idle = wasEmpty ? idleSeconds() : 0;
  for (KeySource* source : sources_) source->pump(*this, idle);

  if (!buffer_.empty()) {
    emptyPolls_ = 0;
    idleNanoseconds_ = 0;
    std::string key = std::move(buffer_.front());
    buffer_.pop_front();
    return key;
  }

  if (emptyPolls_ > kFlushPolls) {
    const bool noKeyCanCome =
        std::all_of(sources_.begin(), sources_.end(),
                    [](const KeySource* source) { return source->ended(); }) ||
        std::any_of(sources_.begin(), sources_.end(),
                    [](const KeySource* source) { return source->scriptEnded(); });
    if (noKeyCanCome && idleNanoseconds_ >= kEndedIdleNanoseconds) {
      // The note goes out once the terminal is given back, below the screen.
      throw ProgramExit{0, "input ended"};
    }
    // A waiter blocks until something happens, so the program may block as
    // soon as a flush is over; sleeping on the clock waits for a real pause.
    if (waiter_ != nullptr || idleNanoseconds_ >= kBackOffIdleNanoseconds ||
        emptyPolls_ > kBackOffPolls) {
      giveProcessorAway();
    }
  }
  return {};
}

void Keyboard::giveProcessorAway() {
  if (waiter_ == nullptr) {
    clock_.sleepNanoseconds(kBackOffSleepNanoseconds);
    return;
  }
  // Typed keys and the end of input both wait for the program to have
  // been idle for a while; until then the block is cut short so that they
  // come on time. After that only a key, the end of input or the next
  // second wakes the program.
  const int64_t typingIdle = static_cast<int64_t>(kTypingIdleSeconds * 1e9);
  const int64_t untilTyping = std::max(typingIdle, kEndedIdleNanoseconds) - idleNanoseconds_;
  const int64_t timeout =
      untilTyping > 0 ? std::max(untilTyping, kBackOffSleepNanoseconds) : kLongestBlockNanoseconds;
  if (beforeBlocking_) beforeBlocking_();
  const int64_t before = clock_.read().steadyNanoseconds;
  waiter_->waitForInput(timeout);
  const int64_t after = clock_.read().steadyNanoseconds;
  // The whole block was waiting, however long it lasted.
  idleNanoseconds_ += std::max<int64_t>(after - before, 0);
  lastEmptyPollNanoseconds_ = after;
}

}  // namespace galo

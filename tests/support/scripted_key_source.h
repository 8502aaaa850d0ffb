#pragma once
// Keys for tests, typed the way a person (or a pipe) would: each enters the
// buffer once the program has been waiting for a key, so a keyboard flush
// never eats one. Ended once every key has been typed.
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/keyboard.h"

namespace galo {

class ScriptedKeySource final : public KeySource {
 public:
  ScriptedKeySource() = default;
  ScriptedKeySource(std::initializer_list<std::string> keys) : keys_(keys) {}

  // Queues a key as pollKey returns it ("\r", "\x1b", extendedKey(72)).
  void add(std::string key) { keys_.push_back(std::move(key)); }
  std::size_t remaining() const { return keys_.size(); }
  // Called just before each key is typed, while the program waits for it:
  // the moment to look at the screen as the person typing sees it.
  void setBeforeEachKey(std::function<void(const std::string& key)> watcher) {
    beforeEachKey_ = std::move(watcher);
  }

  void pump(Keyboard& keyboard, double idleSeconds) override;
  bool ended() const override { return keys_.empty(); }

 private:
  std::deque<std::string> keys_;
  std::function<void(const std::string&)> beforeEachKey_;
};

// An extended key as pollKey returns it: NUL and the PC scan code.
std::string extendedKey(int scanCode);

}  // namespace galo

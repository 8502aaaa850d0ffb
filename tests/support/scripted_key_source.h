#pragma once
// Keys for tests, typed the way a person (or a pipe) would: each enters the
// buffer once the program has been waiting for a key, so a keyboard flush
// never eats one. Ended once every key has been typed.
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/keyboard.h"
#include "platform/scan_code.h"

namespace galo {

class ScriptedKeySource final : public KeySource {
 public:
  ScriptedKeySource() = default;
  ScriptedKeySource(std::initializer_list<std::string> keys) {
    for (const std::string& key : keys) add(key);
  }

  // Queues a key as pollKey returns it ("\r", "\x1b",
  // extendedKey(ScanCode::Up)).
  void add(std::string key) { type(std::move(key)); }
  // The same, with an action run just before the key is typed, to look at
  // the screen or change the world between keys.
  void type(std::string key, std::function<void()> before = {}) {
    keys_.push_back({std::move(key), std::move(before)});
  }
  // Each character of keys, one key apiece.
  void typeEach(const std::string& keys) {
    for (const char c : keys) type(std::string(1, c));
  }
  std::size_t remaining() const { return keys_.size(); }
  // Called just before each key is typed, while the program waits for it:
  // the moment to look at the screen as the person typing sees it.
  void setBeforeEachKey(std::function<void(const std::string& key)> watcher) {
    beforeEachKey_ = std::move(watcher);
  }

  void pump(Keyboard& keyboard, double idleSeconds) override;
  bool ended() const override { return keys_.empty(); }

 private:
  struct Key {
    std::string key;
    std::function<void()> before;
  };
  std::deque<Key> keys_;
  std::function<void(const std::string&)> beforeEachKey_;
};

}  // namespace galo

#include "support/scripted_key_source.h"

namespace galo {

void ScriptedKeySource::pump(Keyboard& keyboard, double idleSeconds) {
  if (keys_.empty() || idleSeconds < Keyboard::kTypingIdleSeconds) return;
  // The key still counts as remaining while the watchers look.
  if (beforeEachKey_) beforeEachKey_(keys_.front().key);
  if (keys_.front().before) keys_.front().before();
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  keyboard.pushKey(std::move(key));
}

}  // namespace galo

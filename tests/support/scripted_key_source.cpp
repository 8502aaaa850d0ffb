#include "support/scripted_key_source.h"

namespace galo {

void ScriptedKeySource::pump(Keyboard& keyboard, double idleSeconds) {
  if (keys_.empty() || idleSeconds < Keyboard::kTypingIdleSeconds) return;
  if (beforeEachKey_) beforeEachKey_(keys_.front());
  keyboard.pushKey(std::move(keys_.front()));
  keys_.pop_front();
}

std::string extendedKey(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

}  // namespace galo

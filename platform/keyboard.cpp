// Placeholder type-ahead buffer until the key sources land.
#include "platform/keyboard.h"

#include <algorithm>

namespace galo {

void Keyboard::removeSource(KeySource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

bool Keyboard::pushKey(std::string key) {
  if (buffer_.size() >= kBufferSize) return false;
  buffer_.push_back(std::move(key));
  return true;
}

std::string Keyboard::pollKey() {
  for (KeySource* source : sources_) source->pump(*this, 0);
  if (buffer_.empty()) return {};
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

}  // namespace galo

/*
 * Passes keys from a device thread to the program's thread through a deque under one mutex: push
 * and setEnded ring the program awake, and pump moves keys on to the keyboard.
 */
#include "host/devices/key_queue.h"

namespace galo {

KeyQueue::KeyQueue(Entry entry, const WakeEvent& programWake, const WakeEvent* taken, bool script)
    : entry_(entry), script_(script), programWake_(programWake), taken_(taken) {}

void KeyQueue::push(std::vector<std::string> keys) {
  if (keys.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    for (std::string& key : keys) keys_.push_back(std::move(key));
  }
  programWake_.ring();
}

void KeyQueue::setEnded(bool ended) {
  {
    const std::lock_guard lock(mutex_);
    // Repeating the current state wakes nobody.
    if (ended_ == ended) return;
    ended_ = ended;
  }
  programWake_.ring();
}

std::size_t KeyQueue::size() const {
  const std::lock_guard lock(mutex_);
  return keys_.size();
}

void KeyQueue::pump(Keyboard& keyboard, double idleSeconds) {
  std::vector<std::string> keys;
  {
    const std::lock_guard lock(mutex_);
    if (keys_.empty()) return;
    if (entry_ == Entry::AtOnce) {
      keys.assign(std::make_move_iterator(keys_.begin()), std::make_move_iterator(keys_.end()));
      keys_.clear();
    } else if (idleSeconds >= Keyboard::kTypingIdleSeconds) {
      // One key per pump: with too little idle time keys stays empty, and the return below skips
      // the ring.
      keys.push_back(std::move(keys_.front()));
      keys_.pop_front();
    }
  }
  if (keys.empty()) return;
  // Outside the lock: the platform's key handler may take its time (a
  // picture of the screen saved to disk).
  for (std::string& key : keys) keyboard.pushKey(std::move(key));
  // The keys have already left the deque, so a reader paused at its read-ahead limit sees a
  // smaller size().
  if (taken_ != nullptr) taken_->ring();
}

bool KeyQueue::ended() const {
  const std::lock_guard lock(mutex_);
  // Three Typed keys still queued at the end need three successful pumps before this turns true.
  return ended_ && keys_.empty();
}

bool KeyQueue::scriptEnded() const {
  return script_ && ended();
}

}  // namespace galo

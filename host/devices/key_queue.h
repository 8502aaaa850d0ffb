#pragma once
// Keys decoded on a device thread, waiting for the program's thread to take
// them into the type-ahead buffer. The device pushes; the keyboard pumps.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "host/system/wake_event.h"
#include "platform/keyboard.h"

namespace galo {

class KeyQueue final : public KeySource {
 public:
  enum class Entry : int16_t {
    AtOnce,  // a terminal's or a window's keys enter the buffer as they come
    Typed,   // a pipe's or a file's enter one at a time, once the program waits
  };
  // programWake is rung for every push and for the end; taken is rung
  // whenever the program takes a key, so that a device reading ahead can
  // read on.
  // script: once ended, the source's end is the end of the whole script
  // (a pipe or a file), whatever other sources could still give.
  KeyQueue(Entry entry, const WakeEvent& programWake, const WakeEvent* taken = nullptr,
           bool script = false);

  // ---- The device's side.
  void push(std::vector<std::string> keys);
  // No key can come from the source any more (or, for a window, none can
  // while it is hidden: false again once it is shown).
  void setEnded(bool ended);
  std::size_t size() const;

  // ---- The program's side.
  void pump(Keyboard& keyboard, double idleSeconds) override;
  bool ended() const override;
  // A script that has ended is over.
  bool scriptEnded() const override;

 private:
  const Entry entry_;
  const bool script_;
  const WakeEvent& programWake_;
  const WakeEvent* taken_;
  mutable std::mutex mutex_;
  std::deque<std::string> keys_;
  bool ended_ = false;
};

}  // namespace galo

#pragma once
// The keyboard controller: a thread that reads standard input (a terminal
// in raw mode, or a pipe or file whose bytes are keys), decodes the bytes
// into PC keys and queues them for the type-ahead buffer. It sleeps in
// poll(2) until a byte comes; nothing polls in a loop.
#include <atomic>
#include <functional>
#include <thread>

#include "host/devices/key_queue.h"
#include "host/system/wake_event.h"
#include "host/terminal/key_decoder.h"
#include "platform/keyboard.h"

namespace galo {

// A closed standard input (started with <&-) is opened again on /dev/null:
// it then reads as the end of input, and no file the program opens later
// (a report, the window's connection) can land on descriptor 0 and be read
// as keys. Call it first, before anything opens a file. Returns true when
// standard input was closed.
bool holdClosedStandardInput();

class InputDevice {
 public:
  // fd is not closed. programWake is rung for every key and at the end.
  // A pipe, a file or a socket is a script of keys: once it ends the
  // program ends when it next waits, even with a window shown; so is a
  // standard input that was closed (closed). Another device (/dev/null
  // from a launcher, say) only gives no keys, and a shown window still can.
  InputDevice(int fd, const WakeEvent& programWake, bool closed = false);
  ~InputDevice();
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // The terminal was sent the probe: its answers, taken out of the keys
  // whenever they come, are handed to sink (on the device's thread) each
  // time they tell something new. Before start().
  using AnswerSink = std::function<void(const ProbeAnswers&)>;
  void awaitProbeAnswers(AnswerSink sink);

  void start();
  void stop();
  KeySource& keys() { return queue_; }

  // A pipe or a file is read only this many keys ahead of the program, so
  // that a long file is never held in memory.
  static constexpr std::size_t kReadAheadKeys = 16;

 private:
  void run();
  // Reads what is waiting; returns false once no byte can ever come.
  bool readOnce(std::vector<std::string>& keys);

  int fd_;
  bool terminal_;
  WakeEvent ownWake_;  // stop, or the program took a key
  KeyQueue queue_;
  KeyDecoder decoder_;
  AnswerSink answerSink_;
  ProbeAnswers answersHanded_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Blocks the program's thread until a device rings (a key, the end of
// input, a failure on the video device) or the timeout passes. The timer
// stands still meanwhile.
class TimerDevice;
class DeviceKeyWaiter final : public KeyWaiter {
 public:
  DeviceKeyWaiter(const WakeEvent& wake, TimerDevice* timer) : wake_(wake), timer_(timer) {}
  void waitForInput(int64_t timeoutNanoseconds) override;

 private:
  const WakeEvent& wake_;
  TimerDevice* timer_;
};

}  // namespace galo

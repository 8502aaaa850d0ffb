#pragma once
// Keys from standard input: the terminal (in raw mode, set up by the
// terminal presenter) or a pipe or file whose bytes are keys.
#include <deque>
#include <string>

#include "host/terminal/key_decoder.h"
#include "platform/keyboard.h"

namespace galo {

class StdinKeySource final : public KeySource {
 public:
  // fd is read without ever blocking; it is not closed.
  explicit StdinKeySource(int fd);
  void pump(Keyboard& keyboard, double idleSeconds) override;
  bool ended() const override;

 private:
  // Reads what is waiting (never blocks) and decodes it into typed_.
  void readAvailable();

  int fd_;
  // A terminal's keys enter the buffer at once; a pipe's or a file's are
  // typed one at a time, each once the program waits for a key.
  bool terminal_;
  bool endOfInput_ = false;
  KeyDecoder decoder_;
  std::deque<std::string> typed_;
};

}  // namespace galo

#pragma once
// Turns the bytes a terminal (or a pipe) sends into the keys a PC keyboard
// would give: one character for an ordinary key, or NUL and the scan code
// for an extended key. A pure parser: bytes and the time they arrived in,
// keys out, no I/O of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace galo {

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of an escape sequence. A person
  // cannot type a second key that fast; a terminal sends a whole sequence
  // at once.
  static constexpr int64_t kEscapeWaitNanoseconds = 30'000'000;

  // Decodes the bytes that arrived at nowNanoseconds (any steady count) and
  // appends the finished keys to keys. Call it with no bytes as time passes,
  // so that a lone Esc is reported once its wait is over. A sequence split
  // across two calls decodes as if it had come at once.
  void feed(std::string_view bytes, int64_t nowNanoseconds, std::vector<std::string>& keys);
  // No byte can come any more: a waiting Esc is a key, a partial sequence is
  // dropped.
  void finish(std::vector<std::string>& keys);
  // True while bytes are held back waiting for the rest of a sequence.
  bool pending() const { return !held_.empty(); }

 private:
  // Decodes from the start of held_; returns false when it needs more bytes.
  bool decodeOne(std::vector<std::string>& keys);
  bool decodeCsi(std::vector<std::string>& keys);  // ESC [ ...
  bool decodeSs3(std::vector<std::string>& keys);  // ESC O ...

  std::string held_;       // bytes received but not yet decoded
  int64_t heldSince_ = 0;  // when the first held byte arrived
};

}  // namespace galo

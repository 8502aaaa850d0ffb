#pragma once
// Turns the bytes a terminal (or a pipe) sends into the keys a PC keyboard
// would give: one character for an ordinary key, or NUL and the scan code
// for an extended key. What the terminal says of itself (answers to the
// probe, reports, strings) is never a key: the probe's answers are noted,
// the rest dropped. A pure parser: bytes and the time they arrived in,
// keys out, no I/O of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_abilities.h"

namespace galo {

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of an escape sequence. A person
  // cannot type a second key that fast; a terminal sends a whole sequence
  // at once.
  static constexpr int64_t kEscapeWaitNanoseconds = 30'000'000;
  // While the probe's answer is awaited (until its primary device
  // attributes come, this long after the probe at most), a sequence waits
  // for its rest however slowly the terminal sends it: a link may split
  // the answer far more than the escape wait apart. A lone Esc typed
  // meanwhile is a key once the wait is over.
  static constexpr int64_t kAnswerWaitNanoseconds = TerminalProbe::kAnswerWaitNanoseconds;

  // The probe was sent at nowNanoseconds: its answers are coming.
  void awaitAnswers(int64_t nowNanoseconds);
  // The probe's answers noted so far.
  const ProbeAnswers& answers() const { return answers_; }

  // Decodes the bytes that arrived at nowNanoseconds (any steady count) and
  // appends the finished keys to keys. Call it with no bytes as time passes,
  // so that a lone Esc is reported once its wait is over. A sequence split
  // across two calls decodes as if it had come at once.
  void feed(std::string_view bytes, int64_t nowNanoseconds, std::vector<std::string>& keys);
  // No byte can come any more: a waiting Esc is a key, a partial sequence is
  // dropped.
  void finish(std::vector<std::string>& keys);
  // True while bytes are held back waiting for the rest of a sequence.
  bool pending() const { return !held_.empty() || skipping_ != Skipping::Nothing; }
  // When what is held stops waiting (while pending()): it is then given as
  // keys or dropped by the next feed.
  int64_t pendingUntil() const;

 private:
  // A string (DCS, OSC, APC, PM, SOS) or an overlong control sequence the
  // terminal sent, being dropped as its bytes come.
  enum class Skipping { Nothing, String, Sequence };

  // Decodes from the start of held_; returns false when it needs more bytes.
  bool decodeOne(std::vector<std::string>& keys);
  bool decodeCsi(std::vector<std::string>& keys);     // ESC [ ...
  bool decodeSs3(std::vector<std::string>& keys);     // ESC O ...
  bool decodeEscape(std::vector<std::string>& keys);  // ESC, intermediates, final
  bool skip();

  std::string held_;       // bytes received but not yet decoded
  int64_t heldSince_ = 0;  // when the latest held byte arrived
  Skipping skipping_ = Skipping::Nothing;
  ProbeAnswers answers_;
  int64_t answersAwaitedUntil_ = 0;  // 0: no probe sent
};

}  // namespace galo

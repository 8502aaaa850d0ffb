#include "host/terminal/key_decoder.h"

#include <algorithm>
#include <optional>

#include "platform/cp437.h"
#include "platform/scan_code.h"

namespace galo {

namespace {

constexpr char kEsc = '\x1b';
// Longer escape sequences than this are noise, not keys (the longest
// answer to the probe, a modern terminal's list of attributes, is about 40
// bytes); the rest of one is dropped as it comes.
constexpr std::size_t kLongestSequence = 128;
// The bytes that end a string the terminal sends besides ST (ESC \):
// BEL ends an OSC in xterm's form, CAN and SUB cancel any.
constexpr char kBell = '\x07';
constexpr char kCancel = '\x18';
constexpr char kSubstitute = '\x1a';

// The numbered keys of the vt220 form "ESC [ n ~" (xterm, the Linux
// console, rxvt; rxvt ends shifted and controlled keys with $, ^ or @).
std::optional<ScanCode> numberedKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return ScanCode::Home;
    case 2:
      return ScanCode::Insert;
    case 3:
      return ScanCode::Delete;
    case 4:
    case 8:
      return ScanCode::End;
    case 5:
      return ScanCode::PageUp;
    case 6:
      return ScanCode::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 11);
    case 23:
      return ScanCode::F11;
    case 24:
      return ScanCode::F12;
    default:
      return std::nullopt;
  }
}

// Keys named by the final letter of a CSI or SS3 sequence. Lower-case
// a-d are rxvt's shifted arrows.
std::optional<ScanCode> letterKey(char final) {
  switch (final) {
    case 'A':
    case 'a':
      return ScanCode::Up;
    case 'B':
    case 'b':
      return ScanCode::Down;
    case 'C':
    case 'c':
      return ScanCode::Right;
    case 'D':
    case 'd':
      return ScanCode::Left;
    case 'H':
      return ScanCode::Home;
    case 'F':
      return ScanCode::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(final - 'P' + 1);
    default:
      return std::nullopt;
  }
}

// The characters of the numeric keypad in application mode (ESC O p is
// the 0 key, and so on).
char keypadCharacter(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
  switch (final) {
    case 'M':
      return '\r';
    case 'X':
      return '=';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return 0;
  }
}

bool isParameterByte(char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinalByte(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// The code page 437 code of a character typed in UTF-8, or 0 when the PC
// has none. Only the codes above 127 are looked up: the pictures of the
// control codes would otherwise turn a typed note sign into Enter.
uint8_t cp437Code(char32_t codePoint) {
  for (int code = 128; code < 256; ++code) {
    if (cp437ToUnicode(static_cast<uint8_t>(code)) == codePoint) return static_cast<uint8_t>(code);
  }
  return 0;
}

}  // namespace

void KeyDecoder::awaitAnswers(int64_t nowNanoseconds) {
  answersAwaitedUntil_ = nowNanoseconds + kAnswerWaitNanoseconds;
}

int64_t KeyDecoder::pendingUntil() const {
  const int64_t until = heldSince_ + kEscapeWaitNanoseconds;
  if (answersAwaitedUntil_ != 0 && !answers_.answered) return std::max(until, answersAwaitedUntil_);
  return until;
}

void KeyDecoder::feed(std::string_view bytes, int64_t nowNanoseconds,
                      std::vector<std::string>& keys) {
  // Bytes held longer than the escape wait will not be joined by the new
  // ones: a lone Esc is a key of its own, a broken sequence is dropped.
  if (pending() && nowNanoseconds >= pendingUntil()) finish(keys);
  if (bytes.empty()) return;
  held_.append(bytes);
  while (!held_.empty() && decodeOne(keys)) {
  }
  // What is still held waits from the latest byte on.
  if (pending()) heldSince_ = nowNanoseconds;
}

void KeyDecoder::finish(std::vector<std::string>& keys) {
  while (!held_.empty()) {
    if (decodeOne(keys)) continue;
    // Whatever still waits for more bytes will never get them.
    if (skipping_ != Skipping::Nothing) {
      held_.clear();  // the end of a string that never came
    } else if (held_[0] == kEsc &&
               (held_.size() == 1 || held_[1] == kEsc || isIntermediateByte(held_[1]))) {
      // A lone Esc, or Esc and a key such as Alt+/ sends: the Esc key.
      keys.push_back(std::string(1, kEsc));
      held_.erase(0, 1);
    } else if (held_[0] == kEsc) {
      held_.clear();  // a partial sequence
    } else {
      held_.erase(0, 1);  // a partial UTF-8 character
    }
  }
  skipping_ = Skipping::Nothing;
}

bool KeyDecoder::skip() {
  for (std::size_t i = 0; i < held_.size(); ++i) {
    const char c = held_[i];
    if (skipping_ == Skipping::Sequence) {
      if (isParameterByte(c) || isIntermediateByte(c)) continue;
      // Its final byte ends it; anything else breaks it off, to be decoded
      // afresh.
      held_.erase(0, isFinalByte(c) ? i + 1 : i);
    } else if (c == kBell || c == kCancel || c == kSubstitute) {
      held_.erase(0, i + 1);
    } else if (c == kEsc) {
      if (i + 1 >= held_.size()) {
        held_.erase(0, i);  // ST, or a new sequence: the next byte tells
        return false;
      }
      // ST ends the string; any other sequence ends it too and is decoded.
      held_.erase(0, held_[i + 1] == '\\' ? i + 2 : i);
    } else {
      continue;
    }
    skipping_ = Skipping::Nothing;
    return true;
  }
  held_.clear();
  return false;
}

bool KeyDecoder::decodeOne(std::vector<std::string>& keys) {
  if (skipping_ != Skipping::Nothing) return skip();
  const char first = held_[0];
  if (first != kEsc) {
    const auto lead = static_cast<unsigned char>(first);
    if (lead < 0x80) {
      // NUL is the mark of an extended key, so a typed NUL (Ctrl+Space)
      // would read as half of one: it is dropped.
      if (lead == 0x0A)
        keys.push_back("\r");
      else if (lead == 0x7F)
        keys.push_back("\b");
      else if (lead != 0)
        keys.push_back(std::string(1, first));
      held_.erase(0, 1);
      return true;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      codePoint = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      codePoint = lead & 0x07U;
    } else {
      held_.erase(0, 1);  // not the start of a character
      return true;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (i >= held_.size()) return false;
      const auto next = static_cast<unsigned char>(held_[i]);
      if ((next & 0xC0) != 0x80) {
        held_.erase(0, 1);
        return true;
      }
      codePoint = (codePoint << 6) | (next & 0x3FU);
    }
    held_.erase(0, length);
    if (const uint8_t code = cp437Code(codePoint); code != 0) {
      keys.push_back(std::string(1, static_cast<char>(code)));
    }
    return true;
  }

  if (held_.size() < 2) return false;
  const char second = held_[1];
  if (second == kEsc) {
    // Esc before a whole sequence is the Alt key of some terminals; the
    // modifier is ignored. Before anything else it is a key of its own.
    if (held_.size() < 3) return false;
    if (held_[2] == '[' || held_[2] == 'O') {
      held_.erase(0, 1);
    } else {
      keys.push_back(std::string(1, kEsc));
      held_.erase(0, 1);
    }
    return true;
  }
  if (second == 'O') return decodeSs3(keys);
  if (second == '[') return decodeCsi(keys);
  if (second == 'P' || second == ']' || second == '_' || second == '^' || second == 'X') {
    // A device control string, an operating system command, an
    // application program command, a privacy message or a string: only
    // terminals send these (a reply to a query, a status), never a key.
    held_.erase(0, 2);
    skipping_ = Skipping::String;
    return true;
  }
  if (isIntermediateByte(second)) return decodeEscape(keys);
  // Esc followed by an ordinary byte: the Esc key, then that byte.
  keys.push_back(std::string(1, kEsc));
  held_.erase(0, 1);
  return true;
}

bool KeyDecoder::decodeEscape(std::vector<std::string>& keys) {
  // ESC, intermediate bytes, one final byte: "ESC / Z" is how a VT52, or a
  // terminal playing one, says what it is.
  std::size_t i = 1;
  while (i < held_.size() && isIntermediateByte(held_[i])) ++i;
  if (i >= held_.size()) {
    if (held_.size() <= kLongestSequence) return false;
    held_.clear();
    return true;
  }
  if (held_[i] >= 0x30 && held_[i] <= 0x7E) {
    held_.erase(0, i + 1);
    return true;
  }
  // Broken off by a control byte: the Esc key, then the rest afresh.
  keys.push_back(std::string(1, kEsc));
  held_.erase(0, 1);
  return true;
}

bool KeyDecoder::decodeSs3(std::vector<std::string>& keys) {
  // ESC O, optional modifier digits, one final letter.
  std::size_t i = 2;
  while (i < held_.size() && isParameterByte(held_[i])) ++i;
  if (i >= held_.size()) {
    if (held_.size() <= kLongestSequence) return false;
    held_.clear();
    skipping_ = Skipping::Sequence;
    return true;
  }
  const char final = held_[i];
  if (!isFinalByte(final)) {
    held_.erase(0, i);  // broken off by a control byte: decode that afresh
    return true;
  }
  held_.erase(0, i + 1);
  if (const auto key = letterKey(final)) {
    keys.push_back(extendedKey(*key));
  } else if (const char c = keypadCharacter(final); c != 0) {
    keys.push_back(std::string(1, c));
  }
  return true;
}

bool KeyDecoder::decodeCsi(std::vector<std::string>& keys) {
  if (held_.size() < 3) return false;
  if (held_[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (held_.size() < 4) return false;
    const char final = held_[3];
    held_.erase(0, 4);
    if (final >= 'A' && final <= 'E') keys.push_back(extendedKey(functionKey(final - 'A' + 1)));
    return true;
  }
  std::size_t i = 2;
  while (i < held_.size() && isParameterByte(held_[i])) ++i;
  // rxvt ends shifted keys with $, which would otherwise count as an
  // intermediate byte.
  while (i < held_.size() && isIntermediateByte(held_[i]) && held_[i] != '$') ++i;
  if (i >= held_.size()) {
    if (held_.size() <= kLongestSequence) return false;
    held_.clear();
    skipping_ = Skipping::Sequence;
    return true;
  }
  const char final = held_[i];
  if (!isFinalByte(final) && final != '$') {
    held_.erase(0, i);  // broken off by a control byte: decode that afresh
    return true;
  }
  const std::string parameters = held_.substr(2, i - 2);
  held_.erase(0, i + 1);
  if (readProbeAnswer(parameters, final, answers_)) return true;
  // Replies and mouse reports start with a private marker; they are not keys.
  if (!parameters.empty() && parameters[0] >= '<') return true;
  int number = 0;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > 1000) break;
  }
  std::optional<ScanCode> key;
  if (final == '~' || final == '^' || final == '@' || final == '$') {
    key = numberedKey(number);
  } else if (number <= 1) {
    // Letters carry no number, or 1 before the modifier ("ESC [ 1 ; 5 A").
    key = letterKey(final);
  }
  if (key) keys.push_back(extendedKey(*key));
  return true;
}

}  // namespace galo

#include "host/terminal/key_decoder.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/scan_code.h"

namespace galo {

namespace {

constexpr char kEsc = '\x1b';
// Longer escape sequences than this are noise, not keys.
constexpr std::size_t kLongestSequence = 32;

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

void KeyDecoder::feed(std::string_view bytes, int64_t nowNanoseconds,
                      std::vector<std::string>& keys) {
  // Bytes held longer than the escape wait will not be joined by the new
  // ones: a lone Esc is a key of its own, a broken sequence is dropped.
  if (pending() && nowNanoseconds - heldSince_ >= kEscapeWaitNanoseconds) finish(keys);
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
    if (held_[0] == kEsc && (held_.size() == 1 || held_[1] == kEsc)) {
      keys.push_back(std::string(1, kEsc));
      held_.erase(0, 1);
    } else if (held_[0] == kEsc) {
      held_.clear();  // a partial sequence
    } else {
      held_.erase(0, 1);  // a partial UTF-8 character
    }
  }
}

bool KeyDecoder::decodeOne(std::vector<std::string>& keys) {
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
  // Esc followed by an ordinary byte: the Esc key, then that byte.
  keys.push_back(std::string(1, kEsc));
  held_.erase(0, 1);
  return true;
}

bool KeyDecoder::decodeSs3(std::vector<std::string>& keys) {
  // ESC O, optional modifier digits, one final letter.
  std::size_t i = 2;
  while (i < held_.size() && isParameterByte(held_[i])) ++i;
  if (i >= held_.size()) {
    if (held_.size() > kLongestSequence) held_.clear();
    return held_.empty();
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
    if (held_.size() > kLongestSequence) held_.clear();
    return held_.empty();
  }
  const char final = held_[i];
  if (!isFinalByte(final) && final != '$') {
    held_.erase(0, i);  // broken off by a control byte: decode that afresh
    return true;
  }
  const std::string parameters = held_.substr(2, i - 2);
  held_.erase(0, i + 1);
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

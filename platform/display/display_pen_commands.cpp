// The pen-command interpreter: a small drawing language of movements
// (U D L R E F G H n, M x,y), a B prefix that moves without drawing, and
// C n for the colour. The pen and the colour persist between calls.
//
// The text may come from anywhere, so the interpreter never trusts it:
// every step consumes at least one character, unknown characters are
// skipped, numbers saturate instead of overflowing, and the pen stays in
// the 16-bit coordinate range, where the line routine clips what falls
// outside the screen.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/display/display.h"

namespace galo {
namespace {

constexpr int64_t kNumberLimit = 1'000'000;

class CommandReader {
 public:
  explicit CommandReader(std::string_view text) : text_(text) {}

  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  char next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++]))); }
  bool peekIs(char c) {
    skipBlanks();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  void skip() { ++pos_; }

  // A decimal number with an optional sign. `signed` tells whether a sign
  // was written, since M treats signed coordinates as offsets.
  struct Number {
    int64_t value = 0;
    bool hasSign = false;
  };
  std::optional<Number> number() {
    skipBlanks();
    const size_t start = pos_;
    Number n;
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      n.hasSign = true;
      negative = text_[pos_] == '-';
      ++pos_;
      skipBlanks();
    }
    bool anyDigit = false;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0) {
      n.value = std::min(n.value * 10 + (text_[pos_] - '0'), kNumberLimit);
      anyDigit = true;
      ++pos_;
    }
    if (!anyDigit) {
      pos_ = start;  // a lone sign is not a number; leave it to be skipped
      return std::nullopt;
    }
    if (negative) n.value = -n.value;
    return n;
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

int clampCoordinate(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                              std::numeric_limits<int16_t>::max()));
}

}  // namespace

void Display::drawCommands(std::string_view commands) {
  CommandReader reader(commands);
  DisplayState& s = state_;
  bool moveOnly = false;
  auto moveTo = [&](int64_t x, int64_t y) {
    const int toX = clampCoordinate(x);
    const int toY = clampCoordinate(y);
    if (!moveOnly)
      painter().strokeLine(s.penX, s.penY, toX, toY, drawColour(s.penColour), kSolidPattern);
    s.penX = toX;
    s.penY = toY;
    moveOnly = false;
  };
  while (!reader.atEnd()) {
    const char command = reader.next();
    switch (command) {
      case 'B':
        moveOnly = true;
        break;
      case 'C':
        if (auto n = reader.number())
          s.penColour = static_cast<int16_t>(std::clamp<int64_t>(n->value, -32768, 32767));
        break;
      case 'U':
      case 'D':
      case 'L':
      case 'R':
      case 'E':
      case 'F':
      case 'G':
      case 'H': {
        const int64_t count = reader.number().value_or(CommandReader::Number{1, false}).value;
        int64_t dx = 0;
        int64_t dy = 0;
        if (command == 'U' || command == 'E' || command == 'H') dy = -count;
        if (command == 'D' || command == 'F' || command == 'G') dy = count;
        if (command == 'L' || command == 'G' || command == 'H') dx = -count;
        if (command == 'R' || command == 'E' || command == 'F') dx = count;
        moveTo(int64_t{s.penX} + dx, int64_t{s.penY} + dy);
        break;
      }
      case 'M': {
        const auto first = reader.number();
        if (!first) break;
        if (!reader.peekIs(',')) break;
        reader.skip();
        const auto second = reader.number();
        if (!second) break;
        if (first->hasSign) {
          moveTo(int64_t{s.penX} + first->value, int64_t{s.penY} + second->value);
        } else {
          moveTo(first->value, second->value);
        }
        break;
      }
      default:
        break;  // anything else is ignored, one character at a time
    }
  }
  ++s.changeCount;
}

}  // namespace galo

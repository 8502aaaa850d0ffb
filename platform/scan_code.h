#pragma once
// The PC scan codes of the keys that give no character. The keyboard hands
// such a key on as two characters, NUL and the scan code, the way the PC's
// keyboard services report it.
#include <cstdint>
#include <string>

namespace galo {

enum class ScanCode : uint8_t {
  F1 = 59,  // F1 to F10 are 59 to 68
  F10 = 68,
  Home = 71,
  Up = 72,
  PageUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PageDown = 81,
  Insert = 82,
  Delete = 83,
  F11 = 133,
  F12 = 134,
};

constexpr uint8_t codeOf(ScanCode key) {
  return static_cast<uint8_t>(key);
}

// F1 to F10 by their number, 1 to 10.
constexpr ScanCode functionKey(int number) {
  return static_cast<ScanCode>(codeOf(ScanCode::F1) + number - 1);
}

// The key as the keyboard hands it on: NUL and the scan code.
inline std::string extendedKey(ScanCode key) {
  return std::string{'\0', static_cast<char>(codeOf(key))};
}

}  // namespace galo

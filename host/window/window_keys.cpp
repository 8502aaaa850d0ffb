/*
 * Turns an SDL key press into the byte string the PC keyboard would give. Fixed control codes are
 * tried first, then the function keys by arithmetic, then the two tables, and last Ctrl with a
 * letter. An empty result tells the caller to queue nothing, so a printable key is not entered
 * twice when its text event arrives.
 */
#include "host/window/window_keys.h"

#include <SDL_keyboard.h>

#include <array>

#include "platform/scan_code.h"

namespace galo {
namespace {

struct KeyScanCode {
  SDL_Keycode keycode;
  ScanCode scanCode;
};

constexpr std::array kScanCodes{
    KeyScanCode{SDLK_UP, ScanCode::Up},         KeyScanCode{SDLK_DOWN, ScanCode::Down},
    KeyScanCode{SDLK_LEFT, ScanCode::Left},     KeyScanCode{SDLK_RIGHT, ScanCode::Right},
    KeyScanCode{SDLK_HOME, ScanCode::Home},     KeyScanCode{SDLK_END, ScanCode::End},
    KeyScanCode{SDLK_PAGEUP, ScanCode::PageUp}, KeyScanCode{SDLK_PAGEDOWN, ScanCode::PageDown},
    KeyScanCode{SDLK_INSERT, ScanCode::Insert}, KeyScanCode{SDLK_DELETE, ScanCode::Delete},
    KeyScanCode{SDLK_F11, ScanCode::F11},       KeyScanCode{SDLK_F12, ScanCode::F12},
};

// Without Num Lock the keypad is a second set of cursor keys.
constexpr std::array kKeypadScanCodes{
    KeyScanCode{SDLK_KP_8, ScanCode::Up},     KeyScanCode{SDLK_KP_2, ScanCode::Down},
    KeyScanCode{SDLK_KP_4, ScanCode::Left},   KeyScanCode{SDLK_KP_6, ScanCode::Right},
    KeyScanCode{SDLK_KP_7, ScanCode::Home},   KeyScanCode{SDLK_KP_1, ScanCode::End},
    KeyScanCode{SDLK_KP_9, ScanCode::PageUp}, KeyScanCode{SDLK_KP_3, ScanCode::PageDown},
    KeyScanCode{SDLK_KP_0, ScanCode::Insert}, KeyScanCode{SDLK_KP_PERIOD, ScanCode::Delete},
};

// Linear search; an empty string means the key is not in the table, so the caller can try the next
// one.
template <std::size_t N>
std::string lookUp(const std::array<KeyScanCode, N>& table, SDL_Keycode keycode) {
  for (const KeyScanCode& entry : table) {
    if (entry.keycode == keycode) return extendedKey(entry.scanCode);
  }
  return {};
}

}  // namespace

std::string pcKeyOf(int32_t keycode, uint16_t modifiers) {
  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "\r";
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_TAB:
      return "\t";
    case SDLK_BACKSPACE:
      return "\b";
    default:
      break;
  }
  // SDL numbers F1 to F10 consecutively, so SDLK_F10 gives 10; F11 and F12 come from the table.
  if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
    return extendedKey(functionKey(keycode - SDLK_F1 + 1));
  }
  if (std::string key = lookUp(kScanCodes, keycode); !key.empty()) return key;
  // With Num Lock on, keypad digits fall through to the empty result and arrive as text.
  if ((modifiers & KMOD_NUM) == 0) {
    if (std::string key = lookUp(kKeypadScanCodes, keycode); !key.empty()) return key;
  }
  // Ctrl with a letter gives no text: it is the control code, as on the PC.
  if ((modifiers & KMOD_CTRL) != 0 && keycode >= SDLK_a && keycode <= SDLK_z) {
    // Ctrl+A gives 1 and Ctrl+Z 26; handleKeyDown takes Ctrl+C before calling here.
    return std::string(1, static_cast<char>(keycode - SDLK_a + 1));
  }
  return {};
}

}  // namespace galo

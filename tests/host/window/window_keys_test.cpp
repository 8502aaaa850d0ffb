// The window's keys as the PC reports them.
#include "host/window/window_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/scan_code.h"

namespace galo {
namespace {

// One key press as SDL reports it, with the string it must become; an empty string means no key
// code comes out, as for keys that arrive as text or for Shift alone.
struct WindowKeyCase {
  const char* name;
  SDL_Keycode keycode;
  uint16_t modifiers;
  // Holds a std::string because F1 is the two bytes 0 and 59: a C string would end at the zero and
  // look like the empty result.
  std::string key;
};

TEST(WindowKeys, EveryKeyWithoutTextGivesThePcKey) {
  // The modifiers can decide the result: keypad 8 is Up without KMOD_NUM and empty with it, and
  // the letter a is empty alone but 1 with Ctrl. Ctrl+Z gives 0x1a, 26, the letter's place in the
  // alphabet; the two Ctrl rows use the left and the right key.
  const WindowKeyCase cases[] = {
      {"Enter", SDLK_RETURN, 0, "\r"},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, "\r"},
      {"Esc", SDLK_ESCAPE, 0, "\x1b"},
      {"Tab", SDLK_TAB, 0, "\t"},
      {"Backspace", SDLK_BACKSPACE, 0, "\b"},
      {"Up", SDLK_UP, 0, extendedKey(ScanCode::Up)},
      {"Down", SDLK_DOWN, 0, extendedKey(ScanCode::Down)},
      {"Left", SDLK_LEFT, 0, extendedKey(ScanCode::Left)},
      {"Right", SDLK_RIGHT, 0, extendedKey(ScanCode::Right)},
      {"Home", SDLK_HOME, 0, extendedKey(ScanCode::Home)},
      {"End", SDLK_END, 0, extendedKey(ScanCode::End)},
      {"Page Up", SDLK_PAGEUP, 0, extendedKey(ScanCode::PageUp)},
      {"Page Down", SDLK_PAGEDOWN, 0, extendedKey(ScanCode::PageDown)},
      {"Insert", SDLK_INSERT, 0, extendedKey(ScanCode::Insert)},
      {"Delete", SDLK_DELETE, 0, extendedKey(ScanCode::Delete)},
      {"F1", SDLK_F1, 0, std::string{'\0', 59}},
      {"F10", SDLK_F10, 0, std::string{'\0', 68}},
      {"F11", SDLK_F11, 0, std::string{'\0', static_cast<char>(133)}},
      {"F12", SDLK_F12, 0, std::string{'\0', static_cast<char>(134)}},
      {"keypad 8 without Num Lock", SDLK_KP_8, 0, extendedKey(ScanCode::Up)},
      {"keypad 3 without Num Lock", SDLK_KP_3, 0, extendedKey(ScanCode::PageDown)},
      {"keypad point without Num Lock", SDLK_KP_PERIOD, 0, extendedKey(ScanCode::Delete)},
      {"keypad 8 with Num Lock: text", SDLK_KP_8, KMOD_NUM, ""},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, "\x01"},
      {"Ctrl+Z", SDLK_z, KMOD_RCTRL, "\x1a"},
      {"a: text", SDLK_a, 0, ""},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, ""},
  };
  for (const WindowKeyCase& c : cases) {
    EXPECT_EQ(pcKeyOf(c.keycode, c.modifiers), c.key) << c.name;
  }
}

}  // namespace
}  // namespace galo

#pragma once
// The window's keys as the PC would report them.
#include <cstdint>
#include <string>

namespace galo {

// The PC key of an SDL key press that gives no text: NUL and the PC scan
// code for the cursor and function keys, the control codes for Enter, Esc,
// Tab and Backspace, and the control code of Ctrl with a letter. Empty for
// the keys whose text comes as text input. keycode is an SDL_Keycode,
// modifiers SDL's key modifier bits.
std::string pcKeyOf(int32_t keycode, uint16_t modifiers);

}  // namespace galo

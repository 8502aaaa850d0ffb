#pragma once
// The sixteen standard PC colours by their numbers.
//
// The enumerators pass straight to the display services, which take plain
// 16-bit numbers because they also accept -1 (the current colour) and the
// other indexes of the 256-colour mode. Write them qualified, as
// PcColour::LightGrey, so that a call reads like the screen it draws.
#include <cstdint>

namespace galo {

enum PcColour : int16_t {
  Black = 0,
  Blue = 1,
  Green = 2,
  Cyan = 3,
  Red = 4,
  Magenta = 5,
  Brown = 6,
  LightGrey = 7,
  DarkGrey = 8,
  LightBlue = 9,
  LightGreen = 10,
  LightCyan = 11,
  LightRed = 12,
  LightMagenta = 13,
  Yellow = 14,
  White = 15,
};

}  // namespace galo

// Arbitrary pen-command strings on both graphics modes. AddressSanitizer
// catches any access outside the framebuffer; libFuzzer's time limit
// catches a command that never ends.
#include <cstdint>
#include <string_view>

#include "platform/display/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  galo::Display display;
  display.setScreenMode((data[0] & 1) != 0 ? galo::ScreenMode::Gfx640x480x16
                                           : galo::ScreenMode::Gfx320x200x256);
  const std::string_view commands(reinterpret_cast<const char*>(data + 1), size - 1);
  // Twice, so that the pen and the colour left by the first call are used.
  display.drawCommands(commands);
  display.drawCommands(commands);
  return 0;
}

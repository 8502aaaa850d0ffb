// Draws known shapes in a graphics mode, shown in the window as the real
// program's screens are, saves its own framebuffer as a picture, and writes
// every key it gets to a log, one a line in hex, until Esc. Used by
// e2e/window.sh to compare a screenshot of the window with the framebuffer.
//
//   window_probe 640|320 PICTURE.png KEYS.log
#include <cstdio>
#include <string>

#include "host/host.h"
#include "host/system/picture.h"
#include "platform/display/display.h"

namespace {

void drawShapes(galo::Display& display, bool colours256) {
  const int16_t w = static_cast<int16_t>(display.pixelWidth() - 1);
  const int16_t h = static_cast<int16_t>(display.pixelHeight() - 1);
  const int16_t c1 = colours256 ? 40 : 4;
  const int16_t c2 = colours256 ? 100 : 14;
  const int16_t c3 = colours256 ? 200 : 9;
  display.drawLine(0, 0, w, h, 1, galo::kSolidPattern, galo::LineKind::Box);
  display.drawLine(10, 10, 60, 40, c1, galo::kSolidPattern, galo::LineKind::FilledBox);
  display.drawLine(static_cast<int16_t>(w - 60), 10, static_cast<int16_t>(w - 10), 70, c2,
                   galo::kSolidPattern, galo::LineKind::FilledBox);
  display.drawCircle(static_cast<int16_t>(w / 2), static_cast<int16_t>(h / 2),
                     static_cast<double>(h) / 4, c3);
  display.drawLine(0, h, w, 0, 15);
  display.setPixel(1, 1, 15);
  display.setPixel(static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), 2);
  display.locate(3, 3);
  display.printText("GALO", false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_probe 640|320 PICTURE.png KEYS.log\n");
    return 2;
  }
  const bool mode320 = std::string(argv[1]) == "320";
  const std::string picture = argv[2];
  const std::string keyLog = argv[3];
  char* noArguments[] = {argv[0], nullptr};
  return galo::runHosted(1, noArguments, [&](galo::Machine& pc) {
    pc.display.setScreenMode(mode320 ? galo::ScreenMode::Gfx320x200x256
                                     : galo::ScreenMode::Gfx640x480x16);
    drawShapes(pc.display, mode320);
    galo::savePicture(pc.display, picture);
    std::FILE* log = std::fopen(keyLog.c_str(), "w");
    if (log == nullptr) pc.exitProgram(2);
    const float start = pc.secondsSinceMidnight();
    for (;;) {
      const std::string key = pc.pollKey();
      if (!key.empty()) {
        for (char c : key) std::fprintf(log, "%02x", static_cast<unsigned char>(c));
        std::fputc('\n', log);
        std::fflush(log);
        if (key == "\x1b") {
          std::fclose(log);
          pc.exitProgram();
        }
      }
      // Never hang a test run: give up after a minute.
      if (pc.secondsSinceMidnight() - start > 60) pc.exitProgram(3);
    }
  });
}

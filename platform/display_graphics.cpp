// Placeholder until the graphics services land: the graphics modes draw
// nothing yet.
#include "platform/display.h"

namespace galo {

void Display::paintGlyphCell(int, int, uint8_t) {}
void Display::scrollGraphicsWindowUp() {}
void Display::drawLine(int16_t, int16_t, int16_t, int16_t, int16_t, uint16_t, LineKind) {}
void Display::drawCircle(int16_t, int16_t, double, int16_t) {}
void Display::setPixel(int16_t, int16_t, int16_t) {}
void Display::floodFill(int16_t, int16_t, int16_t) {}
void Display::captureBlock(int16_t, int16_t, int16_t, int16_t, std::span<uint16_t>) {}
void Display::pasteBlock(int16_t, int16_t, std::span<const uint16_t>) {}
void Display::drawCommands(std::string_view) {}

}  // namespace galo

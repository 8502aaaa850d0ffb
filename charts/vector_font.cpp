#include "charts/vector_font.h"

#include "platform/format_number.h"
#include "platform/numbers.h"

namespace galo {

void drawVectorText(Session& session, int16_t x, int16_t y, int16_t colour, int16_t background,
                    std::string& text) {
  if (text.empty()) return;
  Display& display = session.pc.display;
  const auto length = static_cast<int>(text.size());
  if (background >= 0) {
    display.drawLine(i16(x - 1), i16(y + 1), i16(x + 8 * length - 1), i16(y - 7), background,
                     kSolidPattern, LineKind::FilledBox);
  }
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (int i = 0; i < length; ++i) {
    const auto code = static_cast<uint8_t>(text[static_cast<std::size_t>(i)]);
    if (code < 42 || code > 92) continue;  // no glyph: the cell stays empty
    // Every character starts from its own cell origin, whatever the pen
    // was left at, so one glyph can never shift the next.
    const int cellX = x + 8 * i;
    display.drawCommands("BM" + formatNumber(static_cast<double>(cellX)) + "," +
                         formatNumber(static_cast<double>(y)));
    display.drawCommands("C" + formatNumber(static_cast<double>(colour)) +
                         session.state.GlyphTable[code]);
  }
}

}  // namespace galo

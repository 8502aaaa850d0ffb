#pragma once
// The stroke font of the result screens: each character of codes 42-92 is a
// string of pen commands from the glyph table, so a text can start at any
// pixel on either graphics mode.
#include <cstdint>
#include <string>

#include "engine/session.h"

namespace galo {

// The background value that paints no box behind a text.
inline constexpr int16_t kNoBackground = -1;

// Draws text with its first cell's left edge at x and its baseline at y,
// 8 pixels a character. A background of 0 or more paints a box behind the
// text first. The text is upper-cased in the caller's own string (a-z
// only), which is how the test names end up in capitals.
void drawVectorText(Session& session, int16_t x, int16_t y, int16_t colour, int16_t background,
                    std::string& text);

}  // namespace galo

#pragma once
// Text drawn as it was given, for what the user names rather than what the
// program says: run names such as "last~1" and paths such as
// "runs/a_b.json". The stroke font's own glyphs draw the digits, the
// capitals, ":" and "-"; its signs draw the characters they stand for ("."
// a dot, "%" a percent sign, "/" a slash, "+" a plus); lower case and the
// other printable signs have glyphs of their own in the same style. An
// accented letter is drawn as its letter (the small ones with their mark);
// anything else shows as "?". Every character takes one 8-pixel cell.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/session.h"

namespace galo {

// Draws text with its first cell's left edge at x and its baseline at y.
// Capitals stand 7 pixels high, small letters 5; the tails of g, j, p, q, y
// and "_" reach 2 pixels below the baseline. A background of 0 or more
// paints a box behind the text first, tails included.
void drawGivenText(Session& session, int16_t x, int16_t y, int16_t colour, int16_t background,
                   std::string_view text);

// How many cells the text takes (one per character, not per byte).
int givenTextCells(std::string_view text);

// The text cut to at most `cells` cells, with ".." where it was cut: the
// start kept (a test name), or the end kept (a path, whose file name is
// what tells runs apart).
enum class KeepPart : int16_t { Start, End };
std::string fitGivenText(std::string_view text, int cells, KeepPart keep);

}  // namespace galo

/*
 * Splits UTF-8 text into cells of one character each and draws, counts or cuts it by those cells.
 * Drawing, counting and cutting share cellsOf, so the width counted is the width drawn. To draw,
 * shapeOf reduces a cell to a letter and a mark, glyphOf turns the letter into pen commands, and
 * strokeFrom runs them from the cell's own origin. Some glyphs come from the session's GlyphTable
 * and the rest from the tables here, so GlyphTable must be filled before text is drawn.
 */
#include "charts/given_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/format_number.h"
#include "platform/numbers.h"

namespace galo {
namespace {

// The glyphs the stroke font lacks, in its pen commands and its cell: the
// pen starts at the cell's origin on the baseline, strokes keep to columns
// 0-6 and are horizontal, vertical or at 45 degrees. Small letters are 5
// pixels high, with ascenders to the font's 7; tails go 2 below.
struct ExtraGlyph {
  char character;
  const char* commands;
};
// A leading B moves the pen without drawing, and U0 draws just the pixel under it, as for the dot
// of 'i'. For 'l' the pen starts in column 1, 6 pixels up, goes right to column 2, down to 1 above
// the baseline, diagonally to column 3 on the baseline and right to column 4.
constexpr ExtraGlyph kExtraGlyphs[] = {
    {'a', "BM+1,-4 R3 F1 D3 L4 H1 E1 R4"},
    {'b', "U6 BM+1,+3 E1 R2 F1 D2 G1 L4"},
    {'c', "BR5 L4 H1 U2 E1 R4"},
    {'d', "BR5 U6 BM-1,+3 H1 L2 G1 D2 F1 R4"},
    {'e', "BU2 R5 U1 H1 L3 G1 D2 F1 R4"},
    {'f', "BR2 U5 E1 R1 F1 BM-5,+1 R4"},
    {'g', "BM+5,-4 L4 G1 D1 F1 R4 BU3 D5 G1 L3"},
    {'h', "U6 BM+1,+3 E1 R2 F1 D3"},
    {'i', "BR1 R2 BL1 U4 L1 BM+1,-2 U0"},
    {'j', "BM+3,-4 R1 D5 G1 L2 BM+3,-8 U0"},
    {'k', "U6 BD4 R2 E2 BM-2,+2 F2"},
    {'l', "BM+1,-6 R1 D5 F1 R1"},
    {'m', "U4 R1 F1 D3 BU3 E1 R1 F1 D3"},
    {'n', "U4 BM+1,+1 E1 R2 F1 D3"},
    {'o', "BR1 R3 E1 U2 H1 L3 G1 D2 F1"},
    {'p', "BD2 U6 BM+1,+1 E1 R2 F1 D2 G1 L2 H1"},
    {'q', "BM+5,+2 U6 BM-1,+1 H1 L2 G1 D2 F1 R2 E1"},
    {'r', "U4 BM+1,+1 E1 R3"},
    {'s', "R4 E1 H1 L3 H1 E1 R4"},
    {'t', "BM+2,-6 D5 F1 R2 BM-5,-4 R4"},
    {'u', "BU4 D3 F1 R2 E1 BM+1,-3 D4"},
    {'v', "BU4 D1 F3 E3 U1"},
    {'w', "BU4 D3 F1 E2 F2 E1 U3"},
    {'x', "E4 BL4 F4"},
    {'y', "BU4 D2 F1 R4 BU3 D5 G1 L3"},
    {'z', "BU4 R4 G4 R4"},
    {'!', "BM+3,-2 U4 BD6 U0"},
    {'"', "BM+2,-5 U1 BR2 D1"},
    {'#', "BM+1,-1 U4 BR2 D4 BM-3,-1 R4 BU2 L4"},
    {'$', "BU1 R4 E1 H1 L3 H1 E1 R4 BM-2,-1 D6"},
    {'&', "BR5 H4 U1 E1 F1 G2 G1 D1 F1 R1 E3"},
    {'\'', "BM+3,-5 U1"},
    {'(', "BR4 H1 U4 E1"},
    {')', "BR2 E1 U4 H1"},
    {'*', "BM+1,-1 E4 BL4 F4 BM-2,0 U4"},
    {',', "BM+3,-1 D1 G1"},
    {';', "BM+2,-1 D1 G1 BM+1,-4 U1"},
    {'<', "BM+4,-6 G3 F3"},
    {'=', "BU2 R5 BU2 L5"},
    {'>', "BM+1,-6 F3 G3"},
    {'?', "BU5 E1 R3 F1 D1 G1 L1 G1 BD2 U0"},
    {'@', "BM+4,-2 L1 U2 R1 D2 R1 U3 H1 L3 G1 D4 F1 R3"},
    {'[', "BR4 L2 U6 R2"},
    {'\\', "BU6 F6"},
    {']', "BR2 R2 U6 L2"},
    {'^', "BU4 E2 F2"},
    {'_', "BD2 R6"},
    {'`', "BM+2,-6 F1"},
    {'{', "BM+4,-6 L1 G1 D1 G1 F1 D1 F1 R1"},
    {'|', "BR3 U2 BU2 U2"},
    {'}', "BM+2,-6 R1 F1 D1 F1 G1 D1 G1 L1"},
    {'~', "BU3 E1 R1 F1 R1 E1"},
};
// The 'i' above without its final dot, whose row the accents need.
constexpr const char* kDotlessI = "BR1 R2 BL1 U4 L1";

// The stroke font's signs by what they draw, not by their code.
constexpr std::pair<char, char> kFontSigns[] = {{'.', '+'}, {'/', ','}, {'%', '.'}, {'+', '/'}};

// The marks over small letters, in the two rows above them.
enum Mark : uint8_t { None, Grave, Acute, Circumflex, Tilde, Diaeresis };
// Indexed by Mark, so the order must follow the enum. Each mark's moves count from the cell's
// origin, not from where the letter's strokes ended.
constexpr const char* kMarks[] = {
    "", "BM+2,-6 F1", "BM+3,-5 E1", "BM+1,-5 E1 F1", "BM+0,-5 E1 R1 F1 R1 E1", "BM+1,-6 U0 BR3 U0",
};

struct Accented {
  char letter;  // '?' where the character is no accented letter
  Mark mark;
};
// U+00C0 to U+00FF; capitals have no room for a mark and show the letter.
constexpr Accented kLatin1[64] = {
    {'A', None},      {'A', None},       {'A', None},       {'A', None},      {'A', None},
    {'A', None},      {'?', None},       {'C', None},       {'E', None},      {'E', None},
    {'E', None},      {'E', None},       {'I', None},       {'I', None},      {'I', None},
    {'I', None},      {'D', None},       {'N', None},       {'O', None},      {'O', None},
    {'O', None},      {'O', None},       {'O', None},       {'?', None},      {'O', None},
    {'U', None},      {'U', None},       {'U', None},       {'U', None},      {'Y', None},
    {'?', None},      {'?', None},       {'a', Grave},      {'a', Acute},     {'a', Circumflex},
    {'a', Tilde},     {'a', Diaeresis},  {'a', None},       {'?', None},      {'c', None},
    {'e', Grave},     {'e', Acute},      {'e', Circumflex}, {'e', Diaeresis}, {'i', Grave},
    {'i', Acute},     {'i', Circumflex}, {'i', Diaeresis},  {'?', None},      {'n', Tilde},
    {'o', Grave},     {'o', Acute},      {'o', Circumflex}, {'o', Tilde},     {'o', Diaeresis},
    {'?', None},      {'o', None},       {'u', Grave},      {'u', Acute},     {'u', Circumflex},
    {'u', Diaeresis}, {'y', Acute},      {'?', None},       {'y', Diaeresis},
};

// One cell of a text: the bytes of one character of UTF-8. A byte that
// starts no well-formed character is a cell of its own.
std::vector<std::string_view> cellsOf(std::string_view text) {
  std::vector<std::string_view> cells;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC2 ? 2
                                        : 1;
    // A character cut off by the end of the text falls back to one byte, which also keeps the loop
    // below inside the text.
    if (i + length > text.size()) length = 1;
    for (std::size_t k = 1; k < length; ++k) {
      // Setting length to 1 also ends the loop. The bytes C3 A9 make one cell, while C3 followed
      // by 'a' makes two: C3 alone, then 'a'.
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) length = 1;
    }
    cells.push_back(text.substr(i, length));
    i += length;
  }
  return cells;
}

// What one cell draws: its letter or sign and the mark over it.
Accented shapeOf(std::string_view cell) {
  if (cell.size() == 1) {
    const char c = cell[0];
    return {c >= ' ' && c <= '~' ? c : '?', None};
  }
  // Lead byte C3 covers U+00C0 to U+00FF. cellsOf has checked that the second byte is 80 to BF, so
  // the index stays within 0 to 63: C3 A9 gives 41, the 'e' with an acute.
  if (cell.size() == 2 && static_cast<uint8_t>(cell[0]) == 0xC3) {
    return kLatin1[static_cast<uint8_t>(cell[1]) - 0x80];
  }
  return {'?', None};
}

std::string glyphOf(const BenchmarkState& state, Accented shape) {
  const char c = shape.letter;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ':' || c == '-') {
    return state.GlyphTable[static_cast<uint8_t>(c)];
  }
  // GlyphTable's entry for '+' draws a dot, so '.' takes that entry, and a real '+' takes the one
  // for '/'.
  for (const auto& [sign, code] : kFontSigns) {
    if (c == sign) return state.GlyphTable[static_cast<uint8_t>(code)];
  }
  if (c == 'i' && shape.mark != None) return kDotlessI;
  for (const ExtraGlyph& glyph : kExtraGlyphs) {
    if (glyph.character == c) return glyph.commands;
  }
  return "";  // the blank
}

// The absolute move comes first, so that the relative moves inside the glyph count from this cell
// and not from where the last glyph left the pen.
void strokeFrom(Display& display, int cellX, int16_t y, int16_t colour, const std::string& glyph) {
  display.drawCommands("BM" + formatNumber(static_cast<double>(cellX)) + "," +
                       formatNumber(static_cast<double>(y)));
  display.drawCommands("C" + formatNumber(static_cast<double>(colour)) + glyph);
}

}  // namespace

void drawGivenText(Session& session, int16_t x, int16_t y, int16_t colour, int16_t background,
                   std::string_view text) {
  const std::vector<std::string_view> cells = cellsOf(text);
  if (cells.empty()) return;
  Display& display = session.pc.display;
  if (background >= 0) {
    // The box starts one pixel left of the first cell and ends one pixel before a further cell
    // would start: 3 cells at x = 100 fill 99 to 123.
    display.drawLine(i16(x - 1), i16(y + 3), i16(x + 8 * static_cast<int>(cells.size()) - 1),
                     i16(y - 7), background, kSolidPattern, LineKind::FilledBox);
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Accented shape = shapeOf(cells[i]);
    const int cellX = x + 8 * static_cast<int>(i);
    strokeFrom(display, cellX, y, colour, glyphOf(session.state, shape));
    if (shape.mark != None) strokeFrom(display, cellX, y, colour, kMarks[shape.mark]);
  }
}

int givenTextCells(std::string_view text) {
  return static_cast<int>(cellsOf(text).size());
}

std::string fitGivenText(std::string_view text, int cells, KeepPart keep) {
  const std::vector<std::string_view> all = cellsOf(text);
  if (static_cast<int>(all.size()) <= cells) return std::string(text);
  // There is no room for text beside the two dots, so the result is as many dots as fit, and empty
  // for a negative width.
  if (cells <= 2) return std::string(static_cast<std::size_t>(std::max(cells, 0)), '.');
  // The text is longer than cells here and cells is at least 3, so first cannot go below zero.
  // Cutting "runs/a_b.json", 13 cells, to 8 with the end kept takes 6 cells from index 7 and gives
  // "..b.json".
  const auto kept = static_cast<std::size_t>(cells - 2);
  std::string out = keep == KeepPart::End ? ".." : "";
  const std::size_t first = keep == KeepPart::End ? all.size() - kept : 0;
  for (std::size_t i = first; i < first + kept; ++i) out.append(all[i]);
  if (keep == KeepPart::Start) out += "..";
  return out;
}

}  // namespace galo

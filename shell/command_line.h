#pragma once
#include <string_view>

#include "engine/session.h"

namespace galo {

// Applies every option of the command tail, in order. /H and /? end the
// program at once; /T runs the text-mode verdict (which ends the program)
// once every token has been read.
void parseCommandLine(Session& session, std::string_view tail);
// The parsing part of parseCommandLine: applies the options and tells
// whether /T was among them.
bool applyCommandLine(Session& session, std::string_view tail);

// The number at the start of the text after "/S:": an optional sign,
// digits, an optional fraction and an optional exponent. Anything else
// (no digits, INF, NAN, hexadecimal, a value too large for a double)
// counts as 0.
double leadingNumber(std::string_view text);

}  // namespace galo

#pragma once
// The tables the command-line features print: a batch run's results, with
// the spread of its repetitions, and the warnings for tests that spread too
// far. Plain UTF-8 text for standard output.
#include <string>
#include <string_view>
#include <vector>

#include "editions/edition.h"
#include "platform/fill_in.h"
#include "results/run_results.h"

namespace galo {

// A number with the given decimals, "." as the point.
std::string fixed(double value, int decimals);

// Text from a file or a folder, made safe to print on a terminal: every
// control character (C0, DEL and C1, tabs and line breaks too) and every
// byte that is not valid UTF-8 becomes U+FFFD, so that no escape sequence in
// a test name or a processor string reaches the terminal.
std::string printable(std::string_view text);

// Left-aligned columns two blanks apart, as wide as their widest cell
// (counted in characters, not bytes); numbers (columns marked right)
// right-aligned.
std::string alignColumns(const std::vector<std::vector<std::string>>& rows,
                         const std::vector<bool>& right);

// One row per test: name, mode, the rate (or its median, minimum, maximum
// and coefficient of variation when there are repeats), the classic score
// and the percentage of the reference machine.
std::string resultsTable(const RunResults& results, const ResultsTexts& texts);

// The warnings of a run's tests that are not to be trusted, each one line
// with the program's prefix: one naming every test whose spread is over
// kNoisyVariationPercent, one naming every disturbed test.
std::vector<std::string> noisyTestWarnings(const RunResults& results, const ResultsTexts& texts);

}  // namespace galo

#pragma once
#include <string>

namespace galo {

// The shortest decimal text of a number: whole values without a point, a
// leading blank when the number is not negative, "-" when it is.
std::string formatNumber(double value);
// The same for a single-precision value (shortest text that reads back as
// the same single).
std::string formatNumber(float value);
// formatNumber without its leading blank, as several screens use it.
std::string formatNumberTrimmed(double value);

}  // namespace galo

/*
 * Both overloads share one template, so to_chars picks the shortest digits for the argument's own
 * precision.
 */
#include "platform/format_number.h"

#include <charconv>

namespace galo {
namespace {

template <typename T>
std::string format(T value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // The negated test gives NaN the blank too.
  if (!(value < 0)) text.insert(text.begin(), ' ');
  return text;
}

}  // namespace

std::string formatNumber(double value) {
  return format(value);
}
std::string formatNumber(float value) {
  return format(value);
}

std::string formatNumberTrimmed(double value) {
  std::string text = formatNumber(value);
  // 5 arrives as " 5" and leaves as "5"; "-5" passes unchanged.
  if (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

}  // namespace galo

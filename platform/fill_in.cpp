/*
 * One left-to-right pass copies the pattern, so braces inside an inserted value are never
 * expanded.
 */
#include "platform/fill_in.h"

namespace galo {

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Once the values run out, a further "{}" stays as text.
    if (pattern.substr(i, 2) == "{}" && next != values.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace galo

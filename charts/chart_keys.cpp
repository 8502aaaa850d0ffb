/*
 * Spins on pollKey until the text is non-empty; length is tested, so a leading zero byte counts as
 * a key.
 */
#include "charts/chart_keys.h"

#include <string>

#include "textui/keyboard_helpers.h"

namespace galo {

uint8_t readChartKey(Machine& pc) {
  std::string key;
  do {
    key = pc.pollKey();
  } while (key.empty());
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  flushKeyboard(pc);
  return static_cast<uint8_t>(key[0]);
}

}  // namespace galo

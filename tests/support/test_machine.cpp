#include "support/test_machine.h"

#include "platform/cp437.h"

namespace galo::testing {

std::string screenRow(const Display& display, int row) {
  std::string text;
  for (int column = 1; column <= Display::kTextModeColumns; ++column) {
    text.push_back(static_cast<char>(display.cell(row, column).code));
  }
  return cp437ToUtf8(text);
}

}  // namespace galo::testing

/*
 * Builds a machine whose own parts fill in for null options, and reads its text screen back.
 */
#include "support/test_machine.h"

#include "platform/cp437.h"

namespace galo::testkit {

// The clock starts at 36000 seconds, ten in the morning.
TestMachine::TestMachine(const TestMachineOptions& options)
    : clock(36000.0, options.clockStepSeconds),
      pc(clock, options.printer != nullptr ? *options.printer : printer,
         options.files != nullptr ? *options.files : files),
      session{pc, state, options.edition != nullptr ? *options.edition : englishEdition()} {
  initBenchmarkState(state);
  if (options.measured) state.runState = RunState::FullBatteryDone;
  if (options.typedKeys) pc.keyboard.addSource(keys);
}

std::string screenRow(const Display& display, int row) {
  std::string text;
  // Columns count from 1. The codes are converted together, so the result can hold more bytes than
  // columns.
  for (int column = 1; column <= Display::kTextModeColumns; ++column) {
    text.push_back(static_cast<char>(display.cell(row, column).code));
  }
  return cp437ToUtf8(text);
}

}  // namespace galo::testkit

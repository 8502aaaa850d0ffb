#pragma once
// A complete emulated PC for tests: the real display, a virtual clock, a
// recording printer and report files kept in memory, any of which a test
// may replace through the options.
#include <string>

#include "editions/edition.h"
#include "engine/benchmark_state.h"
#include "engine/session.h"
#include "platform/machine.h"
#include "support/memory_report_files.h"
#include "support/recording_printer.h"
#include "support/scripted_key_source.h"
#include "support/virtual_clock.h"

namespace galo::testkit {

struct TestMachineOptions {
  const Edition* edition = nullptr;  // the English edition when null
  // The machine's own RecordingPrinter and MemoryReportFiles when null.
  Printer* printer = nullptr;
  ReportFiles* files = nullptr;
  // Everything measured already (runState 2), as a chart finds the world.
  bool measured = false;
  // Whether the machine's own keys are plugged into its keyboard. A test
  // that brings a key source of its own leaves them out, so that the
  // keyboard ends its input when that source ends.
  bool typedKeys = false;
  // How far the virtual clock advances at every read.
  double clockStepSeconds = 0.001;
};

// As the charts find the world: measured, keys typed through `keys`, and a
// clock step small enough that two keyboard flushes in a row (a chart's
// last key, the next opening) stay short of the wait after which a typed
// key comes.
inline TestMachineOptions chartOptions(const Edition& edition = englishEdition()) {
  return {.edition = &edition, .measured = true, .typedKeys = true, .clockStepSeconds = 0.0001};
}
// The same with a printer and report files of the test's own.
inline TestMachineOptions chartOptions(Printer& printer, ReportFiles& files) {
  TestMachineOptions options = chartOptions();
  options.printer = &printer;
  options.files = &files;
  return options;
}

struct TestMachine {
  explicit TestMachine(const Edition& edition = englishEdition())
      : TestMachine(TestMachineOptions{.edition = &edition}) {}
  explicit TestMachine(const TestMachineOptions& options);

  VirtualClock clock;
  RecordingPrinter printer;
  MemoryReportFiles files;
  ScriptedKeySource keys;
  Machine pc;
  BenchmarkState state;
  Session session;
};

// The text screen's row as UTF-8, trailing blanks kept.
std::string screenRow(const Display& display, int row);

}  // namespace galo::testkit

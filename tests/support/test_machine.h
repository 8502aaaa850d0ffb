#pragma once
// A complete emulated PC for tests: the real display, a virtual clock, a
// recording printer and report files kept in memory.
#include <map>
#include <string>

#include "editions/edition.h"
#include "engine/benchmark_state.h"
#include "engine/session.h"
#include "platform/machine.h"
#include "support/recording_printer.h"
#include "support/virtual_clock.h"

namespace galo::testing {

class MemoryReportFiles final : public ReportFiles {
 public:
  void open(std::string_view name) override {
    current_ = std::string(name);
    pending_.clear();
  }
  void print(std::string_view text, bool lineBreak) override {
    pending_.append(text);
    if (lineBreak) pending_ += "\r\n";
  }
  void close() override { files[current_] = pending_; }
  std::map<std::string, std::string> files;

 private:
  std::string current_;
  std::string pending_;
};

struct TestMachine {
  explicit TestMachine(const Edition& edition = englishEdition()) : session{pc, state, edition} {
    initBenchmarkState(state);
  }
  VirtualClock clock;
  RecordingPrinter printer;
  MemoryReportFiles files;
  Machine pc{clock, printer, files};
  BenchmarkState state;
  Session session;
};

// The text screen's row as UTF-8, trailing blanks kept.
std::string screenRow(const Display& display, int row);

}  // namespace galo::testing

#pragma once
// The program as far as its command-line features go, for the shell's
// tests: a test machine whose standard streams, results files and facts
// are kept in memory, any of which a test may replace, and a kept run of
// the CPU test to compare. Header-only: it reports through GoogleTest,
// which the benchmarks that share tests/support do not link.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/platform_failure.h"
#include "results/run_results.h"
#include "shell/batch_run.h"
#include "shell/compare_command.h"
#include "shell/long_options.h"
#include "shell/run_history.h"
#include "support/results_world.h"
#include "support/test_machine.h"

namespace galo::testkit {

struct ShellWorldOptions {
  const Edition* edition = nullptr;         // the English edition when null
  ResultStore* files = nullptr;             // the world's own MemoryResultStore when null
  std::vector<std::string> arguments = {};  // what the command tail is built from
};

struct ShellWorld {
  explicit ShellWorld(ShellWorldOptions options = {})
      : m(TestMachineOptions{.edition = options.edition}) {
    m.pc.setConsole(&console);
    m.pc.setResultStore(options.files != nullptr ? options.files : &store);
    m.pc.setSystemProbe(&probe);
    m.pc.setArguments(std::move(options.arguments));
  }
  // Runs --history, --compare or --batch until the program ends, and gives
  // its status and note.
  ProgramExit run(const std::vector<std::string>& arguments) {
    try {
      const LongOptions options = parseLongOptions(arguments);
      if (options.history) listHistory(m.session);
      if (options.compareGiven) runCompare(m.session, options);
      runBatch(m.session, options);
    } catch (const ProgramExit& exit) {
      return exit;
    }
    ADD_FAILURE() << "the program did not end";
    return ProgramExit{-1, "the program did not end"};
  }

  TestMachine m;
  MemoryConsole console;
  MemoryResultStore store;
  FixedProbe probe;
};

// A run of three repetitions of the CPU test, as a batch keeps it.
inline RunResults cpuRun(const std::string& processor = "Test CPU",
                         const std::string& name = "CPU Speed test") {
  RunResults r;
  r.version = "v1.3.0";
  r.edition = "en";
  r.date = "2024-05-01T12:00:00Z";
  r.environment.processor = processor;
  r.testSeconds = 1;
  r.referenceMachine = 3;
  r.referenceName = "486DX33,ISA-TRIDENT";
  for (double rate : {1000.0, 1010.0, 990.0}) {
    TestResult t;
    t.slot = 20;
    t.test = 10;
    t.name = name;
    t.mode = "640x480x16";
    t.elements = rate * 20;
    t.seconds = 20;
    t.rate = rate;
    r.repetitions.push_back({{t}});
  }
  return r;
}

}  // namespace galo::testkit

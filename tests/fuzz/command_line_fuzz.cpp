// The command tail through the option parser. The help options end the
// program (intercepted here); whatever the tail, the settings stay in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/platform_failure.h"
#include "shell/command_line.h"
#include "support/test_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  galo::testkit::TestMachine t;
  std::string_view tail(reinterpret_cast<const char*>(data), size);
  try {
    galo::applyCommandLine(t.session, tail);
  } catch (const galo::ProgramExit&) {
  }
  const galo::BenchmarkState& s = t.state;
  if (s.referenceMachine < 1 || s.referenceMachine > s.machineCount) std::abort();
  if (!(s.testSeconds >= 1) || !std::isfinite(s.testSeconds)) std::abort();
  using galo::ScoringMode;
  if (s.scoringMode != ScoringMode::Normal && s.scoringMode != ScoringMode::Detailed &&
      s.scoringMode != ScoringMode::Scaled) {
    std::abort();
  }
  return 0;
}

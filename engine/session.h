#pragma once
// What every procedure of the program works on: the emulated PC, the
// program-wide benchmark state and the edition's texts.
#include "editions/edition.h"
#include "engine/benchmark_state.h"
#include "platform/machine.h"

namespace galo {

struct Session {
  Machine& pc;
  BenchmarkState& state;
  const Edition& edition;
};

}  // namespace galo

// The physical limits of this machine for the work a screen-wide element
// does: clearing the whole screen and moving it up one text row. Nothing
// that draws into memory can beat these.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_inputs.h"

namespace galo::bench {
namespace {

void memsetScreen(benchmark::State& state, const BenchMode& m) {
  std::vector<uint8_t> screen(static_cast<size_t>(m.width * m.height));
  int colour = 0;
  for (auto _ : state) {
    std::memset(screen.data(), colour, screen.size());
    benchmark::ClobberMemory();
    colour = (colour + 1) & 0xFF;
  }
  benchmark::DoNotOptimize(screen.data());
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(screen.size()));
}

// One text row's scroll: everything below the top row moves up by a cell.
void memmoveScroll(benchmark::State& state, const BenchMode& m) {
  std::vector<uint8_t> screen(static_cast<size_t>(m.width * m.height), 7);
  const auto rowBytes = static_cast<size_t>(m.width * m.cellHeight);
  for (auto _ : state) {
    std::memmove(screen.data(), screen.data() + rowBytes, screen.size() - rowBytes);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(screen.data());
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(screen.size() - rowBytes));
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("memset-screen", m, "limit", memsetScreen);
    registerContender("memmove-scroll", m, "limit", memmoveScroll);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

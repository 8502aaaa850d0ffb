// What the timed loop itself costs, next to the cheapest element it times
// (test 6: three random numbers and one pixel). The count and the clock
// check run after every element, so their cost must stay a small share of
// even that element, or the score would measure the loop, not the machine.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/bench_inputs.h"
#include "platform/machine.h"

namespace galo::bench {
namespace {

class NoReportFiles final : public ReportFiles {
 public:
  void open(std::string_view) override {}
  void print(std::string_view, bool) override {}
  void close() override {}
};

// A machine on the real clock, with a presenter that shows nothing, so
// that every clock read also makes the presenter's refresh check.
struct ClockedMachine {
  SystemClock clock;
  RecordingPrinter printer;
  NoReportFiles files;
  NullPresenter presenter;
  Machine pc{clock, printer, files};
  explicit ClockedMachine(const BenchMode& m) {
    pc.setPresenter(&presenter);
    pc.display.setScreenMode(m.colours == 256 ? ScreenMode::Gfx320x200x256
                                              : ScreenMode::Gfx640x480x16);
    pc.randomize(1994.0);
  }
};

// Test 6's element alone.
void pointsElement(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  for (auto _ : state) {
    const int16_t x = randomUpTo(pc.random, m.width);
    const int16_t y = randomUpTo(pc.random, m.height);
    const int16_t colour = randomUpTo(pc.random, m.colours);
    pc.display.setPixel(x, y, colour);
  }
  benchmark::DoNotOptimize(pc.display.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

// The loop's own work after each element: the count, one clock reading
// through the machine (with its refresh check) and the time-up test.
void loopCost(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  const double startSecond = static_cast<double>(static_cast<int>(pc.secondsSinceMidnight()));
  double elementCount = 0;
  int16_t timeUp = 0;
  const double testSeconds = 1e9;
  for (auto _ : state) {
    elementCount = elementCount + 1;
    const double elapsed = static_cast<double>(pc.secondsSinceMidnight()) - startSecond;
    if (elapsed > testSeconds) timeUp = 1;
    benchmark::DoNotOptimize(elementCount);
    benchmark::DoNotOptimize(timeUp);
  }
  state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("points-element", m, "galo", pointsElement);
    registerContender("loop-cost", m, "galo", loopCost);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

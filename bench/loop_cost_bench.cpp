// What the timed loop itself costs, next to the cheapest element it times
// (test 6: three random numbers and one pixel). The count and the clock
// check run after every element, so their cost must stay a small share of
// even that element, or the score would measure the loop, not the machine.
//
// Both run through the engine's own loop (timeElements) on the real clock
// for a fifth of a second at a time, with a presenter that shows nothing,
// so every clock read also makes the presenter's refresh check; the bare
// element runs in a plain loop. The share is bare rate / timed rate - 1.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/bench_inputs.h"
#include "engine/timed_tests.h"
#include "host/system_clock.h"
#include "platform/machine.h"
#include "support/recording_printer.h"

namespace galo::bench {
namespace {

class NoReportFiles final : public ReportFiles {
 public:
  void open(std::string_view) override {}
  void print(std::string_view, bool) override {}
  void close() override {}
};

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

// Test 6's element, as the battery makes it.
void plotRandomPoint(Machine& pc, const BenchMode& m) {
  const int16_t x = randomUpTo(pc, static_cast<int16_t>(m.width));
  const int16_t y = randomUpTo(pc, static_cast<int16_t>(m.height));
  const int16_t colour = randomUpTo(pc, static_cast<int16_t>(m.colours));
  pc.display.setPixel(x, y, colour);
}

void pointsElement(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  for (auto _ : state) plotRandomPoint(machine.pc, m);
  benchmark::DoNotOptimize(machine.pc.display.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

constexpr double kTimedSeconds = 0.2;

void pointsTimed(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  double elements = 0;
  for (auto _ : state) {
    const double start = static_cast<double>(pc.secondsSinceMidnight());
    elements += timeElements(pc, start, kTimedSeconds, [&] { plotRandomPoint(pc, m); });
  }
  benchmark::DoNotOptimize(pc.display.pixels().data());
  state.SetItemsProcessed(static_cast<int64_t>(elements));
}

// The loop's work alone, for the record: count, clock read, time-up test.
void loopAlone(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  double elements = 0;
  for (auto _ : state) {
    const double start = static_cast<double>(pc.secondsSinceMidnight());
    elements += timeElements(pc, start, kTimedSeconds, [] {});
  }
  state.SetItemsProcessed(static_cast<int64_t>(elements));
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("points-element", m, "galo", pointsElement);
    benchmark::RegisterBenchmark((std::string("points-timed/") + m.name + "/galo").c_str(),
                                 [m](benchmark::State& state) { pointsTimed(state, m); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("loop-alone/") + m.name + "/galo").c_str(),
                                 [m](benchmark::State& state) { loopAlone(state, m); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

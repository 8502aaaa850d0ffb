// The CPU speed test's element against the same maths in a bare loop, and
// the cost of the one clock reading that every timed element pays.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/cpu_element.h"
#include "host/system_clock.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "support/recording_printer.h"

namespace galo {
namespace {

void BM_CpuElement(benchmark::State& state) {
  for (auto _ : state) cpuElement();
  state.SetItemsProcessed(state.iterations() * 800 * 5);  // function values
}
BENCHMARK(BM_CpuElement);

// The same 200 steps of four expressions with only the benchmark library's
// own barrier on each y: the optimiser may share sin(x), cos(x) ... between
// the four expressions, which is what the element's barriers forbid.
void BM_BareCpuMaths(benchmark::State& state) {
  const double step = static_cast<double>(0.99F);
  for (auto _ : state) {
    for (double i = 1; i <= 200; i += 1) {
      const double x = i * step;
      double y = std::sin(x) * std::cos(x) * std::atan(x) * std::sqrt(x) * std::log(x);
      benchmark::DoNotOptimize(y);
      y = std::sin(x) / (std::cos(x) * std::atan(x) * std::sqrt(x) * std::log(x));
      benchmark::DoNotOptimize(y);
      y = std::sin(x) - std::cos(x) - std::atan(x) - std::sqrt(x) - std::log(x);
      benchmark::DoNotOptimize(y);
      y = std::sin(x) + std::cos(x) + std::atan(x) + std::sqrt(x) + std::log(x);
      benchmark::DoNotOptimize(y);
    }
  }
  state.SetItemsProcessed(state.iterations() * 800 * 5);
}
BENCHMARK(BM_BareCpuMaths);

// The same maths with every call kept, by the plainest means there is: x is
// read from a volatile for every argument and every y is stored into one, so
// each of the 4000 calls is made with x itself. The benchmark library's
// barrier on the argument cannot serve here: GCC 12 turns
// DoNotOptimize(x) on a double (its "+m,r" operand) into a read of a stack
// slot that x was never stored to, so sin, cos, atan and log were given the
// results of earlier calls, which are cheaper to compute, and the element
// looked 19 % slower than maths it was not doing. The last y is checked
// against the plain formula, so that a barrier that changes the arguments
// fails the benchmark instead of flattering it.
void BM_CpuMathsEveryCallKept(benchmark::State& state) {
  const double step = static_cast<double>(0.99F);
  volatile double x = 0;
  volatile double y = 0;
  for (auto _ : state) {
    for (double i = 1; i <= 200; i += 1) {
      x = i * step;
      y = std::sin(x) * std::cos(x) * std::atan(x) * std::sqrt(x) * std::log(x);
      y = std::sin(x) / (std::cos(x) * std::atan(x) * std::sqrt(x) * std::log(x));
      y = std::sin(x) - std::cos(x) - std::atan(x) - std::sqrt(x) - std::log(x);
      y = std::sin(x) + std::cos(x) + std::atan(x) + std::sqrt(x) + std::log(x);
    }
  }
  const double last = x;  // 200 steps, read at run time: libm's values, not the compiler's
  if (y != std::sin(last) + std::cos(last) + std::atan(last) + std::sqrt(last) + std::log(last)) {
    state.SkipWithError("the calls were not made with x");
  }
  state.SetItemsProcessed(state.iterations() * 800 * 5);
}
BENCHMARK(BM_CpuMathsEveryCallKept);

void BM_SystemClockRead(benchmark::State& state) {
  SystemClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(clock.read());
}
BENCHMARK(BM_SystemClockRead);

// The reading as a timed element makes it: through the machine, which also
// checks whether a presenter refresh is due (none here).
void BM_MachineClockRead(benchmark::State& state) {
  SystemClock clock;
  RecordingPrinter printer;
  struct NoFiles final : ReportFiles {
    void open(std::string_view) override {}
    void print(std::string_view, bool) override {}
    void close() override {}
  } files;
  Machine pc(clock, printer, files);
  for (auto _ : state) benchmark::DoNotOptimize(pc.secondsSinceMidnight());
}
BENCHMARK(BM_MachineClockRead);

}  // namespace
}  // namespace galo

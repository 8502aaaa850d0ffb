// The CPU speed test's element against the same maths in a bare loop, and
// the cost of the one clock reading that every timed element pays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/cpu_element.h"
#include "host/system/system_clock.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "support/memory_report_files.h"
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
// looked 19 % slower than maths it was not doing.
void everyCallKeptMaths(volatile double& x, volatile double& y) {
  const double step = static_cast<double>(0.99F);
  for (double i = 1; i <= 200; i += 1) {
    x = i * step;
    y = std::sin(x) * std::cos(x) * std::atan(x) * std::sqrt(x) * std::log(x);
    y = std::sin(x) / (std::cos(x) * std::atan(x) * std::sqrt(x) * std::log(x));
    y = std::sin(x) - std::cos(x) - std::atan(x) - std::sqrt(x) - std::log(x);
    y = std::sin(x) + std::cos(x) + std::atan(x) + std::sqrt(x) + std::log(x);
  }
}

// The last y against the plain formula, so that a barrier that changes the
// arguments fails the benchmark instead of flattering it. x is read at run
// time: libm's values, not the compiler's.
bool madeWithX(benchmark::State& state, const volatile double& x, const volatile double& y) {
  const double last = x;
  if (y == std::sin(last) + std::cos(last) + std::atan(last) + std::sqrt(last) + std::log(last)) {
    return true;
  }
  state.SkipWithError("the calls were not made with x");
  return false;
}

void BM_CpuMathsEveryCallKept(benchmark::State& state) {
  volatile double x = 0;
  volatile double y = 0;
  for (auto _ : state) everyCallKeptMaths(x, y);
  if (madeWithX(state, x, y)) state.SetItemsProcessed(state.iterations() * 800 * 5);
}
BENCHMARK(BM_CpuMathsEveryCallKept);

// The element's rate over that of the maths above, from pairs of runs taken
// back to back (20 elements each, under a millisecond, the order alternating),
// the counter being the median of 200 pairs. The shared virtual machine's
// speed drifts by ±10 % over seconds, more than the difference in question;
// within a pair the drift falls on both sides alike.
void BM_CpuElementOverMathsPaired(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kElementsPerRun = 20;
  volatile double x = 0;
  volatile double y = 0;
  const auto runTime = [](auto&& body) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kElementsPerRun; ++i) body();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int pair = 0; pair < 200; ++pair) {
      double element = 0;
      double maths = 0;
      if (pair % 2 == 0) {
        element = runTime(cpuElement);
        maths = runTime([&] { everyCallKeptMaths(x, y); });
      } else {
        maths = runTime([&] { everyCallKeptMaths(x, y); });
        element = runTime(cpuElement);
      }
      ratios.push_back(maths / element);
    }
  }
  if (!madeWithX(state, x, y)) return;
  std::sort(ratios.begin(), ratios.end());
  state.counters["element_over_maths"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_CpuElementOverMathsPaired)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  testkit::MemoryReportFiles files;
  Machine pc(clock, printer, files);
  for (auto _ : state) benchmark::DoNotOptimize(pc.secondsSinceMidnight());
}
BENCHMARK(BM_MachineClockRead);

}  // namespace
}  // namespace galo

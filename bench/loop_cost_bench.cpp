// What the timed loop itself costs, next to the cheapest element it times
// (test 6: three random numbers and one pixel), and that element against a
// plain loop doing the same work. The count and the clock check run after
// every element, so their cost must stay a small share of even that
// element, or the score would measure the loop, not the machine.
//
// The timed runs go through the engine's own loop (timeElements) on the real
// clock with the timer device beside it, as the program runs, for a fifth of
// a second at a time. The timer is a thread in the program; a timer signal
// is measured beside it (points-timed-signal), which is how the choice
// between the two was made.
//
// points-bare-loop is the yardstick: test 6 as a plain C loop would write it
// (see bareLoop), counted until a tick of the same timer device.
// points-over-bare runs it and the program's loop in turns in one process
// and gives the ratio of their rates turn by turn.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string_view>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/timed_tests.h"
#include "host/devices/timer_device.h"
#include "host/null_presenter.h"
#include "host/system/system_clock.h"
#include "platform/machine.h"
#include "support/memory_report_files.h"
#include "support/recording_printer.h"

namespace galo::bench {
namespace {

struct ClockedMachine {
  SystemClock clock;
  RecordingPrinter printer;
  testkit::MemoryReportFiles files;
  NullPresenter presenter;
  Machine pc{clock, printer, files};
  explicit ClockedMachine(const BenchMode& m) {
    pc.setPresenter(&presenter);
    pc.display.setScreenMode(m.colours == 256 ? ScreenMode::Gfx320x200x256
                                              : ScreenMode::Gfx640x480x16);
    pc.randomize(1994.0);
  }
};

template <typename Body>
void inMode(const BenchMode& m, Body&& body) {
  if (m.colours == 256) {
    body(std::integral_constant<ScreenMode, ScreenMode::Gfx320x200x256>{});
  } else {
    body(std::integral_constant<ScreenMode, ScreenMode::Gfx640x480x16>{});
  }
}

// Test 6's element exactly as the battery times it.
template <ScreenMode M>
auto pointsElement(Machine& pc) {
  return Batched{[&pc] { return PointsBatch<M>(pc); }};
}

// The element alone, in the benchmark's own loop.
void pointsElementAlone(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  inMode(m, [&](auto mode) {
    PointsBatch<decltype(mode)::value> element(machine.pc);
    for (auto _ : state) element();
  });
  benchmark::DoNotOptimize(machine.pc.display.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

constexpr double kTimedSeconds = 0.2;

// One turn of a timed loop: how many elements it did in how many seconds
// of the steady clock.
struct Turn {
  double elements;
  double seconds;
};

template <typename Loop>
Turn timedTurn(Loop&& loop) {
  const auto began = std::chrono::steady_clock::now();
  const double elements = loop();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  return {elements, took.count()};
}

// A turn of the program's own timed loop with test 6's element.
template <ScreenMode M>
Turn programTurn(Machine& pc) {
  return timedTurn([&pc] {
    const double start = static_cast<double>(pc.secondsSinceMidnight());
    return timeElements(pc, start, kTimedSeconds, pointsElement<M>(pc));
  });
}

void pointsTimed(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  TimerDevice timer(pc.attachTimerDevice(timer));
  timer.start();
  double elements = 0;
  inMode(m, [&](auto mode) {
    for (auto _ : state) {
      const Turn turn = programTurn<decltype(mode)::value>(pc);
      state.SetIterationTime(turn.seconds);
      elements += turn.elements;
    }
  });
  benchmark::DoNotOptimize(pc.display.pixels().data());
  state.SetItemsProcessed(static_cast<int64_t>(elements));
}

// The same with a timer signal instead of the thread: a POSIX timer whose
// handler advances the count at the PC's tick rate.
std::atomic<uint32_t>* signalTicks = nullptr;
void onTimerSignal(int) {
  signalTicks->fetch_add(1, std::memory_order_release);
}
struct NoControl final : TimerControl {
  void keepTicking() override {}
};

void pointsTimedSignal(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  NoControl control;
  signalTicks = &pc.attachTimerDevice(control);
  struct sigaction action {};
  action.sa_handler = onTimerSignal;
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  timer_t timer{};
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  timer_create(CLOCK_MONOTONIC, &event, &timer);
  const long tick = static_cast<long>(1e9 / kTicksPerSecond);
  const itimerspec every{{0, tick}, {0, tick}};
  timer_settime(timer, 0, &every, nullptr);
  double elements = 0;
  inMode(m, [&](auto mode) {
    for (auto _ : state) {
      const double start = static_cast<double>(pc.secondsSinceMidnight());
      elements += timeElements(pc, start, kTimedSeconds, pointsElement<decltype(mode)::value>(pc));
    }
  });
  timer_delete(timer);
  signal(SIGALRM, SIG_DFL);
  benchmark::DoNotOptimize(pc.display.pixels().data());
  state.SetItemsProcessed(static_cast<int64_t>(elements));
}

// The loop's work alone, for the record: count, clock check, time-up test.
void loopAlone(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  TimerDevice timer(pc.attachTimerDevice(timer));
  timer.start();
  double elements = 0;
  for (auto _ : state) {
    const double start = static_cast<double>(pc.secondsSinceMidnight());
    elements += timeElements(pc, start, kTimedSeconds, [] {});
  }
  state.SetItemsProcessed(static_cast<int64_t>(elements));
}

// ---- The yardstick.

// Test 6 as a plain C loop for one mode of W x H pixels and K colours: the
// program's generator (PCG32, its top 24 bits) and number rule
// (floor(bits x n / 2^24) + 1), the mode's colour rule, a clipped byte
// store into an 8-bit framebuffer, a whole-number count, everything in
// local variables, until the tick count reaches end. Written out here
// rather than taken from the program, so that it holds only what the work
// needs. Out of line, so that its code can be read on its own
// (objdump -d galo_bench); the framebuffer and the generator's state it
// leaves behind keep every store alive.
template <int W, int H, int K>
[[gnu::noinline]] uint64_t bareLoop(uint8_t* frame, uint64_t& generator,
                                    const std::atomic<uint32_t>& ticks, uint32_t end) {
  uint64_t state = generator;
  const auto next = [&state] {
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<uint32_t>(old >> 59U);
    return ((xorshifted >> rot) | (xorshifted << ((-rot) & 31U))) >> 8U;
  };
  uint64_t count = 0;
  do {
    const int x = static_cast<int>((static_cast<int64_t>(next()) * W) >> 24) + 1;
    const int y = static_cast<int>((static_cast<int64_t>(next()) * H) >> 24) + 1;
    const int colour = static_cast<int>((static_cast<int64_t>(next()) * K) >> 24) + 1;
    auto value = static_cast<uint8_t>(colour & 0xFF);
    if (K == 16 && value > 15) value = 15;
    if (x >= 0 && x < W && y >= 0 && y < H) frame[y * W + x] = value;
    ++count;
  } while (ticks.load(std::memory_order_relaxed) != end);
  generator = state;
  return count;
}

// The yardstick's framebuffer and generator, kept from turn to turn.
struct BareLoop {
  explicit BareLoop(const BenchMode& m) : mode(m), frame(static_cast<size_t>(m.width * m.height)) {}

  // A turn over whole ticks: it starts as a tick begins and ends as the
  // kTicksPerTurn'th after it begins.
  Turn turn(const std::atomic<uint32_t>& ticks) {
    const uint32_t before = ticks.load();
    while (ticks.load() == before) {
    }
    const uint32_t end = ticks.load() + kTicksPerTurn;
    const Turn done = timedTurn([&] {
      return static_cast<double>(mode.colours == 256
                                     ? bareLoop<320, 200, 256>(frame.data(), generator, ticks, end)
                                     : bareLoop<640, 480, 16>(frame.data(), generator, ticks, end));
    });
    benchmark::DoNotOptimize(frame.data());
    return done;
  }

  static constexpr auto kTicksPerTurn = static_cast<uint32_t>(kTimedSeconds * kTicksPerSecond);
  const BenchMode& mode;
  std::vector<uint8_t> frame;
  uint64_t generator = 0x853c49e6748fea9bULL;
};

// The yardstick alone, on the same timer device as the program's loop;
// bench/points_true_rate holds a real run's rate against it.
void pointsBareLoop(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  TimerDevice timer(machine.pc.attachTimerDevice(timer));
  timer.start();
  const std::atomic<uint32_t>& ticks = machine.pc.attachTimerDevice(timer);
  BareLoop bare(m);
  double elements = 0;
  for (auto _ : state) {
    const Turn turn = bare.turn(ticks);
    state.SetIterationTime(turn.seconds);
    elements += turn.elements;
  }
  state.SetItemsProcessed(static_cast<int64_t>(elements));
}

// The program's timed loop over the yardstick, in turns of each (the order
// alternating from pair to pair) in one process on one timer: the ratio of
// their rates pair by pair, min / median / max. Over the seconds of a run
// a shared machine's speed drifts by more than the difference in question;
// two turns side by side share the drift, and the median of the pairs
// leaves out the turns that a burst of load fell on.
void pointsOverBare(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  TimerDevice timer(pc.attachTimerDevice(timer));
  timer.start();
  const std::atomic<uint32_t>& ticks = pc.attachTimerDevice(timer);
  BareLoop bare(m);
  std::vector<double> ratios;
  double programElements = 0;
  double programSeconds = 0;
  double bareElements = 0;
  double bareSeconds = 0;
  inMode(m, [&](auto mode) {
    for (auto _ : state) {
      Turn program{};
      Turn yardstick{};
      if (ratios.size() % 2 == 0) {
        yardstick = bare.turn(ticks);
        program = programTurn<decltype(mode)::value>(pc);
      } else {
        program = programTurn<decltype(mode)::value>(pc);
        yardstick = bare.turn(ticks);
      }
      state.SetIterationTime(program.seconds + yardstick.seconds);
      ratios.push_back((program.elements / program.seconds) /
                       (yardstick.elements / yardstick.seconds));
      programElements += program.elements;
      programSeconds += program.seconds;
      bareElements += yardstick.elements;
      bareSeconds += yardstick.seconds;
    }
  });
  benchmark::DoNotOptimize(pc.display.pixels().data());
  std::ranges::sort(ratios);
  const size_t n = ratios.size();
  state.counters["ratio_min"] = ratios.front();
  state.counters["ratio_median"] =
      n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  state.counters["ratio_max"] = ratios.back();
  state.counters["program_per_s"] = programElements / programSeconds;
  state.counters["bare_per_s"] = bareElements / bareSeconds;
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("points-element", m, "galo", pointsElementAlone);
    const auto timedRun = [&](const char* name, void (*body)(benchmark::State&, const BenchMode&),
                              int iterations, const char* contender = "galo") {
      return benchmark::RegisterBenchmark(
                 (std::string(name) + "/" + m.name + "/" + contender).c_str(),
                 [m, body](benchmark::State& state) { body(state, m); })
          ->Iterations(iterations)
          ->Unit(benchmark::kMillisecond);
    };
    timedRun("points-timed", pointsTimed, 3)->UseManualTime();
    timedRun("points-timed-signal", pointsTimedSignal, 3);
    timedRun("loop-alone", loopAlone, 3);
    timedRun("points-bare-loop", pointsBareLoop, 3, "plain")->UseManualTime();
    timedRun("points-over-bare", pointsOverBare, 16, "galo-over-plain")->UseManualTime();
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

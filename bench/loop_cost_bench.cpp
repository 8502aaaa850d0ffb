// What the timed loop itself costs, next to the cheapest element it times
// (test 6: three random numbers and one pixel). The count and the clock
// check run after every element, so their cost must stay a small share of
// even that element, or the score would measure the loop, not the machine.
//
// The timed runs go through the engine's own loop (timeElements) on the real
// clock with the timer device beside it, as the program runs, for a fifth of
// a second at a time; the bare element runs in a plain loop. The share is
// bare rate / timed rate - 1. The timer is a thread in the program; a timer
// signal is measured beside it (points-timed-signal), which is how the
// choice between the two was made.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <string_view>

#include "bench/bench_inputs.h"
#include "engine/timed_tests.h"
#include "host/devices/timer_device.h"
#include "host/system_clock.h"
#include "platform/machine.h"
#include "support/recording_printer.h"
#include "support/test_machine.h"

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

// Test 6's element, as the battery makes it (the mode's pixel rule chosen
// once for the test).
template <ScreenMode M>
void plotRandomPoint(Machine& pc, const BenchMode& m) {
  const int16_t x = randomUpTo(pc, static_cast<int16_t>(m.width));
  const int16_t y = randomUpTo(pc, static_cast<int16_t>(m.height));
  const int16_t colour = randomUpTo(pc, static_cast<int16_t>(m.colours));
  pc.display.setPixelIn<M>(x, y, colour);
}

template <typename Body>
void inMode(const BenchMode& m, Body&& body) {
  if (m.colours == 256) {
    body(std::integral_constant<ScreenMode, ScreenMode::Gfx320x200x256>{});
  } else {
    body(std::integral_constant<ScreenMode, ScreenMode::Gfx640x480x16>{});
  }
}

void pointsElement(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  inMode(m, [&](auto mode) {
    for (auto _ : state) plotRandomPoint<decltype(mode)::value>(machine.pc, m);
  });
  benchmark::DoNotOptimize(machine.pc.display.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

constexpr double kTimedSeconds = 0.2;

void pointsTimed(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  TimerDevice timer(pc.attachTimerDevice(timer));
  timer.start();
  double elements = 0;
  inMode(m, [&](auto mode) {
    for (auto _ : state) {
      const double start = static_cast<double>(pc.secondsSinceMidnight());
      elements += timeElements(pc, start, kTimedSeconds,
                               [&] { plotRandomPoint<decltype(mode)::value>(pc, m); });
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
      elements += timeElements(pc, start, kTimedSeconds,
                               [&] { plotRandomPoint<decltype(mode)::value>(pc, m); });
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

// A bare loop of our own for the points test, to hold a real run's rate
// against: the same generator, a clipped byte store and a clock that is
// one memory load (the timer device's count), nothing else.
void pointsBareLoop(benchmark::State& state, const BenchMode& m) {
  ClockedMachine machine(m);
  Machine& pc = machine.pc;
  TimerDevice timer(pc.attachTimerDevice(timer));
  timer.start();
  std::atomic<uint32_t>& ticks = pc.attachTimerDevice(timer);
  Random random;
  random.randomize(1994.0);
  std::vector<uint8_t> frame(static_cast<size_t>(m.width * m.height));
  double elements = 0;
  const uint32_t ticksPerRun = static_cast<uint32_t>(kTimedSeconds * kTicksPerSecond) + 1;
  for (auto _ : state) {
    const uint32_t end = ticks.load() + ticksPerRun;
    double count = 0;
    while (ticks.load(std::memory_order_relaxed) != end) {
      const int x = static_cast<int>(static_cast<float>(m.width) * random.rnd()) + 1;
      const int y = static_cast<int>(static_cast<float>(m.height) * random.rnd()) + 1;
      const auto colour = static_cast<uint8_t>(static_cast<float>(m.colours) * random.rnd() + 1);
      if (x < m.width && y < m.height) frame[static_cast<size_t>(y * m.width + x)] = colour;
      count = count + 1;
    }
    elements += count;
  }
  benchmark::DoNotOptimize(frame.data());
  state.SetItemsProcessed(static_cast<int64_t>(elements));
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("points-element", m, "galo", pointsElement);
    const auto timedRun = [&](const char* name, void (*body)(benchmark::State&, const BenchMode&)) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + m.name + "/galo").c_str(),
                                   [m, body](benchmark::State& state) { body(state, m); })
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
    };
    timedRun("points-timed", pointsTimed);
    timedRun("points-timed-signal", pointsTimedSignal);
    timedRun("loop-alone", loopAlone);
    timedRun("points-bare-loop", pointsBareLoop);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

// What a shown window costs a timed test: the same test run in turns with
// no presenter and with the SDL window (refreshed 60 times a second from
// the clock reads, as in the program), a fifth of a second each turn, on
// the real clock. Needs a display (bench/run starts Xvfb when there is
// none); without one the benchmark is skipped.
//
// Reported as counters: the elements a second without and with the window,
// and "window_share", the part of the score the window takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "bench/bench_inputs.h"
#include "engine/timed_tests.h"
#include "host/system/system_clock.h"
#include "host/window/window_presenter_sdl.h"
#include "platform/machine.h"
#include "support/memory_report_files.h"
#include "support/recording_printer.h"

namespace galo::bench {
namespace {

constexpr double kTurnSeconds = 0.2;

// One window for every run: SDL's video starts once, as in the program.
WindowPresenter& sharedWindow() {
  static WindowPresenter window;
  return window;
}

// Test 2's element (a random line) or test 6's (a random point).
void windowShare(benchmark::State& state, const BenchMode& m, bool lines) {
  WindowPresenter& window = sharedWindow();
  if (!WindowPresenter::displayNamed() || !window.available()) {
    state.SkipWithError("no display to open a window on");
    return;
  }
  SystemClock clock;
  RecordingPrinter printer;
  testkit::MemoryReportFiles files;
  Machine pc(clock, printer, files);
  pc.display.setScreenMode(m.colours == 256 ? ScreenMode::Gfx320x200x256
                                            : ScreenMode::Gfx640x480x16);
  pc.randomize(1994.0);
  auto element = [&] {
    const auto w = static_cast<int16_t>(m.width);
    const auto h = static_cast<int16_t>(m.height);
    const auto k = static_cast<int16_t>(m.colours);
    if (lines) {
      const int16_t x1 = randomUpTo(pc, w), y1 = randomUpTo(pc, h);
      const int16_t x2 = randomUpTo(pc, w), y2 = randomUpTo(pc, h);
      pc.display.drawLine(x1, y1, x2, y2, randomUpTo(pc, k));
    } else {
      const int16_t x = randomUpTo(pc, w), y = randomUpTo(pc, h);
      pc.display.setPixel(x, y, randomUpTo(pc, k));
    }
  };
  // A turn ends on a clock tick, so its length varies by up to a tick; each
  // turn's rate is therefore taken over the real time it lasted.
  double seconds = 0;
  auto turn = [&](Presenter* presenter) {
    pc.setPresenter(presenter);
    const auto begun = std::chrono::steady_clock::now();
    const double start = static_cast<double>(pc.secondsSinceMidnight());
    const double count = timeElements(pc, start, kTurnSeconds, element);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    return count;
  };
  turn(&window);  // opens the window before anything is counted
  double without = 0;
  double withoutSeconds = 0;
  double with = 0;
  double withSeconds = 0;
  for (auto _ : state) {
    without += turn(nullptr);
    withoutSeconds += seconds;
    with += turn(&window);
    withSeconds += seconds;
    window.pumpEvents();
  }
  pc.setPresenter(nullptr);
  state.counters["without_per_second"] = without / withoutSeconds;
  state.counters["with_per_second"] = with / withSeconds;
  state.counters["window_share"] = 1.0 - (with / withSeconds) / (without / withoutSeconds);
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    for (bool lines : {false, true}) {
      const std::string name =
          std::string("window-share/") + m.name + (lines ? "/lines" : "/points");
      benchmark::RegisterBenchmark(
          name.c_str(), [m, lines](benchmark::State& state) { windowShare(state, m, lines); })
          ->Iterations(5)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

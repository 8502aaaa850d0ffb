// What showing the screen costs a timed test: the same test run in turns
// with no presenter, with the SDL window and with the terminal presenter,
// each turn the real timing loop on the real clock for half a second. The
// order of the three turns changes from one round to the next, so that a
// change of load on the machine falls on each alike. As in the program, the
// window and the terminal are driven by the video device on a thread of its
// own: the timed loop only hands snapshots over.
//
// The window needs a display (bench/presenter_share starts Xvfb), the
// terminal a terminal that really reads what is written: the name of one
// in GALO_BENCH_TERMINAL (bench/presenter_share opens a tmux pane and gives
// its pseudo-terminal). Without them the benchmark is skipped.
//
// Reported as counters per presenter: the rate with it over the rate with
// none in the same round, as min, median and max over the rounds. Rates are
// elements per second of real time, as the loop really ran, not classic
// scores, whose floored start second makes them vary by a whole second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/timed_tests.h"
#include "host/devices/timer_device.h"
#include "host/devices/video_device.h"
#include "host/devices/wake_event.h"
#include "host/system_clock.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_presenter.h"
#include "host/window/window_presenter_sdl.h"
#include "platform/machine.h"
#include "platform/numbers.h"
#include "support/recording_printer.h"
#include "support/test_machine.h"

namespace galo::bench {
namespace {

// A terminal that a person's terminal emulator (tmux here) reads.
class NamedTerminalPort final : public TerminalPort {
 public:
  explicit NamedTerminalPort(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override { writeAllBytes(fd_, bytes); }
  TerminalSize size() override { return {80, 25}; }
  bool redrawRequested() const override { return false; }
  void clearRedrawRequest() override {}
  void setLeavingBytes(std::string_view) override {}

 private:
  int fd_;
};

// Half a second a turn by default; GALO_SHARE_TURN_SECONDS sets longer
// turns, whose spread is smaller on a quiet machine.
double turnSeconds() {
  static const double seconds = [] {
    const char* text = std::getenv("GALO_SHARE_TURN_SECONDS");
    const double value = text != nullptr ? std::strtod(text, nullptr) : 0;
    return value > 0 ? value : 0.5;
  }();
  return seconds;
}

// Rounds in one repetition (GALO_SHARE_SLICES, 1 by default).
int slicesPerRepetition() {
  static const int slices = [] {
    const char* text = std::getenv("GALO_SHARE_SLICES");
    const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? static_cast<int>(value) : 1;
  }();
  return slices;
}

// A presenter and the video device that drives it, started once and kept
// for every benchmark of the run (the window stays open between them).
struct DevicePresenter {
  explicit DevicePresenter(Presenter& shown) : device(shown, programWake) {}
  WakeEvent programWake;
  VideoDevice device;
};

WindowPresenter& sharedWindow() {
  static WindowPresenter window;
  return window;
}

DevicePresenter& windowDevice() {
  static DevicePresenter* shown = [] {
    WindowPresenter& window = sharedWindow();
    auto* made = new DevicePresenter(window);
    // The device sleeps on the window's events, as in the program.
    made->device.setTurnWait([&window] { return window.eventWait(); });
    made->device.setAfterEachTurn([&window] { window.takeKeys(); });
    made->device.start();
    return made;
  }();
  return *shown;
}

DevicePresenter* terminalDevice() {
  static DevicePresenter* shown = []() -> DevicePresenter* {
    const char* name = std::getenv("GALO_BENCH_TERMINAL");
    const int fd = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY) : -1;
    if (fd < 0) return nullptr;
    auto* port = new NamedTerminalPort(fd);
    auto* presenter = new TerminalPresenter(*port, ColourDepth::Ansi256);
    auto* made = new DevicePresenter(*presenter);
    made->device.start();
    return made;
  }();
  return shown;
}

// Waits until the device has shown (or dropped) every snapshot handed
// over, so that a turn's last frame is not drawn in the next turn's time.
void waitUntilCaughtUp(const VideoDevice& device) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!device.caughtUp() && std::chrono::steady_clock::now() < deadline) {
    timespec pause{0, 1'000'000};
    nanosleep(&pause, nullptr);
  }
}

enum class Test { Points, Lines, Fill, Scroll };

const char* nameOf(Test test) {
  switch (test) {
    case Test::Points:
      return "points";
    case Test::Lines:
      return "lines";
    case Test::Fill:
      return "fill";
    case Test::Scroll:
      return "scroll";
  }
  return "";
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(at));
  const auto high = static_cast<std::size_t>(std::ceil(at));
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// The elements of tests 6, 2, 5 and 9, as the battery makes them.
void presenterShare(benchmark::State& state, const BenchMode& m, Test test) {
  if (!WindowPresenter::displayNamed() || !sharedWindow().available()) {
    state.SkipWithError("no display to open a window on");
    return;
  }
  VideoDevice& window = windowDevice().device;
  DevicePresenter* terminalShown = terminalDevice();
  if (terminalShown == nullptr) {
    state.SkipWithError("no terminal named in GALO_BENCH_TERMINAL");
    return;
  }
  VideoDevice* terminal = &terminalShown->device;
  SystemClock clock;
  RecordingPrinter printer;
  testkit::MemoryReportFiles files;
  Machine pc(clock, printer, files);
  // The clock as the program has it: one load of the timer's tick count.
  TimerDevice timer(pc.attachTimerDevice(timer), &clock.midnight());
  timer.start();
  pc.display.setScreenMode(m.colours == 256 ? ScreenMode::Gfx320x200x256
                                            : ScreenMode::Gfx640x480x16);
  pc.randomize(1994.0);
  const auto w = static_cast<int16_t>(m.width);
  const auto h = static_cast<int16_t>(m.height);
  const auto k = static_cast<int16_t>(m.colours);
  const auto columns = static_cast<std::size_t>(m.width / 8);
  int16_t code = 32;
  pc.display.locate(24, 1);
  auto element = [&] {
    switch (test) {
      case Test::Points: {
        const int16_t x = randomUpTo(pc, w), y = randomUpTo(pc, h);
        pc.display.setPixel(x, y, randomUpTo(pc, k));
        break;
      }
      case Test::Lines: {
        const int16_t x1 = randomUpTo(pc, w), y1 = randomUpTo(pc, h);
        const int16_t x2 = randomUpTo(pc, w), y2 = randomUpTo(pc, h);
        pc.display.drawLine(x1, y1, x2, y2, randomUpTo(pc, k));
        break;
      }
      case Test::Fill:
        pc.display.floodFill(1, 1, randomUpTo(pc, k));
        break;
      case Test::Scroll: {
        code = i16(code + 1);
        if (code > 255) code = 33;
        pc.display.setColor(i16(pc.random.floorOfNextTimes(i16(m.colours))));
        pc.display.printText(std::string(columns, static_cast<char>(code)), true);
        break;
      }
    }
  };
  // One turn: the elements counted and the seconds they took.
  struct Tally {
    double count = 0;
    double seconds = 0;
    double rate() const { return count / seconds; }
  };
  auto turn = [&](VideoDevice* presenter, Tally& tally) {
    pc.setPresenter(presenter);
    const auto begun = std::chrono::steady_clock::now();
    const double start = static_cast<double>(pc.secondsSinceMidnight());
    tally.count += timeElements(pc, start, turnSeconds(), element);
    tally.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    pc.setPresenter(nullptr);
    if (presenter != nullptr) waitUntilCaughtUp(*presenter);
  };
  Tally warmUp;
  turn(&window, warmUp);  // opens the window before anything is counted
  turn(terminal, warmUp);
  std::vector<double> windowRatios;
  std::vector<double> terminalRatios;
  int round = 0;
  for (auto _ : state) {
    // A repetition is several rounds, each with the three turns in a
    // rotating order: a machine whose speed drifts over seconds gives
    // every presenter the same share of its slow and fast moments.
    Tally none;
    Tally inWindow;
    Tally inTerminal;
    for (int slice = 0; slice < slicesPerRepetition(); ++slice, ++round) {
      for (int which = 0; which < 3; ++which) {
        switch ((which + round) % 3) {
          case 0:
            turn(nullptr, none);
            break;
          case 1:
            turn(&window, inWindow);
            break;
          case 2:
            turn(terminal, inTerminal);
            break;
        }
      }
    }
    windowRatios.push_back(inWindow.rate() / none.rate());
    terminalRatios.push_back(inTerminal.rate() / none.rate());
  }
  state.counters["window_min"] = quantile(windowRatios, 0);
  state.counters["window_median"] = quantile(windowRatios, 0.5);
  state.counters["window_max"] = quantile(windowRatios, 1);
  state.counters["terminal_min"] = quantile(terminalRatios, 0);
  state.counters["terminal_median"] = quantile(terminalRatios, 0.5);
  state.counters["terminal_max"] = quantile(terminalRatios, 1);
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    for (Test test : {Test::Points, Test::Lines, Test::Fill, Test::Scroll}) {
      const std::string name = std::string("presenter-share/") + m.name + "/" + nameOf(test);
      benchmark::RegisterBenchmark(
          name.c_str(), [m, test](benchmark::State& state) { presenterShare(state, m, test); })
          ->Iterations(7)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

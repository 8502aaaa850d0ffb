// What showing the screen costs a timed test: the same test run in short
// turns with no presenter and with one, the SDL window, block symbols in a
// terminal or sixel in a terminal, each turn the real timing loop on the
// real clock. A round is one pair of turns for each presenter, the
// presenters in a rotating order and the two turns of a pair in alternating
// order, so that a change of load on the machine falls on both sides of
// every pair alike. As in the program, the presenters are driven by the
// video device on a thread of its own: the timed loop only hands snapshots
// over.
//
// The window needs a display (bench/presenter_share starts Xvfb); the
// terminals need terminals that really read what is written, named in
// GALO_BENCH_TERMINAL (a tmux pane, shown as symbols in 256 colours) and
// GALO_BENCH_SIXEL_TERMINAL (an xterm of GALO_BENCH_SIXEL_CELLS columns x
// rows of 6 x 13 pixels, shown as sixel). A presenter without one is left
// out; without any the benchmark is skipped.
//
// Reported as counters per presenter: the ratio of the median rate with it
// to the median rate with none, with its 95 % percentile-bootstrap interval
// (the method the program's comparisons use), and the number of pairs.
// Rates are elements per second of real time, as the loop really ran, not
// classic scores, whose floored start second makes them vary by a whole
// second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/timed_tests.h"
#include "host/devices/timer_device.h"
#include "host/devices/video_device.h"
#include "host/system/system_clock.h"
#include "host/system/wake_event.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_presenter.h"
#include "host/window/window_presenter_sdl.h"
#include "platform/machine.h"
#include "platform/numbers.h"
#include "results/ratio_interval.h"
#include "support/recording_printer.h"
#include "support/test_machine.h"

namespace galo::bench {
namespace {

// A terminal that a person's terminal emulator (tmux or xterm here) reads.
class NamedTerminalPort final : public TerminalPort {
 public:
  NamedTerminalPort(int fd, TerminalSize size) : fd_(fd), size_(size) {}
  void write(std::string_view bytes) override { writeAllBytes(fd_, bytes); }
  TerminalSize size() override { return size_; }
  bool redrawRequested() const override { return false; }
  void clearRedrawRequest() override {}
  void setLeavingBytes(std::string_view) override {}

 private:
  int fd_;
  TerminalSize size_;
};

// A quarter of a second a turn by default (GALO_SHARE_TURN_SECONDS).
double turnSeconds() {
  static const double seconds = [] {
    const char* text = std::getenv("GALO_SHARE_TURN_SECONDS");
    const double value = text != nullptr ? std::strtod(text, nullptr) : 0;
    return value > 0 ? value : 0.25;
  }();
  return seconds;
}

// Rounds of pairs per test (GALO_SHARE_ROUNDS, 40 by default).
int rounds() {
  static const int count = [] {
    const char* text = std::getenv("GALO_SHARE_ROUNDS");
    const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return value > 1 ? static_cast<int>(value) : 40;
  }();
  return count;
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

// A terminal presenter on the terminal named in `variable`, or none.
DevicePresenter* terminalDevice(const char* variable, TerminalSize size, PictureKind picture) {
  const char* name = std::getenv(variable);
  const int fd = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY) : -1;
  if (fd < 0) return nullptr;
  auto* port = new NamedTerminalPort(fd, size);
  auto* presenter = new TerminalPresenter(*port, ColourDepth::Ansi256, picture, CellSize{6, 13});
  auto* made = new DevicePresenter(*presenter);
  made->device.start();
  return made;
}

DevicePresenter* symbolsDevice() {
  static DevicePresenter* shown =
      terminalDevice("GALO_BENCH_TERMINAL", TerminalSize{80, 25}, PictureKind::Symbols);
  return shown;
}

// The xterm's size in cells, "120x40" by default.
TerminalSize sixelTerminalSize() {
  int columns = 120;
  int rows = 40;
  if (const char* text = std::getenv("GALO_BENCH_SIXEL_CELLS")) {
    char* end = nullptr;
    columns = static_cast<int>(std::strtol(text, &end, 10));
    rows = *end == 'x' ? static_cast<int>(std::strtol(end + 1, nullptr, 10)) : 0;
    if (columns <= 0 || rows <= 0) {
      columns = 120;
      rows = 40;
    }
  }
  return {columns, rows, columns * 6, rows * 13};
}

DevicePresenter* sixelDevice() {
  static DevicePresenter* shown =
      terminalDevice("GALO_BENCH_SIXEL_TERMINAL", sixelTerminalSize(), PictureKind::Sixel);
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

// One presenter's side of the measurement: a machine of its own, so that
// the pacing of its refreshes (kept by the machine) is its own and not set
// by another presenter's frames, running the test in its turns with the
// presenter and without.
struct Shown {
  Shown(const char* who, VideoDevice* shownBy, const BenchMode& mode)
      : name(who),
        device(shownBy),
        pc(clock, printer, files),
        timer(pc.attachTimerDevice(timer), &clock.midnight()),
        m(mode) {
    // The clock as the program has it: one load of the timer's tick count.
    timer.start();
    pc.display.setScreenMode(m.colours == 256 ? ScreenMode::Gfx320x200x256
                                              : ScreenMode::Gfx640x480x16);
    pc.randomize(1994.0);
    pc.display.locate(24, 1);
  }

  // The elements of tests 6, 2, 5 and 9, as the battery makes them.
  void element(Test test) {
    const auto w = static_cast<int16_t>(m.width);
    const auto h = static_cast<int16_t>(m.height);
    const auto k = static_cast<int16_t>(m.colours);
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
        pc.display.setColor(i16(pc.random.floorOfNextTimes(k)));
        pc.display.printText(
            std::string(static_cast<std::size_t>(m.width / 8), static_cast<char>(code)), true);
        break;
      }
    }
  }

  // One turn, with the presenter or without: the rate of its elements over
  // the seconds they took.
  double turn(Test test, bool shownNow) {
    VideoDevice* presenter = shownNow ? device : nullptr;
    pc.setPresenter(presenter);
    const auto begun = std::chrono::steady_clock::now();
    const double start = static_cast<double>(pc.secondsSinceMidnight());
    const double count = timeElements(pc, start, turnSeconds(), [&] { element(test); });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    pc.setPresenter(nullptr);
    if (presenter != nullptr) waitUntilCaughtUp(*presenter);
    return count / seconds;
  }

  const char* name;
  VideoDevice* device;
  SystemClock clock;
  RecordingPrinter printer;
  testkit::MemoryReportFiles files;
  Machine pc;
  TimerDevice timer;
  BenchMode m;
  int16_t code = 32;
  std::vector<double> none;  // the rate of each pair's turn with no presenter
  std::vector<double> with;  // and with this one
};

void presenterShare(benchmark::State& state, const BenchMode& m, Test test) {
  std::vector<std::unique_ptr<Shown>> shown;
  if (WindowPresenter::displayNamed() && sharedWindow().available())
    shown.push_back(std::make_unique<Shown>("window", &windowDevice().device, m));
  if (DevicePresenter* symbols = symbolsDevice())
    shown.push_back(std::make_unique<Shown>("symbols", &symbols->device, m));
  if (DevicePresenter* sixel = sixelDevice())
    shown.push_back(std::make_unique<Shown>("sixel", &sixel->device, m));
  if (shown.empty()) {
    state.SkipWithError("no display for a window and no terminal named to show the screen in");
    return;
  }
  for (auto& s : shown) s->turn(test, true);  // opens the window before anything is counted
  for (auto _ : state) {
    for (int round = 0; round < rounds(); ++round) {
      for (std::size_t i = 0; i < shown.size(); ++i) {
        Shown& s = *shown[(i + static_cast<std::size_t>(round)) % shown.size()];
        if (round % 2 == 0) {
          s.none.push_back(s.turn(test, false));
          s.with.push_back(s.turn(test, true));
        } else {
          s.with.push_back(s.turn(test, true));
          s.none.push_back(s.turn(test, false));
        }
      }
    }
  }
  // How much one turn's rate varies with no presenter at all, as a share
  // of the mean (the sample coefficient of variation): what the machine
  // leaves to resolve a cost with.
  std::vector<double> none;
  for (const auto& s : shown) none.insert(none.end(), s->none.begin(), s->none.end());
  double mean = 0;
  for (double rate : none) mean += rate;
  mean /= static_cast<double>(none.size());
  double squares = 0;
  for (double rate : none) squares += (rate - mean) * (rate - mean);
  state.counters["none_variation"] =
      none.size() > 1 ? std::sqrt(squares / static_cast<double>(none.size() - 1)) / mean : 0;
  for (const auto& s : shown) {
    const RatioInterval r = ratioOfMediansInterval(s->none, s->with);
    const std::string name = s->name;
    state.counters[name + "_ratio"] = r.ratio;
    state.counters[name + "_low"] = r.low;
    state.counters[name + "_high"] = r.high;
    state.counters[name + "_pairs"] = static_cast<double>(s->with.size());
  }
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    for (Test test : {Test::Points, Test::Lines, Test::Fill, Test::Scroll}) {
      const std::string name = std::string("presenter-share/") + m.name + "/" + nameOf(test);
      benchmark::RegisterBenchmark(
          name.c_str(), [m, test](benchmark::State& state) { presenterShare(state, m, test); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

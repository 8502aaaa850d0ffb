// What showing the screen in the terminal costs per refresh: the bytes are
// worked out and handed to a port that throws them away, so this measures
// the presenter, not the terminal. A refresh runs at most 60 times a second,
// from key polls and clock reads, timed tests included.
#include <benchmark/benchmark.h>

#include <string>

#include "host/terminal/terminal_presenter.h"
#include "platform/display/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

class DiscardingPort final : public TerminalPort {
 public:
  DiscardingPort() = default;
  explicit DiscardingPort(TerminalSize size) : size_(size) {}
  void write(std::string_view bytes) override { written += bytes.size(); }
  TerminalSize size() override { return size_; }
  bool redrawRequested() const override { return false; }
  void clearRedrawRequest() override {}
  void setLeavingBytes(std::string_view) override {}
  std::size_t written = 0;

 private:
  TerminalSize size_{80, 25};
};

// Every cell changes at every refresh: the worst case for the text grid.
void BM_TerminalGridEveryCellChanges(benchmark::State& state) {
  DiscardingPort port;
  TerminalPresenter presenter(port, static_cast<ColourDepth>(state.range(0)));
  Display display;
  display.clearScreen();
  int16_t colour = 0;
  for (auto _ : state) {
    display.setColor(i16(colour % 16), i16((colour + 1) % 8));
    display.locate(1, 1);
    for (int row = 0; row < 25; ++row)
      display.printText(std::string(row == 24 ? 79 : 80, 'A' + static_cast<char>(row)), false);
    ++colour;
    presenter.refresh(display);
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(port.written) /
                                               static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TerminalGridEveryCellChanges)->Arg(0)->Arg(1);

// A menu's cursor bar moves: a few cells change.
void BM_TerminalGridOneLineChanges(benchmark::State& state) {
  DiscardingPort port;
  TerminalPresenter presenter(port, ColourDepth::Ansi16);
  Display display;
  display.clearScreen();
  int16_t row = 1;
  for (auto _ : state) {
    display.locate(row, 10);
    display.setColor(15, i16(row % 2 == 0 ? 4 : 1));
    display.printText("  Make all test  ", false);
    row = i16(row % 25 + 1);
    presenter.refresh(display);
  }
}
BENCHMARK(BM_TerminalGridOneLineChanges);

// The reduced picture of a graphics mode that changes everywhere.
void BM_TerminalPictureEverythingChanges(benchmark::State& state) {
  DiscardingPort port;
  TerminalPresenter presenter(port, static_cast<ColourDepth>(state.range(0)));
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  int16_t colour = 0;
  for (auto _ : state) {
    display.drawLine(0, 0, 639, 479, i16(colour % 16), kSolidPattern, LineKind::FilledBox);
    ++colour;
    presenter.refresh(display);
  }
}
BENCHMARK(BM_TerminalPictureEverythingChanges)->Arg(0)->Arg(1)->Arg(2);

// One refresh of the picture as a timed test shows it, in the terminal of
// the end-to-end tests (120 x 40 cells of 6 x 13 pixels): the lines test's
// busy 640 x 480 screen, a few more lines at each refresh. Argument 0:
// truecolour block symbols; 1: sixel. The counter is the bytes a refresh
// writes.
void BM_TerminalPictureOfATest(benchmark::State& state) {
  const PictureKind kind = state.range(0) == 0 ? PictureKind::Symbols : PictureKind::Sixel;
  DiscardingPort port(TerminalSize{120, 40, 720, 520});
  TerminalPresenter presenter(port, ColourDepth::TrueColour, kind);
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  uint32_t seed = 1;
  const auto next = [&seed](int range) {
    seed = seed * 1'103'515'245U + 12'345U;
    return i16(static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)));
  };
  const auto drawLines = [&](int count) {
    for (int i = 0; i < count; ++i) {
      display.drawLine(next(640), next(480), next(640), next(480), next(16), kSolidPattern,
                       LineKind::Line);
    }
  };
  drawLines(20'000);
  presenter.refresh(display);
  port.written = 0;
  for (auto _ : state) {
    drawLines(50);
    presenter.refresh(display);
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(port.written), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TerminalPictureOfATest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace galo

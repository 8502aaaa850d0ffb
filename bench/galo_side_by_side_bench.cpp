// Our display services, element by element as the timed battery calls
// them, on the same prepared inputs as the peer libraries in this folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "platform/display/display.h"

namespace galo::bench {
namespace {

ScreenMode screenModeFor(const BenchMode& m) {
  return m.colours == 256 ? ScreenMode::Gfx320x200x256 : ScreenMode::Gfx640x480x16;
}

// Runs one element a loop iteration over the prepared figures.
template <typename Draw>
void runFigures(benchmark::State& state, const BenchMode& m, Draw draw) {
  Display d;
  d.setScreenMode(screenModeFor(m));
  const std::vector<Figure> figures = batteryFigures(m);
  size_t i = 0;
  for (auto _ : state) {
    draw(d, figures[i]);
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(d.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

// The bytes a filled box writes once clipped to the screen, counted over
// the figures the loop went through, so that the fill can be set against
// the bandwidth of memset.
int64_t filledBytes(const BenchMode& m, const std::vector<Figure>& figures, int64_t iterations) {
  auto area = [&](const Figure& f) {
    const int x1 = std::max(0, int{std::min(f.x1, f.x2)});
    const int x2 = std::min(m.width - 1, int{std::max(f.x1, f.x2)});
    const int y1 = std::max(0, int{std::min(f.y1, f.y2)});
    const int y2 = std::min(m.height - 1, int{std::max(f.y1, f.y2)});
    return x1 > x2 || y1 > y2 ? int64_t{0} : int64_t{x2 - x1 + 1} * (y2 - y1 + 1);
  };
  int64_t cycle = 0;
  for (const Figure& f : figures) cycle += area(f);
  const auto n = static_cast<int64_t>(figures.size());
  int64_t total = iterations / n * cycle;
  for (int64_t i = 0; i < iterations % n; ++i) total += area(figures[static_cast<size_t>(i)]);
  return total;
}

void circle(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m,
             [](Display& d, const Figure& f) { d.drawCircle(f.x1, f.y1, f.radius, f.colour); });
}

void line(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](Display& d, const Figure& f) {
    d.drawLine(f.x1, f.y1, f.x2, f.y2, f.colour, kSolidPattern, LineKind::Line);
  });
}

void rect(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](Display& d, const Figure& f) {
    d.drawLine(f.x1, f.y1, f.x2, f.y2, f.colour, kSolidPattern, LineKind::Box);
  });
}

void rectfill(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](Display& d, const Figure& f) {
    d.drawLine(f.x1, f.y1, f.x2, f.y2, f.colour, kSolidPattern, LineKind::FilledBox);
  });
  state.SetBytesProcessed(filledBytes(m, batteryFigures(m), state.iterations()));
}

// The points test's own store: the inline pixel of a caller that knows the
// mode, as a run of pixels (the run hands the pen and change count over
// when it ends).
template <ScreenMode M>
void pixelsIn(benchmark::State& state, const BenchMode& m) {
  Display d;
  d.setScreenMode(M);
  const std::vector<Figure> figures = batteryFigures(m);
  size_t i = 0;
  {
    Display::PixelRun<M> run(d);
    for (auto _ : state) {
      run.set(figures[i].x1, figures[i].y1, figures[i].colour);
      i = nextFigure(i);
    }
  }
  benchmark::DoNotOptimize(d.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

void pixel(benchmark::State& state, const BenchMode& m) {
  if (m.colours == 256) {
    pixelsIn<ScreenMode::Gfx320x200x256>(state, m);
  } else {
    pixelsIn<ScreenMode::Gfx640x480x16>(state, m);
  }
}

// The fill test repaints the one-colour screen from (1, 1).
void floodfill(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](Display& d, const Figure& f) { d.floodFill(1, 1, f.colour); });
}

// Test 7's element: take the block away from its last place, show it at
// the next.
void paste(benchmark::State& state, const BenchMode& m) {
  Display d;
  d.setScreenMode(screenModeFor(m));
  std::vector<uint16_t> block(m.colours == 256 ? 230 : 200);
  d.drawLine(0, 0, 20, 20, m.colours == 256 ? 77 : 15, kSolidPattern, LineKind::FilledBox);
  d.captureBlock(0, 0, 20, 20, block);
  const std::vector<Place> places = pastePlaces(m);
  int16_t px = 0;
  int16_t py = 0;
  size_t i = 0;
  for (auto _ : state) {
    d.pasteBlock(px, py, block);
    px = places[i].x;
    py = places[i].y;
    d.pasteBlock(px, py, block);
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(d.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

// Test 8's element: the notice at a random text position.
void text(benchmark::State& state, const BenchMode& m) {
  Display d;
  d.setScreenMode(screenModeFor(m));
  const std::vector<TextPlace> places = textPlaces(m);
  size_t i = 0;
  for (auto _ : state) {
    const TextPlace& p = places[i];
    d.locate(p.row, p.column);
    d.setColor(p.colour);
    d.printText(kNotice, true);
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(d.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

// Test 9's element: a full-width line of one character on the bottom row,
// which scrolls the whole screen up one text row.
void scroll(benchmark::State& state, const BenchMode& m) {
  Display d;
  d.setScreenMode(screenModeFor(m));
  const auto columns = static_cast<size_t>(m.width / 8);
  std::vector<std::string> lines;
  for (int code = 33; code <= 255; ++code) lines.emplace_back(columns, static_cast<char>(code));
  const std::vector<TextPlace> colours = textPlaces(m);
  d.locate(24, 1);
  d.printText("", true);  // the next line goes to the bottom row and scrolls
  size_t i = 0;
  size_t code = 0;
  for (auto _ : state) {
    d.setColor(colours[i].colour);
    d.printText(lines[code], true);
    i = nextFigure(i);
    code = code + 1 == lines.size() ? 0 : code + 1;
  }
  benchmark::DoNotOptimize(d.pixels().data());
  state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("circle", m, "galo", circle);
    registerContender("line", m, "galo", line);
    registerContender("rect", m, "galo", rect);
    registerContender("rectfill", m, "galo", rectfill);
    registerContender("pixel", m, "galo", pixel);
    registerContender("floodfill", m, "galo", floodfill);
    registerContender("paste", m, "galo", paste);
    registerContender("text", m, "galo", text);
    registerContender("scroll", m, "galo", scroll);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

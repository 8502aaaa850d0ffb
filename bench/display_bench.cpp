// The drawing services as the timed battery uses them: random figures in
// both graphics modes, the random numbers prepared before the timed loop.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

constexpr int kPrepared = 4096;  // figures prepared per run, used in turn

struct Figure {
  int16_t x1, y1, x2, y2, colour;
  double radius;
};

struct ModeSetup {
  ScreenMode mode;
  int width;
  int height;
  int colours;
};

ModeSetup setupFor(int64_t index) {
  return index == 0 ? ModeSetup{ScreenMode::Gfx320x200x256, 320, 200, 256}
                    : ModeSetup{ScreenMode::Gfx640x480x16, 640, 480, 16};
}

// The battery's figures: coordinates 1..W and 1..H, radius 1..200,
// colours 1..K (so 256 and 16 occur, as they do there).
std::vector<Figure> randomFigures(const ModeSetup& s) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> x(1, s.width), y(1, s.height), r(1, 200), c(1, s.colours);
  std::vector<Figure> figures(kPrepared);
  for (Figure& f : figures) {
    f.x1 = i16(x(random));
    f.y1 = i16(y(random));
    f.x2 = i16(x(random));
    f.y2 = i16(y(random));
    f.radius = r(random);
    f.colour = i16(c(random));
  }
  return figures;
}

template <typename Draw>
void runFigures(benchmark::State& state, Draw draw) {
  const ModeSetup s = setupFor(state.range(0));
  Display d;
  d.setScreenMode(s.mode);
  const std::vector<Figure> figures = randomFigures(s);
  size_t i = 0;
  for (auto _ : state) {
    draw(d, figures[i]);
    i = (i + 1) % figures.size();
  }
  benchmark::DoNotOptimize(d.pixels().data());
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(s.mode == ScreenMode::Gfx320x200x256 ? "320x200x256" : "640x480x16");
}

void BM_Circle(benchmark::State& state) {
  runFigures(state,
             [](Display& d, const Figure& f) { d.drawCircle(f.x1, f.y1, f.radius, f.colour); });
}
void BM_Line(benchmark::State& state) {
  runFigures(state,
             [](Display& d, const Figure& f) { d.drawLine(f.x1, f.y1, f.x2, f.y2, f.colour); });
}
void BM_Box(benchmark::State& state) {
  runFigures(state, [](Display& d, const Figure& f) {
    d.drawLine(f.x1, f.y1, f.x2, f.y2, f.colour, kSolidPattern, LineKind::Box);
  });
}
void BM_FilledBox(benchmark::State& state) {
  runFigures(state, [](Display& d, const Figure& f) {
    d.drawLine(f.x1, f.y1, f.x2, f.y2, f.colour, kSolidPattern, LineKind::FilledBox);
  });
}
// The fill test repaints the whole one-colour screen from (1, 1).
void BM_FloodFill(benchmark::State& state) {
  runFigures(state, [](Display& d, const Figure& f) { d.floodFill(1, 1, f.colour); });
}
void BM_Pixel(benchmark::State& state) {
  runFigures(state, [](Display& d, const Figure& f) { d.setPixel(f.x1, f.y1, f.colour); });
}

// One element of the paste test: two exclusive-or pastes of a 21 x 21 block.
void BM_PasteBlockTwice(benchmark::State& state) {
  const ModeSetup s = setupFor(state.range(0));
  Display d;
  d.setScreenMode(s.mode);
  std::vector<uint16_t> block(s.colours == 256 ? 230 : 200);
  d.drawLine(0, 0, 20, 20, 9, kSolidPattern, LineKind::FilledBox);
  d.captureBlock(0, 0, 20, 20, block);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> x(1, s.width - 40), y(1, s.height - 40);
  std::vector<std::pair<int16_t, int16_t>> places(kPrepared);
  for (auto& p : places) p = {i16(x(random)), i16(y(random))};
  size_t i = 0;
  int16_t px = 0, py = 0;
  for (auto _ : state) {
    d.pasteBlock(px, py, block);
    px = places[i].first;
    py = places[i].second;
    d.pasteBlock(px, py, block);
    i = (i + 1) % places.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// One element of the text test: a 17-character line at a random place.
void BM_PasteText(benchmark::State& state) {
  const ModeSetup s = setupFor(state.range(0));
  Display d;
  d.setScreenMode(s.mode);
  const int columns = s.width / 8;
  const int rows = s.colours == 256 ? 23 : 28;
  std::mt19937 random(6);
  std::uniform_int_distribution<int> col(1, columns - 17), row(1, rows), c(0, s.colours - 1);
  std::vector<Figure> places(kPrepared);
  for (auto& p : places) p = {i16(row(random)), i16(col(random)), 0, 0, i16(c(random)), 0};
  const std::string text = "(C) GALO SOFTWARE";
  size_t i = 0;
  for (auto _ : state) {
    d.locate(places[i].x1, places[i].y1);
    d.setColor(places[i].colour);
    d.printText(text, true);
    i = (i + 1) % places.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// One element of the scroll test: a full-width line on the bottom row,
// which scrolls the whole screen.
void BM_ScrollText(benchmark::State& state) {
  const ModeSetup s = setupFor(state.range(0));
  Display d;
  d.setScreenMode(s.mode);
  d.locate(24, 1);
  const std::string line(static_cast<size_t>(s.width / 8), 'A');
  for (auto _ : state) {
    d.setColor(7);
    d.printText(line, true);
  }
  state.SetItemsProcessed(state.iterations());
}

// A stroke-font text: the move and the glyph of each character.
void BM_PenCommandsGlyph(benchmark::State& state) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  for (auto _ : state) {
    d.drawCommands("BM 100, 200");
    d.drawCommands("C 14BM+4,-3 L3 G1 D1 F1 R4 E1 U1 H1 E1 U1 H1 L4 G1 D1");
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Circle)->Arg(0)->Arg(1);
BENCHMARK(BM_Line)->Arg(0)->Arg(1);
BENCHMARK(BM_Box)->Arg(0)->Arg(1);
BENCHMARK(BM_FilledBox)->Arg(0)->Arg(1);
BENCHMARK(BM_FloodFill)->Arg(0)->Arg(1);
BENCHMARK(BM_Pixel)->Arg(0)->Arg(1);
BENCHMARK(BM_PasteBlockTwice)->Arg(0)->Arg(1);
BENCHMARK(BM_PasteText)->Arg(0)->Arg(1);
BENCHMARK(BM_ScrollText)->Arg(0)->Arg(1);
BENCHMARK(BM_PenCommandsGlyph);

}  // namespace
}  // namespace galo

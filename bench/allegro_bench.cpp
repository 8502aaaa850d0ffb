// Allegro 4 on 8-bit memory bitmaps, without any display: the classic DOS
// game library, the closest thing to a peer of our emulated VGA.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"

namespace galo::bench {
namespace {

// Allegro wants its system set up once before any bitmap exists.
void ensureAllegro() {
  static const bool ready = [] {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
    set_color_depth(8);
    return true;
  }();
  if (!ready) std::abort();
}

struct Bitmap {
  explicit Bitmap(int width, int height) : bmp(create_bitmap(width, height)) {
    if (bmp == nullptr) std::abort();
    clear_to_color(bmp, 0);
  }
  ~Bitmap() { destroy_bitmap(bmp); }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  BITMAP* bmp;
};

template <typename Draw>
void runFigures(benchmark::State& state, const BenchMode& m, Draw draw) {
  ensureAllegro();
  Bitmap screen(m.width, m.height);
  const std::vector<Figure> figures = batteryFigures(m);
  size_t i = 0;
  for (auto _ : state) {
    draw(screen.bmp, figures[i]);
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(screen.bmp->line[0]);
  state.SetItemsProcessed(state.iterations());
}

void drawCircle(benchmark::State& state, const BenchMode& m) {
  // In 320 x 200 the battery's circle is the aspect-corrected ellipse.
  if (m.colours == 256) {
    runFigures(state, m, [m](BITMAP* b, const Figure& f) {
      ellipse(b, f.x1, f.y1, f.radius, verticalRadius(m, f.radius), f.colour);
    });
  } else {
    runFigures(state, m,
               [](BITMAP* b, const Figure& f) { circle(b, f.x1, f.y1, f.radius, f.colour); });
  }
}

void drawLine(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m,
             [](BITMAP* b, const Figure& f) { line(b, f.x1, f.y1, f.x2, f.y2, f.colour); });
}

void drawRect(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m,
             [](BITMAP* b, const Figure& f) { rect(b, f.x1, f.y1, f.x2, f.y2, f.colour); });
}

void drawRectfill(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m,
             [](BITMAP* b, const Figure& f) { rectfill(b, f.x1, f.y1, f.x2, f.y2, f.colour); });
}

void drawPixel(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](BITMAP* b, const Figure& f) { putpixel(b, f.x1, f.y1, f.colour); });
}

void drawFloodfill(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](BITMAP* b, const Figure& f) { floodfill(b, 1, 1, f.colour); });
}

// Two copies of a 21 x 21 block a element, as our paste makes two.
void drawPaste(benchmark::State& state, const BenchMode& m) {
  ensureAllegro();
  Bitmap screen(m.width, m.height);
  Bitmap block(21, 21);
  clear_to_color(block.bmp, 9);
  const std::vector<Place> places = pastePlaces(m);
  int px = 0;
  int py = 0;
  size_t i = 0;
  for (auto _ : state) {
    blit(block.bmp, screen.bmp, 0, 0, px, py, 21, 21);
    px = places[i].x;
    py = places[i].y;
    blit(block.bmp, screen.bmp, 0, 0, px, py, 21, 21);
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(screen.bmp->line[0]);
  state.SetItemsProcessed(state.iterations());
}

// Allegro's only built-in font has 8 x 8 cells, in both modes.
void drawText(benchmark::State& state, const BenchMode& m) {
  ensureAllegro();
  Bitmap screen(m.width, m.height);
  const std::vector<TextPlace> places = textPlaces(m);
  size_t i = 0;
  for (auto _ : state) {
    const TextPlace& p = places[i];
    textout_ex(screen.bmp, font, kNotice, (p.column - 1) * 8, (p.row - 1) * m.cellHeight, p.colour,
               0);
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(screen.bmp->line[0]);
  state.SetItemsProcessed(state.iterations());
}

// A full-width line on the bottom row, then the screen moved up one text
// row by a blit onto itself and the freed row cleared.
void drawScroll(benchmark::State& state, const BenchMode& m) {
  ensureAllegro();
  Bitmap screen(m.width, m.height);
  std::vector<std::string> lines;
  for (int code = 33; code < 127; ++code)  // Allegro's font has ASCII only
    lines.emplace_back(static_cast<size_t>(m.width / 8), static_cast<char>(code));
  const std::vector<TextPlace> colours = textPlaces(m);
  const int bottom = m.height - m.cellHeight;
  size_t i = 0;
  size_t code = 0;
  for (auto _ : state) {
    textout_ex(screen.bmp, font, lines[code].c_str(), 0, bottom, colours[i].colour, 0);
    blit(screen.bmp, screen.bmp, 0, m.cellHeight, 0, 0, m.width, bottom);
    rectfill(screen.bmp, 0, bottom, m.width - 1, m.height - 1, 0);
    i = nextFigure(i);
    code = code + 1 == lines.size() ? 0 : code + 1;
  }
  benchmark::DoNotOptimize(screen.bmp->line[0]);
  state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("circle", m, "allegro4", drawCircle);
    registerContender("line", m, "allegro4", drawLine);
    registerContender("rect", m, "allegro4", drawRect);
    registerContender("rectfill", m, "allegro4", drawRectfill);
    registerContender("pixel", m, "allegro4", drawPixel);
    registerContender("floodfill", m, "allegro4", drawFloodfill);
    registerContender("paste", m, "allegro4", drawPaste);
    registerContender("text", m, "allegro4", drawText);
    registerContender("scroll", m, "allegro4", drawScroll);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

// cairo on an 8-bit (A8) image surface with antialiasing off and the SOURCE
// operator, so that it sets whole pixels like our display does.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/bench_inputs.h"

namespace galo::bench {
namespace {

// Times cairo on the prepared figures shared by the other contenders. The figure primitives each
// pass a small drawing lambda to runFigures, which owns the canvas, sets the colour and steps
// through the figures; drawPaste runs its own loop because it needs a second canvas as its source.
// A Canvas owns both the surface and the context drawing on it, so it can't be copied, and it
// releases the context first. The registration at the end ties each primitive to both modes.
struct Canvas {
  Canvas(int w, int h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cr = cairo_create(surface);
    // A context created on a failed surface carries the error itself, so this one check covers
    // both calls.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) std::abort();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);  // end points are drawn
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_surface_t* surface;
  cairo_t* cr;
};

void setColour(cairo_t* cr, int16_t colour) {
  // An A8 surface stores alpha only, so the colour number travels there: 9 becomes 9/255, and 256
  // wraps to 0.
  cairo_set_source_rgba(cr, 0, 0, 0, (colour & 0xFF) / 255.0);
}

template <typename Draw>
void runFigures(benchmark::State& state, const BenchMode& m, Draw draw) {
  Canvas canvas(m.width, m.height);
  const std::vector<Figure> figures = batteryFigures(m);
  size_t i = 0;
  for (auto _ : state) {
    // Set inside the timed loop, so its cost counts towards each element.
    setColour(canvas.cr, figures[i].colour);
    draw(canvas.cr, figures[i]);
    i = nextFigure(i);
  }
  cairo_surface_flush(canvas.surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas.surface));
  state.SetItemsProcessed(state.iterations());
}

// Pixel centres sit at half coordinates in cairo.
double centre(int16_t v) {
  return v + 0.5;
}

void drawCircle(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [m](cairo_t* cr, const Figure& f) {
    cairo_save(cr);
    cairo_translate(cr, centre(f.x1), centre(f.y1));
    // The radius starts at 1, so the division is defined. In 320 x 200 a radius of 100 gives 83 /
    // 100, a vertical scale of 0.83.
    cairo_scale(cr, 1.0, static_cast<double>(verticalRadius(m, f.radius)) / f.radius);
    cairo_arc(cr, 0, 0, f.radius, 0, 2 * M_PI);
    // The path isn't part of the saved state, so the ellipse survives the restore.
    cairo_restore(cr);  // the pen stays one pixel wide
    cairo_stroke(cr);
  });
}

void drawLine(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](cairo_t* cr, const Figure& f) {
    cairo_move_to(cr, centre(f.x1), centre(f.y1));
    cairo_line_to(cr, centre(f.x2), centre(f.y2));
    cairo_stroke(cr);
  });
}

void drawRect(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](cairo_t* cr, const Figure& f) {
    // Corners at 10 and 14 give a start of 10.5 and a width of 4, centring the strokes on columns
    // 10 and 14.
    cairo_rectangle(cr, centre(std::min(f.x1, f.x2)), centre(std::min(f.y1, f.y2)),
                    std::abs(f.x2 - f.x1), std::abs(f.y2 - f.y1));
    cairo_stroke(cr);
  });
}

void drawRectfill(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](cairo_t* cr, const Figure& f) {
    // A fill runs along pixel edges, hence the + 1: corners at 10 and 14 cover five columns.
    cairo_rectangle(cr, std::min(f.x1, f.x2), std::min(f.y1, f.y2), std::abs(f.x2 - f.x1) + 1,
                    std::abs(f.y2 - f.y1) + 1);
    cairo_fill(cr);
  });
}

void drawPixel(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](cairo_t* cr, const Figure& f) {
    cairo_rectangle(cr, f.x1, f.y1, 1, 1);
    cairo_fill(cr);
  });
}

// Two copies of a 21 x 21 block a element, as our paste makes two.
void drawPaste(benchmark::State& state, const BenchMode& m) {
  Canvas canvas(m.width, m.height);
  Canvas block(21, 21);
  setColour(block.cr, 9);
  cairo_paint(block.cr);
  cairo_surface_flush(block.surface);
  const std::vector<Place> places = pastePlaces(m);
  int16_t px = 0;
  int16_t py = 0;
  size_t i = 0;
  auto copy = [&](int16_t x, int16_t y) {
    // The offset puts the block's own corner at (x, y); without it the rectangle would sample the
    // wrong part of the source.
    cairo_set_source_surface(canvas.cr, block.surface, x, y);
    cairo_rectangle(canvas.cr, x, y, 21, 21);
    cairo_fill(canvas.cr);
  };
  for (auto _ : state) {
    copy(px, py);
    px = places[i].x;
    py = places[i].y;
    copy(px, py);
    i = nextFigure(i);
  }
  cairo_surface_flush(canvas.surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas.surface));
  state.SetItemsProcessed(state.iterations());
}

// Initialising this constant performs the registration.
const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("circle", m, "cairo", drawCircle);
    registerContender("line", m, "cairo", drawLine);
    registerContender("rect", m, "cairo", drawRect);
    registerContender("rectfill", m, "cairo", drawRectfill);
    registerContender("pixel", m, "cairo", drawPixel);
    registerContender("paste", m, "cairo", drawPaste);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

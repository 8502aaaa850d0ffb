// pixman, the pixel engine under cairo and the X server: its solid fill and
// its SRC composite of 8-bit alpha images, the nearest it has to our filled
// box and block paste.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench/bench_inputs.h"

namespace galo::bench {
namespace {

// An 8-bit image whose rows start on 32-bit boundaries, as pixman wants.
struct A8Image {
  A8Image(int w, int h)
      : width(w), height(h), stride((w + 3) / 4 * 4), bits(static_cast<size_t>(stride / 4 * h), 0) {
    image = pixman_image_create_bits(PIXMAN_a8, w, h, bits.data(), stride);
    if (image == nullptr) std::abort();
  }
  ~A8Image() { pixman_image_unref(image); }
  A8Image(const A8Image&) = delete;
  A8Image& operator=(const A8Image&) = delete;
  int width;
  int height;
  int stride;  // bytes a row
  std::vector<uint32_t> bits;
  pixman_image_t* image;
};

// pixman_fill does not clip, so the box is clipped first, as any caller
// must.
void drawRectfill(benchmark::State& state, const BenchMode& m) {
  A8Image screen(m.width, m.height);
  const std::vector<Figure> figures = batteryFigures(m);
  const int stride = m.width / 4;
  size_t i = 0;
  for (auto _ : state) {
    const Figure& f = figures[i];
    const int x1 = std::max(0, int{std::min(f.x1, f.x2)});
    const int x2 = std::min(m.width - 1, int{std::max(f.x1, f.x2)});
    const int y1 = std::max(0, int{std::min(f.y1, f.y2)});
    const int y2 = std::min(m.height - 1, int{std::max(f.y1, f.y2)});
    if (x1 <= x2 && y1 <= y2) {
      pixman_fill(screen.bits.data(), stride, 8, x1, y1, x2 - x1 + 1, y2 - y1 + 1,
                  static_cast<uint32_t>(f.colour));
    }
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(screen.bits.data());
  state.SetItemsProcessed(state.iterations());
}

// Two SRC composites of a 21 x 21 block a element, as our paste makes two.
void drawPaste(benchmark::State& state, const BenchMode& m) {
  A8Image screen(m.width, m.height);
  A8Image block(21, 21);
  std::fill(block.bits.begin(), block.bits.end(), 0x09090909U);
  const std::vector<Place> places = pastePlaces(m);
  int16_t px = 0;
  int16_t py = 0;
  size_t i = 0;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, block.image, nullptr, screen.image, 0, 0, 0, 0, px, py,
                             21, 21);
    px = places[i].x;
    py = places[i].y;
    pixman_image_composite32(PIXMAN_OP_SRC, block.image, nullptr, screen.image, 0, 0, 0, 0, px, py,
                             21, 21);
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(screen.bits.data());
  state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
  for (const BenchMode& m : kModes) {
    registerContender("rectfill", m, "pixman", drawRectfill);
    registerContender("paste", m, "pixman", drawPaste);
  }
  return true;
}();

}  // namespace
}  // namespace galo::bench

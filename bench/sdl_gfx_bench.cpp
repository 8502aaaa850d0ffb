// SDL2_gfx drawing through SDL's software renderer into a 32-bit surface
// in memory. (SDL's software renderer draws nothing on an 8-bit palette
// surface: "SDL_BlendLines(): Unsupported surface format".)
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"

namespace galo::bench {
namespace {

// Owns the surface and the renderer that draws into it; a failed creation aborts the process, so a
// live object holds both. Copying is deleted because two copies would free the same pair twice.
struct SoftwareTarget {
  SoftwareTarget(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) std::abort();
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) std::abort();
  }
  ~SoftwareTarget() {
    // The renderer goes first because it still refers to the surface.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// SDL2_gfx takes 0xRRGGBBAA; opaque, so that nothing is blended.
Uint32 grey(int16_t colour) {
  // The mask keeps the low byte, so a negative colour cannot spread its sign bits into the other
  // channels; 18 gives 0x121212FF.
  const auto v = static_cast<Uint32>(colour & 0xFF);
  return v << 24 | v << 16 | v << 8 | 0xFF;
}

// Draws one figure per iteration, so the item count equals the iteration count. The target and the
// figures are built before the loop and stay outside the measured time.
template <typename Draw>
void runFigures(benchmark::State& state, const BenchMode& m, Draw draw) {
  SoftwareTarget target(m.width, m.height);
  const std::vector<Figure> figures = batteryFigures(m);
  size_t i = 0;
  for (auto _ : state) {
    draw(target.renderer, figures[i]);
    // Without the flush an iteration could time only the queueing of a command.
    SDL_RenderFlush(target.renderer);  // batched commands are drawn now
    i = nextFigure(i);
  }
  benchmark::DoNotOptimize(target.surface->pixels);
  state.SetItemsProcessed(state.iterations());
}

void drawCircle(benchmark::State& state, const BenchMode& m) {
  if (m.colours == 256) {
    // The 256-colour mode draws an ellipse whose vertical radius is worked out from the mode,
    // inside the timed call; the lambda therefore carries its own copy of m.
    runFigures(state, m, [m](SDL_Renderer* r, const Figure& f) {
      ellipseColor(r, f.x1, f.y1, f.radius, static_cast<Sint16>(verticalRadius(m, f.radius)),
                   grey(f.colour));
    });
  } else {
    runFigures(state, m, [](SDL_Renderer* r, const Figure& f) {
      circleColor(r, f.x1, f.y1, f.radius, grey(f.colour));
    });
  }
}

void drawLine(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](SDL_Renderer* r, const Figure& f) {
    lineColor(r, f.x1, f.y1, f.x2, f.y2, grey(f.colour));
  });
}

void drawRect(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](SDL_Renderer* r, const Figure& f) {
    rectangleColor(r, f.x1, f.y1, f.x2, f.y2, grey(f.colour));
  });
}

void drawRectfill(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m, [](SDL_Renderer* r, const Figure& f) {
    boxColor(r, f.x1, f.y1, f.x2, f.y2, grey(f.colour));
  });
}

void drawPixel(benchmark::State& state, const BenchMode& m) {
  runFigures(state, m,
             [](SDL_Renderer* r, const Figure& f) { pixelColor(r, f.x1, f.y1, grey(f.colour)); });
}

void registerAll(const BenchMode& m, const std::string& name) {
  registerContender("circle", m, name, drawCircle);
  registerContender("line", m, name, drawLine);
  registerContender("rect", m, name, drawRect);
  registerContender("rectfill", m, name, drawRectfill);
  registerContender("pixel", m, name, drawPixel);
}

// Initialising this constant runs the lambda during static initialisation, which hands five
// contenders per mode to registerContender without a call from main.
const bool registered = [] {
  for (const BenchMode& m : kModes) registerAll(m, "sdl2_gfx");
  return true;
}();

}  // namespace
}  // namespace galo::bench

// A sixel picture of the framebuffer, ours against Chafa's: the time to
// make one and its bytes, for the test chart and for a points test's
// screen, at scale 1 (640 x 480) and 2 (1280 x 960). Chafa is given the
// framebuffer as RGBA as the presenter gave it before: the canvas one cell
// of the picture's pixels, padded to whole bands, no dithering and no
// preprocessing, so that it changes no colour it keeps.
#include <benchmark/benchmark.h>
#include <chafa.h>

#include <memory>
#include <string>
#include <vector>

#include "charts/results_chart.h"
#include "host/terminal/sixel_picture.h"
#include "platform/display/display.h"
#include "platform/display/palette.h"
#include "platform/numbers.h"
#include "support/test_machine.h"

namespace galo {
namespace {

// The test chart as the program draws it, taken while it waits for Esc.
const Display& testChart() {
  static const std::unique_ptr<Display> chart = [] {
    auto copy = std::make_unique<Display>();
    testkit::TestMachine machine{testkit::chartOptions()};
    machine.keys.type("\x1b", [&] { *copy = machine.pc.display; });
    showTestChart(machine.session);
    return copy;
  }();
  return *chart;
}

// The points test's screen after a while: 200 000 points of random colours.
const Display& pointsScreen() {
  static const std::unique_ptr<Display> screen = [] {
    auto display = std::make_unique<Display>();
    display->setScreenMode(ScreenMode::Gfx640x480x16);
    uint32_t seed = 1;
    const auto next = [&seed](int range) {
      seed = seed * 1'103'515'245U + 12'345U;
      return i16(static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)));
    };
    for (int i = 0; i < 200'000; ++i) display->setPixel(next(640), next(480), next(16));
    return display;
  }();
  return *screen;
}

const Display& screenOf(int64_t which) {
  return which == 0 ? testChart() : pointsScreen();
}

void BM_SixelOurs(benchmark::State& state) {
  const Display& display = screenOf(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  SixelPicture encoder;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string image = encoder.draw(display, 640 * scale, 480 * scale);
    bytes = image.size();
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SixelChafa(benchmark::State& state) {
  const Display& display = screenOf(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  chafa_set_n_threads(1);
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  const int width = 640 * scale;
  const int height = 480 * scale;  // whole bands
  std::size_t bytes = 0;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(width * height) * 4);
  for (auto _ : state) {
    // The picture as RGBA, scaled by repeating pixels: part of Chafa's
    // cost, since it takes no indexed picture.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb& rgb = defaultVgaPalette()[display.pixel(x / scale, y / scale)];
        uint8_t* out = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
        out[0] = rgb.r;
        out[1] = rgb.g;
        out[2] = rgb.b;
        out[3] = 255;
      }
    }
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_geometry(config, 1, 1);
    chafa_canvas_config_set_cell_geometry(config, width, height);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width, height,
                                 width * 4);
    GString* printed = chafa_canvas_print(canvas, info);
    bytes = printed->len;
    benchmark::DoNotOptimize(printed->str);
    g_string_free(printed, TRUE);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
  }
  chafa_term_info_unref(info);
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Arguments: the screen (0 the test chart, 1 a points screen), the scale.
void sixelCases(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"screen", "scale"});
  for (int screen : {0, 1}) {
    for (int scale : {1, 2}) bench->Args({screen, scale});
  }
  bench->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SixelOurs)->Apply(sixelCases);
BENCHMARK(BM_SixelChafa)->Apply(sixelCases);

}  // namespace
}  // namespace galo

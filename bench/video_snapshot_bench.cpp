// What handing the screen to the video device costs the program's thread:
// the packed snapshot it takes on the timed loop's rare path against a
// whole copy of the display (one byte a pixel, as it was handed over
// before), in both graphics modes; and, for the record, what unpacking
// costs the device's thread.
#include <benchmark/benchmark.h>

#include "host/devices/screen_snapshot.h"
#include "platform/display/display.h"

namespace galo {
namespace {

ScreenMode modeOf(const benchmark::State& state) {
  return static_cast<ScreenMode>(state.range(0));
}

// A screen as a timed test leaves it: every pixel set, in every colour of
// the mode, with a line of text over it.
Display busyScreen(ScreenMode mode) {
  Display display;
  display.setScreenMode(mode);
  const int colours = figuresOf(mode).colourCount;
  uint32_t seed = 12345;
  for (int y = 0; y < display.pixelHeight(); ++y) {
    for (int x = 0; x < display.pixelWidth(); ++x) {
      seed = seed * 1103515245U + 12345U;
      display.setPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<int16_t>((seed >> 16) % static_cast<uint32_t>(colours)));
    }
  }
  display.locate(1, 1);
  display.printText("Points per second", false);
  return display;
}

void setBytes(benchmark::State& state, const Display& display) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(display.pixels().size()));
  state.SetLabel(display.mode() == ScreenMode::Gfx640x480x16 ? "640x480" : "320x200");
}

void BM_SnapshotWholeCopy(benchmark::State& state) {
  const Display display = busyScreen(modeOf(state));
  Display copy = display;
  for (auto _ : state) {
    copy = display;
    benchmark::DoNotOptimize(copy.pixels().data());
    benchmark::ClobberMemory();
  }
  setBytes(state, display);
}

void BM_SnapshotPacked(benchmark::State& state) {
  const Display display = busyScreen(modeOf(state));
  ScreenSnapshot snapshot;
  snapshot.take(display);
  for (auto _ : state) {
    snapshot.take(display);
    benchmark::ClobberMemory();
  }
  state.counters["handed_bytes"] = static_cast<double>(snapshot.framebufferBytes());
  setBytes(state, display);
}

void BM_SnapshotUnpacked(benchmark::State& state) {
  const Display display = busyScreen(modeOf(state));
  ScreenSnapshot snapshot;
  snapshot.take(display);
  Display shown;
  for (auto _ : state) {
    snapshot.restoreInto(shown);
    benchmark::DoNotOptimize(shown.pixels().data());
    benchmark::ClobberMemory();
  }
  setBytes(state, display);
}

constexpr auto k320 = static_cast<int64_t>(ScreenMode::Gfx320x200x256);
constexpr auto k640 = static_cast<int64_t>(ScreenMode::Gfx640x480x16);
BENCHMARK(BM_SnapshotWholeCopy)->Arg(k320)->Arg(k640);
BENCHMARK(BM_SnapshotPacked)->Arg(k320)->Arg(k640);
BENCHMARK(BM_SnapshotUnpacked)->Arg(k320)->Arg(k640);

}  // namespace
}  // namespace galo

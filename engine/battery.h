#pragma once
// The battery: which tests run in which video mode and in what order,
// where each score is filed, and how long the CPU test times. The
// sequences, the result files, the report, the verdict and a batch run's
// progress all read it from here, so that they cannot fall out of step.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/benchmark_state.h"

namespace galo {

// The video modes runTest is called with. 2 and 3 behave alike: the screen
// is left as it is (the text screen) and the score is filed with the
// 640 x 480 results; only the CPU test runs in them.
inline constexpr int16_t kVideo320x200 = 0;
inline constexpr int16_t kVideo640x480 = 1;
inline constexpr int16_t kVideoUnchanged = 2;

// Tests 1-9 are the graphics tests; test 10 is the CPU speed test.
inline constexpr int16_t kGraphicsTestCount = 9;
inline constexpr int16_t kCpuSpeedTest = 10;

// Each mode files its ten scores in a row of slots: test t in 320 x 200 in
// slot t, in 640 x 480 (and in the text modes) in slot t + 10. The CPU
// test is measured in the second row only, in slot 20.
inline constexpr int16_t kSlotsPerMode = 10;
inline constexpr int16_t kCpuSlot = kCpuSpeedTest + kSlotsPerMode;
// The 320 x 200 view of the chart shows the CPU score as its tenth bar, so
// the full battery copies slot 20 into slot 10. The reference machines
// hold their CPU value in both; it is read from this one.
inline constexpr int16_t kCpuCopySlot = kCpuSpeedTest;

// The first slot of a video mode's row, less one.
constexpr int16_t slotOffsetOf(int16_t videoMode) {
  return videoMode == kVideo320x200 ? int16_t{0} : kSlotsPerMode;
}
constexpr int16_t slotOf(int16_t videoMode, int16_t test) {
  return static_cast<int16_t>(test + slotOffsetOf(videoMode));
}
// The test (1-10) whose score a slot (1-20) holds.
constexpr int16_t testOfSlot(int16_t slot) {
  return static_cast<int16_t>(slot > kSlotsPerMode ? slot - kSlotsPerMode : slot);
}
// A slot a test really measures: 1-9, 11-19 and 20, never the copy in 10.
constexpr bool isMeasuredSlot(int16_t slot) {
  return slot >= 1 && slot <= kCpuSlot && slot != kCpuCopySlot;
}

// The two rows of ten bars the chart and the report show, in order.
inline constexpr std::array<int16_t, 2> kChartedModes{kVideo320x200, kVideo640x480};

// Where the mode names table (ModeNames) names a video mode.
constexpr std::size_t modeNameIndexOf(int16_t videoMode) {
  return videoMode == kVideo320x200 ? 1 : 2;
}

// One timed run of a battery.
struct BatteryStep {
  int16_t videoMode = kVideo320x200;
  int16_t test = 1;
  constexpr int16_t slot() const { return slotOf(videoMode, test); }
};

// The full battery in the order it runs: each graphics test in 320 x 200
// and straight after in 640 x 480, then the CPU test, filed with the
// 640 x 480 results.
inline constexpr std::size_t kGraphicsStepCount = 2 * kGraphicsTestCount;
inline constexpr std::size_t kFullBatteryLength = kGraphicsStepCount + 1;
inline constexpr std::array<BatteryStep, kFullBatteryLength> kFullBattery = [] {
  std::array<BatteryStep, kFullBatteryLength> steps{};
  std::size_t at = 0;
  for (int16_t test = 1; test <= kGraphicsTestCount; ++test) {
    steps[at++] = {kVideo320x200, test};
    steps[at++] = {kVideo640x480, test};
  }
  steps[at] = {kVideo640x480, kCpuSpeedTest};
  return steps;
}();
static_assert(kFullBattery.back().slot() == kCpuSlot);

// Every test waits this long before it starts timing.
inline constexpr double kPauseSeconds = 1;

// The CPU test needs a longer run than the graphics tests for a steady
// count: below 10 seconds it times 20 instead, and the user's setting is
// given back once it is scored.
inline constexpr double kCpuMinimumSeconds = 10;
inline constexpr double kCpuRaisedSeconds = 20;
constexpr bool cpuTestRaisesSeconds(double testSeconds) {
  return testSeconds < kCpuMinimumSeconds;
}
// The seconds a test times with the setting testSeconds.
constexpr double timedSeconds(int16_t test, double testSeconds) {
  return test == kCpuSpeedTest && cpuTestRaisesSeconds(testSeconds) ? kCpuRaisedSeconds
                                                                    : testSeconds;
}

// This machine's CPU score and a reference machine's CPU value.
inline double cpuScore(const BenchmarkState& state) {
  return state.ResultTable[static_cast<std::size_t>(kCpuSlot)];
}
inline double referenceCpuValue(const BenchmarkState& state, int16_t machine) {
  return state
      .ReferenceTable[static_cast<std::size_t>(machine)][static_cast<std::size_t>(kCpuCopySlot)];
}

}  // namespace galo

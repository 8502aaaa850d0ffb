#pragma once
// Everything the program knows between one screen and the next: settings,
// this machine's results, the built-in reference data, the label tables and
// the state through which menu, engine, charts and report hand information
// on. Created once by initBenchmarkState at start-up.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_modes.h"

namespace galo {

inline constexpr int kSlotCount = 21;  // slots 0-20; slot 0 is never used

using SlotRow = std::array<double, kSlotCount>;

// How scores are taken and shown; the options /D and /E choose the last two.
enum class ScoringMode : int16_t {
  Normal = 0,
  Detailed = 1,  // each test is followed by its detail screen
  Scaled = 2,
};

// How much has been measured, which decides what the test sequences
// measure again.
enum class RunState : int16_t {
  NothingMeasured = 0,
  CpuTestDone = 1,
  FullBatteryDone = 2,
};

// What a timed test really did: its element count and the seconds between
// a fine clock read just before its loop and one just after it. The classic
// score divides by testSeconds from a floored start second; elements /
// seconds is the repeatable rate beside it.
struct Measurement {
  double elements = 0;
  double seconds = 0;
  // The screen the test ran on: the CPU test runs on whichever its caller
  // left, text mode from the menu's CPU item.
  ScreenMode screen = ScreenMode::TextMode;
  // Stopped and continued, or starved of the processor, while it ran.
  bool disturbed = false;
  double rate() const { return seconds > 0 ? elements / seconds : 0; }
};

struct BenchmarkState {
  // Pen-command strings of the vector font, by character code (42-92 used).
  std::array<std::string, 93> GlyphTable{};
  int16_t machineCount = 0;
  int16_t referenceMachine = 0;
  // ReferenceTable[m][slot], m = 0 ... machineCount; row 0 and slot 0 hold 0.
  std::vector<SlotRow> ReferenceTable;
  // MachineNames[m], m = 1 ... machineCount (index 0 stays empty).
  std::vector<std::string> MachineNames;
  std::array<std::string, 11> TestNames{};         // 1-10
  std::array<std::string, 3> ModeNames{};          // 1-2
  SlotRow ResultTable{};                           // this machine, slots 0-20
  std::array<Measurement, kSlotCount> Measured{};  // by slot, as ResultTable
  std::string versionText;
  double testSeconds = 0;
  ScoringMode scoringMode = ScoringMode::Normal;
  std::string reportName;
  RunState runState = RunState::NothingMeasured;
  int16_t modeOffset = 0;
  double chartScale = 0;
  double lastRate = 0;
  std::string testLabel;
  int16_t menuChoice = 0;
  std::array<std::string, 11> MenuItems{};  // 0-10
};

void initBenchmarkState(BenchmarkState& state);

}  // namespace galo

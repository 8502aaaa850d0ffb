/*
 * Brings the state to its start-up values from constant tables holding the stroke font, the
 * reference machines and the test names. Those tables count from zero while the state counts
 * machines, slots and tests from one, so each copy shifts its index. Fields such as runState,
 * scoringMode and Measured are not assigned here and keep what they held.
 */
#include "engine/benchmark_state.h"

namespace galo {
namespace {

// The stroke font: one pen-command string for each character code 42-92.
// Codes 42-47 draw the signs the charts need rather than their own
// character (42 plus-minus, 43 a dot, 44 a slash, 45 a dash, 46 a percent
// sign, 47 a plus sign).
struct Glyph {
  int code;
  const char* commands;
};
// The strings follow the BASIC DRAW notation: U, D, L and R draw straight, E, F, G and H
// diagonally from up-right clockwise, M moves by an offset, and a leading B moves without drawing.
// Code 76 goes 6 right with the pen up, then draws 5 left, 1 up-left and 5 up. Codes 59-64, 91 and
// 92 have no entry, so their strings stay empty.
constexpr Glyph kGlyphs[] = {
    {42, "BM+3,-6 D4 BM-2,-2 R4 BD4 L4"},
    {43, "BR2 R1"},
    {44, "M+6,-6"},
    {45, "BU3 R6"},
    {46, "E6 BL6 D1 BM+6,+5 U1"},
    {47, "BR3 U6 BM-3,+3 R6"},
    {48, "BR1 R4 E1 U4 H1 L4 G1 D4 R1 E4"},
    {49, "R6 L3 U6 G2"},
    {50, "BR6 L5 H1 U1 E1 R4 E1 U1 H1 L4"},
    {51, "R5 E1 U4 H1 L5 BM+6,+3 L4"},
    {52, "BU6 D2 F1 R5 BD3 U6"},
    {53, "R5 E1 U1 H1 L5 U3 R6"},
    {54, "BM+6,-6 L5 G1 D4 F1 R4 E1 U1 H1 L5"},
    {55, "BR6 U5 H1 L5"},
    {56, "BM+4,-3 L3 G1 D1 F1 R4 E1 U1 H1 E1 U1 H1 L4 G1 D1"},
    {57, "BR6 U5 H1 L4 G1 D1 F1 R5"},
    {58, "BR2 U1 BU3 U1"},
    {65, "U5 E1 R4 F1 D5 BU3 L6"},
    {66, "U6 R4 F1 D2 L5 R5 F1 D1 G1 L5"},
    {67, "BR6 L5 H1 U4 E1 R5"},
    {68, "U6 R5 F1 D4 G1 L5"},
    {69, "BR6 L6 U6 R6 BM-6,+3 R4"},
    {70, "U5 E1 R5 BM-6,+3 R4"},
    {71, "BM+6,-6 L5 G1 D4 F1 R4 E1 U2 L3"},
    {72, "U6 BR6 D6 BM-6,-3 R6"},
    {73, "BR3 U6"},
    {74, "BU2 D1 F1 R3 E1 U5 L3 R4"},
    {75, "U6 BD3 R2 BM+4,-3 G3 F3"},
    {76, "BR6 L5 H1 U5"},
    {77, "U6 F3 E3 D6"},
    {78, "U6 F6 U6"},
    {79, "BU1 U4 E1 R4 F1 D4 G1 L4"},
    {80, "U5 E1 R4 F1 D1 G1 L5"},
    {81, "BR6 U5 H1 L4 G1 D3 F1 R4"},
    {82, "U5 E1 R4 F1 D1 G1 L4 R1 F3"},
    {83, "R5 E1 U1 H1 L4 H1 U1 E1 R5"},
    {84, "BR3 U6 R3 L6"},
    {85, "BU6 D5 F1 R4 E1 U5"},
    {86, "BU6 D3 F3 E3 U3"},
    {87, "BU6 D6 E3 F3 U6"},
    {88, "E6 BD6 H6"},
    {89, "BR3 U3 BU3 BL3 F3 E3"},
    {90, "BU6 R6 G6 R6"},
};

// The order must match the rows of kReferenceValues. It also runs by rising CPU value, 4 to 136,
// which measureFullBattery relies on when the last machine beaten wins.
constexpr const char* kMachineNames[] = {
    "386SX33,ISA-OAK",  "386DX40,ISA-PHOENIX",    "486DX33,ISA-TRIDENT",   "486DX50,ISA-OAK",
    "486DXII66,VBL-S3", "486DXIV100,PCI-PHOENIX", "Pentium100,PCI-CIRRUS", "Pentium166,PCI-VIRGES3",
};

// Operations per second of the eight reference machines, slots 1-20: tests
// 1-9 in 320 x 200, the CPU test, tests 1-9 in 640 x 480, the CPU test.
constexpr double kReferenceValues[8][20] = {
    {61, 134, 131, 78, 4, 189, 124, 39, 7, 4, 57, 116, 117, 48, 4, 185, 72, 45, 7, 4},
    {120, 345, 320, 108, 5, 505, 218, 30, 7, 6, 112, 298, 277, 82, 5, 527, 140, 68, 7, 6},
    {445, 2484, 1351, 100, 4, 5697, 352, 155, 10, 15, 237, 833, 704, 70, 4, 5444, 149, 203, 8, 15},
    {506, 2519, 1333, 100, 6, 5634, 360, 397, 10, 22, 286, 1059, 766, 89, 7, 5816, 222, 531, 9, 22},
    {832, 6299, 5101, 924, 18, 11940, 1118, 375, 32, 30,
     587, 2437, 2192, 339, 20, 11458, 483,  727, 28, 30},
    {1200, 7599, 4731, 422, 15, 14211, 1097, 354, 30, 45,
     707,  2613, 2165, 266, 17, 13646, 474,  596, 25, 45},
    {1758, 14384, 8183, 649, 18, 29995, 1253, 490, 33, 80,
     868,  3485,  2444, 339, 23, 26849, 583,  901, 29, 80},
    {2350, 21264, 13555, 1340, 22, 38074, 1302, 815,  33, 136,
     1100, 3812,  2829,  433,  27, 32398, 640,  1499, 29, 136},
};

// Entry t - 1 names test t. runTest sets its own testLabel, and the wording can differ: test 5 is
// "Fill screen" here and "Fill Region" there.
constexpr const char* kTestNames[] = {
    "Draw circles", "Draw lines",  "Draw rectangles", "Draw blocks", "Fill screen",
    "Draw points",  "Paste block", "Paste text",      "Text Scroll", "CPU Speed test",
};

}  // namespace

void initBenchmarkState(BenchmarkState& s) {
  s.GlyphTable = {};
  for (const Glyph& glyph : kGlyphs) s.GlyphTable[static_cast<size_t>(glyph.code)] = glyph.commands;

  // The count comes first: the tables are sized from it.
  s.machineCount = 8;
  // The 486DX33 stays the reference until another is chosen; measureFullBattery replaces it only
  // if this machine's CPU score exceeds some reference value.
  s.referenceMachine = 3;
  const auto machines = static_cast<size_t>(s.machineCount);
  s.ReferenceTable.assign(machines + 1, SlotRow{});
  s.MachineNames.assign(machines + 1, std::string());
  for (size_t m = 1; m <= machines; ++m) s.MachineNames[m] = kMachineNames[m - 1];
  for (size_t m = 1; m <= machines; ++m) {
    for (size_t slot = 1; slot < kSlotCount; ++slot) {
      // Machine 3, slot 20 takes kReferenceValues[2][19], which is 15. machineCount must not
      // exceed the rows of the constant tables, as nothing checks the index.
      s.ReferenceTable[m][slot] = kReferenceValues[m - 1][slot - 1];
    }
  }

  s.TestNames = {};
  for (size_t t = 1; t < s.TestNames.size(); ++t) s.TestNames[t] = kTestNames[t - 1];
  s.ModeNames = {"", "320x200x256", "640x480x16"};
  s.ResultTable = {};
  s.versionText = "v1.3.0";
  // Below the ten-second CPU minimum, so by default the CPU test times 20 seconds and scoreTest
  // then restores 6.
  s.testSeconds = 6;
  s.MenuItems = {};
}

}  // namespace galo

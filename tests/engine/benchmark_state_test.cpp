/*
 * Checks what initBenchmarkState puts into a fresh state: the settings, the empty results, and the
 * tables of names, reference rates and glyphs. Machines and tests are numbered from 1, which
 * leaves entry 0 of their tables without a meaning. Other tests rely on these values, so a changed
 * default or rate shows up there too.
 */
#include "engine/benchmark_state.h"

#include <gtest/gtest.h>

namespace galo {
namespace {

TEST(BenchmarkState, DefaultsAfterStartUp) {
  BenchmarkState s;
  initBenchmarkState(s);
  EXPECT_EQ(s.machineCount, 8);
  EXPECT_EQ(s.referenceMachine, 3);
  EXPECT_EQ(s.MachineNames[s.referenceMachine], "486DX33,ISA-TRIDENT");
  EXPECT_DOUBLE_EQ(s.testSeconds, 6);
  EXPECT_EQ(s.scoringMode, ScoringMode::Normal);
  EXPECT_EQ(s.versionText, "v1.3.0");
  EXPECT_EQ(s.runState, RunState::NothingMeasured);
  EXPECT_TRUE(s.reportName.empty());
  for (double result : s.ResultTable) EXPECT_EQ(result, 0);
  for (const std::string& item : s.MenuItems) EXPECT_TRUE(item.empty());
  EXPECT_EQ(s.TestNames[1], "Draw circles");
  EXPECT_EQ(s.TestNames[10], "CPU Speed test");
  EXPECT_EQ(s.ModeNames[1], "320x200x256");
  EXPECT_EQ(s.ModeNames[2], "640x480x16");
}

TEST(BenchmarkState, ReferenceTableShape) {
  BenchmarkState s;
  initBenchmarkState(s);
  ASSERT_EQ(s.ReferenceTable.size(), 9U);
  // Eight machines need nine entries because row 0 is filler.
  ASSERT_EQ(s.MachineNames.size(), 9U);
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(s.ReferenceTable[0][slot], 0);
  const double cpu[] = {4, 6, 15, 22, 30, 45, 80, 136};
  for (size_t m = 1; m <= 8; ++m) {
    EXPECT_EQ(s.ReferenceTable[m][0], 0);
    // The CPU test is number 10 in both halves of the table, so its rate is stored twice, at 10
    // and at 10 + 10.
    EXPECT_EQ(s.ReferenceTable[m][10], s.ReferenceTable[m][20]);
    EXPECT_EQ(s.ReferenceTable[m][10], cpu[m - 1]);
    for (size_t slot = 1; slot < kSlotCount; ++slot) EXPECT_GT(s.ReferenceTable[m][slot], 0);
  }
  // Spot checks at the corners of the table and where the detail screen reads.
  EXPECT_EQ(s.ReferenceTable[1][1], 61);
  EXPECT_EQ(s.ReferenceTable[3][1], 445);
  EXPECT_EQ(s.ReferenceTable[3][11], 237);
  EXPECT_EQ(s.ReferenceTable[8][16], 32398);
  EXPECT_EQ(s.ReferenceTable[8][18], 1499);
  EXPECT_EQ(s.MachineNames[8], "Pentium166,PCI-VIRGES3");
}

TEST(BenchmarkState, GlyphTableHoldsTheFontAndNothingElse) {
  BenchmarkState s;
  initBenchmarkState(s);
  // Read from the left end of the baseline: a blind move to (3,-6), 4 down, a blind move to
  // (1,-4), 4 right, 4 down without drawing, 4 left. That is a plus above a bar.
  EXPECT_EQ(s.GlyphTable[42], "BM+3,-6 D4 BM-2,-2 R4 BD4 L4");
  EXPECT_EQ(s.GlyphTable[90], "BU6 R6 G6 R6");
  for (int code : {59, 60, 61, 62, 63, 64, 91, 92})
    EXPECT_TRUE(s.GlyphTable[static_cast<size_t>(code)].empty());
  int filled = 0;
  for (const std::string& glyph : s.GlyphTable) filled += glyph.empty() ? 0 : 1;
  // 17 fits the codes 42 to 58 and 26 the capitals 65 to 90. Counting the whole table also catches
  // an entry outside the codes checked above.
  EXPECT_EQ(filled, 17 + 26);
}

}  // namespace
}  // namespace galo

/*
 * Fills the top of a text screen with "#", sets the state by hand as a finished test would leave
 * it, calls showTestDetail and reads the rows back. The edition decides the wording and the number
 * format, while the state supplies the label, the measured rate and the reference machine. Because
 * the filler has its own character and colour, the tests see both what was printed and what was
 * left alone.
 */
#include "engine/detail_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_world.h"

namespace galo {
namespace {

using testkit::TestMachine;

// One screen to print: the inputs of showTestDetail, the state it reads, and the rows expected
// afterwards. The edition is held by pointer, so it must outlive the case. The name becomes part
// of the test's name and may hold only letters, digits and underscores.
struct DetailCase {
  const char* name;
  const Edition* edition;
  int16_t videoMode;
  int16_t testNumber;
  int16_t modeOffset;
  const char* testLabel;
  double lastRate;
  int16_t referenceMachine;
  std::vector<std::string> rows;  // rows 1-7, first 40 columns
};

class DetailTest : public ::testing::TestWithParam<DetailCase> {};

// Five light-grey lines from column 2 of rows 2-6, printed over what the
// test left; the rest of each row stays as it was.
TEST_P(DetailTest, PrintsFiveLinesOverTheScreen) {
  const DetailCase& c = GetParam();
  TestMachine m(*c.edition);
  Display& d = m.pc.display;
  d.clearScreen();
  // Green filler can be told from the light-grey text by its attribute, 0x02 against 0x07.
  d.setColor(2);
  for (int16_t row = 1; row <= 7; ++row) {
    d.locate(row, 1);
    d.printText(std::string(40, '#'), false);
  }
  // No test has run, so these four fields stand in for its outcome. testSeconds is left at its
  // start-up value, which is where the 6 in row 4 comes from.
  m.state.modeOffset = c.modeOffset;
  m.state.testLabel = c.testLabel;
  m.state.lastRate = c.lastRate;
  m.state.referenceMachine = c.referenceMachine;
  showTestDetail(m.session, c.videoMode, c.testNumber);

  for (int row = 1; row <= 7; ++row) {
    EXPECT_EQ(testkit::screenRow(d, row).substr(0, 40), c.rows[static_cast<size_t>(row - 1)])
        << "row " << row;
  }
  // Column 2 holds the blank that opens a printed line and column 3 its first letter. Column 1 of
  // the last printed row must still have the filler's colour.
  EXPECT_EQ(d.cell(2, 2).attribute, 0x07);
  EXPECT_EQ(d.cell(6, 3).attribute, 0x07);
  EXPECT_EQ(d.cell(6, 1).attribute, 0x02);
}

// The reference rate is looked up at test number + modeOffset: circles give 1 + 10 = 11 and 237
// for machine 3, or 1 + 0 = 1 and 445, and the CPU test gives 10 + 10 = 20 and 136 for machine 8.
// The mode's name follows videoMode instead, and the value for no graphics differs by edition, 3
// in English and 2 in Spanish.
INSTANTIATE_TEST_SUITE_P(
    Screens, DetailTest,
    ::testing::Values(
        DetailCase{
            "CirclesIn640x480English",
            &englishEdition(),
            1,
            1,
            10,
            "Draw circles",
            167,
            3,
            // clang-format off
            {"########################################",
             "# Test: Draw circles ###################",
             "# Graphic mode: 640x480x16 #############",
             "# Reiteration time: 6 Seg. #############",
             "# Number of elements:  167/s ###########",
             "# Reference elements: 237/s ############",
             "########################################"}},
        // clang-format on
        DetailCase{
            "CirclesIn320x200Spanish",
            &spanishEdition(),
            0,
            1,
            0,
            "Draw circles",
            1203,
            3,
            // clang-format off
            {"########################################",
             "# Test: Draw circles ###################",
             "# Modo gafico: 320x200x256 #############",
             "# Tiempo de test: 6 Seg. ###############",
             "# Elementos obtenidos:  1203/s #########",
             "# Elementos referencia: 445/s ##########",
             "########################################"}},
        // clang-format on
        DetailCase{
            "CpuWithoutGraphicsEnglish",
            &englishEdition(),
            3,
            10,
            10,
            "CPU SPEED",
            21,
            8,
            // clang-format off
            {"########################################",
             "# Test: CPU SPEED ######################",
             "# Graphic mode: None ###################",
             "# Reiteration time: 6 Seg. #############",
             "# Number of elements:  21/s ############",
             "# Reference elements: 136/s ############",
             "########################################"}},
        // clang-format on
        DetailCase{
            "CpuWithoutGraphicsSpanish",
            &spanishEdition(),
            2,
            10,
            10,
            "CPU SPEED",
            21,
            8,
            // clang-format off
            {"########################################",
             "# Test: CPU SPEED ######################",
             "# Modo gafico: Ninguno #################",
             "# Tiempo de test: 6 Seg. ###############",
             "# Elementos obtenidos:  21/s ###########",
             "# Elementos referencia: 136/s ##########",
             "########################################"}}),
    // clang-format on
    [](const ::testing::TestParamInfo<DetailCase>& caseInfo) { return caseInfo.param.name; });

// The Spanish edition formats the counts as singles, the English one as
// doubles; they part only beyond what a single holds exactly.
TEST(TestDetail, SpanishCountsAreSingles) {
  for (const Edition* edition : {&englishEdition(), &spanishEdition()}) {
    TestMachine m(*edition);
    m.pc.display.clearScreen();
    // 2^24 + 1 is the first whole number a single cannot hold. It lies halfway between two singles
    // and rounds to the even one, 16777216.
    m.state.lastRate = 16777217;
    m.state.modeOffset = 10;
    showTestDetail(m.session, 1, 2);
    const std::string row = testkit::screenRow(m.pc.display, 5);
    const bool spanish = edition->language == Language::Spanish;
    // The blank in front and the "/s " behind pin the whole number, so a longer one ending in the
    // same digits does not match.
    EXPECT_NE(row.find(spanish ? " 16777216/s " : " 16777217/s "), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace galo

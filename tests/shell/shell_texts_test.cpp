// The fixed lengths of the main menu's and the about window's texts: the
// screens are laid out around them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "editions/edition.h"

namespace galo {
namespace {

struct LengthCase {
  const char* name;
  const Edition& (*edition)();
  std::size_t items[5];
  std::size_t aboutTitle;
  std::size_t rights;
  std::size_t prompt;
};

class ShellTextLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ShellTextLengths, MatchTheLayout) {
  const LengthCase& c = GetParam();
  const ShellTexts& t = c.edition().shell;
  EXPECT_EQ(t.menuNotice.size(), 31u);  // ends at column 78 of the title bar
  EXPECT_EQ(t.menuTitle.size(), 28u);   // 30 with its two blanks: the menu's width
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(t.menuItems[i].size(), c.items[i]) << "item " << i + 1;
  EXPECT_EQ(t.menuItems[2], std::string(28, ' '));
  EXPECT_EQ(t.aboutTitle.size(), c.aboutTitle);
  EXPECT_EQ(t.aboutProduct, "GALO - Galopmeter");
  EXPECT_EQ(t.aboutNotice.size(), 30u);
  EXPECT_EQ(t.aboutRights.size(), c.rights);
  // Each credit: a label, a run of dots, a name; 30 characters.
  const std::regex credit(R"([^.]+\.{2,}[^.]+)");
  for (const std::string* line : {&t.aboutCreditCode, &t.aboutCreditTesting}) {
    EXPECT_EQ(line->size(), 30u) << *line;
    EXPECT_TRUE(std::regex_match(*line, credit)) << *line;
    EXPECT_NE(line->find("GALO"), std::string::npos) << *line;
  }
  // The prompt is centred on the window's middle column, 39.
  EXPECT_EQ(t.aboutPrompt.size(), c.prompt);
  EXPECT_EQ(2 * t.aboutPromptColumn + static_cast<int>(c.prompt) - 1, 2 * 39 - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, ShellTextLengths,
    ::testing::Values(LengthCase{"Spanish", spanishEdition, {27, 27, 28, 27, 20}, 28, 29, 32},
                      LengthCase{"English", englishEdition, {20, 17, 28, 21, 19}, 17, 20, 26}),
    [](const ::testing::TestParamInfo<LengthCase>& caseInfo) { return caseInfo.param.name; });

}  // namespace
}  // namespace galo

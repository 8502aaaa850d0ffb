/*
 * Checks the limit of 12 runs that --compare puts on a chart, and that the table alone has no such
 * limit at 13 or 20 runs. Each case builds a world, lets compareArguments fill its in-memory store
 * with copies of one measured run and return the matching argument list, then runs the program on
 * that list. Twelve is drawn and thirteen refused, so both sides of the limit are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shell_world.h"

namespace galo {
namespace {

// A machine with result files in memory: one CPU-only run kept under
// every name a case asks for.
struct CompareWorld : testkit::ShellWorld {
  explicit CompareWorld(const Edition& edition)
      : ShellWorld({.edition = &edition, .arguments = {"/S:1"}}) {}
  // The arguments of --compare over `runs` files, and the files: copies of
  // one CPU-only run, measured once for every case.
  std::vector<std::string> compareArguments(std::size_t runs, bool chart) {
    // The initializer of a local static runs on the first call only. It measures in a world of its
    // own, so neither r.json nor the output of that run shows up in the world under test.
    static const std::string measured = [] {
      CompareWorld first(englishEdition());
      EXPECT_EQ(first.run({"--batch", "--cpu-only", "--json=r.json"}).status, 0);
      return first.store.files.at("r.json");
    }();
    std::vector<std::string> arguments{"--compare"};
    for (std::size_t k = 0; k < runs; ++k) {
      const std::string name = "r" + std::to_string(k) + ".json";
      store.files[name] = measured;
      arguments.push_back(name);
    }
    if (chart) arguments.push_back("--chart=c.png");
    return arguments;
  }
};

TEST(CompareChartRuns, MoreThanTwelveRunsAreRefusedBeforeAnythingIsRead) {
  struct Case {
    const Edition& edition;
    const char* note;
  };
  const Case cases[] = {
      {englishEdition(),
       "--chart draws at most 12 runs and 13 were given: compare fewer at a time"},
      {spanishEdition(),
       "--chart dibuja como mucho 12 ejecuciones y se dieron 13: compare menos a la vez"},
  };
  for (const Case& c : cases) {
    CompareWorld w(c.edition);
    const std::vector<std::string> arguments = w.compareArguments(13, true);
    // With r0.json gone, a program that read the runs before counting them would end with a note
    // about that file instead of the expected one.
    w.store.files.erase("r0.json");  // not even looked for
    const ProgramExit exit = w.run(arguments);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.note, c.note);
    EXPECT_EQ(w.console.output, "") << "no table before the refusal";
    EXPECT_EQ(w.store.files.count("c.png"), 0u);
  }
}

TEST(CompareChartRuns, TwelveRunsAreDrawnAndAnyNumberTabled) {
  struct Case {
    std::size_t runs;
    bool chart;
  };
  for (const Case c : {Case{12, true}, Case{13, false}, Case{20, false}}) {
    SCOPED_TRACE(::testing::Message() << c.runs << (c.chart ? " runs, chart" : " runs"));
    CompareWorld w(englishEdition());
    const ProgramExit exit = w.run(w.compareArguments(c.runs, c.chart));
    EXPECT_EQ(exit.status, 0) << exit.note;
    // The last name given must be in the table: for 20 runs that is r19.json, since the names
    // count from 0.
    EXPECT_NE(w.console.output.find("r" + std::to_string(c.runs - 1) + ".json"), std::string::npos);
    EXPECT_EQ(w.store.files.count("c.png"), c.chart ? 1u : 0u);
  }
}

}  // namespace
}  // namespace galo

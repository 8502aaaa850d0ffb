/*
 * Runs option tails through parseCommandLine on a simulated machine and checks the settings left
 * in its state, then checks how the machine joins its arguments into such a tail. The table test
 * hands the parser ready-made tails, while the last test goes through commandTail() first and so
 * covers both steps together. A help option leaves the parser by a ProgramExit exception, and the
 * state is still examined after it.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "platform/platform_failure.h"
#include "support/test_machine.h"

namespace galo {
namespace {

// One tail and the settings expected after it. The empty tail gives the starting values (machine
// 3, 6 seconds, scoring 0), so a row such as "/9" that still expects them shows a token that
// changed nothing.
struct Case {
  const char* tail;
  int16_t machine;
  double seconds;
  int16_t scoring;
  const char* report;
  bool ends;  // the help text ends the program
};

// The tail arrives upper-cased, as commandTail() hands it over.
const Case kCases[] = {
    {"", 3, 6, 0, "", false},
    {"     ", 3, 6, 0, "", false},
    {"/S:2.5 /D", 3, 2.5, 1, "", false},
    {"/1  /2", 2, 6, 0, "", false},
    {"/1 /5", 5, 6, 0, "", false},
    {"/10", 3, 6, 0, "", false},
    {"/1/2", 3, 6, 0, "", false},
    {"/9", 3, 6, 0, "", false},
    {"/S:0.5", 3, 1, 0, "", false},
    {"/S:", 3, 1, 0, "", false},
    {"/S:30", 3, 30, 0, "", false},
    {"/S:-4", 3, 1, 0, "", false},
    {"/S:X", 3, 1, 0, "", false},
    {"/S:7XYZ", 3, 7, 0, "", false},
    {"/S:1E1", 3, 10, 0, "", false},
    {"/S:.5E1", 3, 5, 0, "", false},
    {"/S:INF", 3, 1, 0, "", false},
    {"/S:NAN", 3, 1, 0, "", false},
    {"/S:0X20", 3, 1, 0, "", false},
    {"/S:1E400", 3, 1, 0, "", false},
    {"/F:", 3, 6, 0, "GALOTEST", false},
    {"/F:MYREP", 3, 6, 0, "MYREP", false},
    {"/D /E", 3, 6, 2, "", false},
    {"/E /D", 3, 6, 1, "", false},
    {"/D\t/E", 3, 6, 0, "", false},  // only the blank separates tokens
    {"/S:3 /4 /F:OUT.DAT /E ", 4, 3, 2, "OUT.DAT", false},
    {"/H", 3, 6, 0, "", true},
    {"/?", 3, 6, 0, "", true},
    {"/T /H", 3, 6, 0, "", true},
    {"/H /T", 3, 6, 0, "", true},
    {"/5 /H /6", 5, 6, 0, "", true},  // the rest of the line is never read
};

TEST(CommandLine, AppliesEveryOptionInOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tail);
    testkit::TestMachine t;
    bool ended = false;
    try {
      parseCommandLine(t.session, c.tail);
    } catch (const ProgramExit&) {
      // The exit is only recorded, so the checks below also cover what was set before it: "/5 /H
      // /6" must leave machine 5.
      ended = true;
    }
    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(t.state.referenceMachine, c.machine);
    EXPECT_DOUBLE_EQ(t.state.testSeconds, c.seconds);
    EXPECT_EQ(t.state.scoringMode, static_cast<ScoringMode>(c.scoring));
    EXPECT_EQ(t.state.reportName, c.report);
  }
}

TEST(CommandLine, CommandTailJoinsArgumentsAndUpperCasesOnlyAsciiLetters) {
  testkit::TestMachine t;
  t.pc.setArguments({"  /s:2.5", "/f:informe\xc3\xb1", "/d "});
  EXPECT_EQ(t.pc.commandTail(), "/S:2.5 /F:INFORME\xc3\xb1 /D ");
  // The carriage return ends the tail: the "b" after it is dropped, and so is the separate
  // argument "/2".
  t.pc.setArguments({"/1", "/f:a\rb", "/2"});
  EXPECT_EQ(t.pc.commandTail(), "/1 /F:A");
  t.pc.setArguments({});
  EXPECT_EQ(t.pc.commandTail(), "");
}

TEST(CommandLine, LowerCaseOptionsWorkThroughTheTail) {
  testkit::TestMachine t;
  t.pc.setArguments({"/s:2.5", "/d", "/f:myrep"});
  parseCommandLine(t.session, t.pc.commandTail());
  EXPECT_DOUBLE_EQ(t.state.testSeconds, 2.5);
  EXPECT_EQ(t.state.scoringMode, ScoringMode::Detailed);
  EXPECT_EQ(t.state.reportName, "MYREP");
}

}  // namespace
}  // namespace galo

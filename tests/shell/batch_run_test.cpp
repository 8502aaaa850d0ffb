/*
 * Runs the whole program in batch and compare mode inside a simulated world whose console, file
 * store and machine the tests can inspect. Each test builds a BatchWorld with the classic options,
 * sets up any failures, streams or stop request, then calls run with the modern options and checks
 * exit status, output and stored files. The store keeps its files between calls to run, which lets
 * a comparison read the history left by an earlier batch.
 */
#include "shell/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/platform_failure.h"
#include "results/result_json.h"
#include "support/shell_world.h"

namespace galo {
namespace {

// The program with the command tail built from tail.
struct BatchWorld : testkit::ShellWorld {
  // The tail holds the classic slash options; the double-dash options go to run separately.
  explicit BatchWorld(std::vector<std::string> tail) : ShellWorld({.arguments = std::move(tail)}) {}
};

TEST(BatchRun, RepeatsTheCpuTestPrintsTheTableAndKeepsEveryFile) {
  BatchWorld w({"/S:1", "/5"});
  const ProgramExit exit =
      w.run({"--batch", "--cpu-only", "--repeat=2", "--json=r.json", "--csv=r.csv"});
  EXPECT_EQ(exit.status, 0) << exit.note;
  EXPECT_NE(w.console.output.find("Median/s"), std::string::npos) << w.console.output;
  EXPECT_NE(w.console.output.find("CPU Speed test  text"), std::string::npos) << w.console.output;
  // One progress line per test, then the line cleared.
  ASSERT_EQ(w.console.progress.size(), 3u);
  EXPECT_EQ(w.console.progress[0].substr(0, 27), "run 1 of 2, test 1 of 1: CP");
  EXPECT_EQ(w.console.progress.back(), "");

  const RunResults kept =
      resultsFromJson(w.store.files.at("r.json"), englishEdition().results.resultFile);
  // The classic option /5 shows up here as reference machine 5.
  ASSERT_EQ(kept.repetitions.size(), 2u);
  EXPECT_EQ(kept.referenceMachine, 5);
  EXPECT_EQ(kept.testSeconds, 1);  // the CPU test's 20 s are not the setting
  const TestResult& cpu = kept.repetitions[1].tests.at(0);
  EXPECT_EQ(cpu.slot, 20);
  EXPECT_GT(cpu.seconds, 19);
  EXPECT_NEAR(cpu.rate, cpu.elements / cpu.seconds, 1e-9);
  EXPECT_EQ(kept.environment.processor, "Test CPU 3000");
  EXPECT_NE(w.store.files.at("r.csv").find("\r\nv1.3.0,en,"), std::string::npos);
  // The history copy is written without being asked for, under a name made from the run's date and
  // edition.
  EXPECT_EQ(w.store.files.count("/history/2024-05-01T12-00-00Z-en.json"), 1u);
  // The screen is left empty, so nothing else reaches standard output.
  EXPECT_EQ(w.m.pc.display.mode(), ScreenMode::TextMode);
  EXPECT_EQ(testkit::screenRow(w.m.pc.display, 3), std::string(80, ' '));
}

TEST(BatchRun, AFileThatCannotBeWrittenFailsTheRunButNotTheOthers) {
  BatchWorld w({"/S:1"});
  // One requested file and the history both fail, so the test can tell them apart: the first is an
  // error behind exit status 1, the second a warning. The CSV file and the table must still come
  // out.
  w.store.failing.insert("r.json");
  w.store.historyFails = true;
  const ProgramExit exit = w.run({"--batch", "--cpu-only", "--json=r.json", "--csv=r.csv"});
  EXPECT_EQ(exit.status, 1);
  EXPECT_NE(w.console.error.find("cannot create the results file r.json: Permission denied"),
            std::string::npos)
      << w.console.error;
  // The history folder gives one warning and nothing more.
  EXPECT_NE(w.console.error.find("warning: this run was not kept in the history"),
            std::string::npos);
  EXPECT_EQ(w.store.files.count("r.csv"), 1u);
  EXPECT_NE(w.console.output.find("CPU Speed test"), std::string::npos);  // nothing lost
}

TEST(BatchRun, ASignalAfterTheFirstBatteryKeepsItEverywhereAndEndsWithTheSignal) {
  BatchWorld w({"/S:1", "/F:REP"});
  std::atomic<int> stop{0};
  // The machine gets a pointer, so a value stored later, in the middle of the run, is seen by it.
  w.m.pc.setStopRequest(&stop);
  // The signal comes while the second battery runs: as soon as the first
  // one has been kept.
  w.store.afterWrite = [&](const std::string& path) {
    // 15 is SIGTERM. Setting it from the write hook ties the signal to a fixed point in the run
    // instead of to timing, so exactly one battery is finished.
    if (path == "r.json") stop = 15;
  };
  // Marks the name as a stream, which cannot be rewritten like a file and so must receive its
  // content once.
  w.store.streams.insert("fifo.csv");
  const ProgramExit exit =
      w.run({"--batch", "--cpu-only", "--repeat=3", "--json=r.json", "--csv=fifo.csv"});
  // The shell convention for a program ended by a signal: 128 plus its number.
  EXPECT_EQ(exit.status, 128 + 15);
  EXPECT_EQ(exit.note, "interrupted by SIGTERM after 1 of 3 batteries: the finished ones are kept");
  EXPECT_NE(w.console.output.find("CPU Speed test  text"), std::string::npos) << w.console.output;
  EXPECT_EQ(w.console.output.find("Median/s"), std::string::npos) << "one battery, no spread";

  const RunResults kept =
      resultsFromJson(w.store.files.at("r.json"), englishEdition().results.resultFile);
  EXPECT_TRUE(kept.interrupted);
  EXPECT_EQ(kept.repetitions.size(), 1u);
  EXPECT_NE(w.store.files.at("r.json").find("\"batteriesFinished\": 1"), std::string::npos);
  // The file is rewritten after the battery and once more, marked, at the
  // end; the stream (a FIFO) only once, at the end.
  EXPECT_EQ(w.store.writes.at("r.json"), 2);
  EXPECT_EQ(w.store.writes.at("fifo.csv"), 1);
  const std::string& csv = w.store.files.at("fifo.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2) << "the heading and one row: " << csv;
  const RunResults history =
      resultsFromJson(w.store.files.at("/history/2024-05-01T12-00-00Z-en.json"),
                      englishEdition().results.resultFile);
  EXPECT_TRUE(history.interrupted);
  // The interrupted run in the history must hold the same repetitions as the requested file.
  EXPECT_EQ(history.repetitions, kept.repetitions);
  // The classic report of the finished battery, written as it finished.
  EXPECT_EQ(w.m.files.files.count("REP.TXT"), 1u);
}

TEST(BatchRun, ASignalBeforeAnyBatteryEndsKeepsNothing) {
  BatchWorld w({"/S:1"});
  // The request is already set, to SIGINT, when the run starts, so no battery can finish and
  // neither a file nor a table is left behind.
  std::atomic<int> stop{2};
  w.m.pc.setStopRequest(&stop);
  const ProgramExit exit = w.run({"--batch", "--cpu-only", "--json=r.json"});
  EXPECT_EQ(exit.status, 128 + 2);
  EXPECT_EQ(exit.note, "interrupted by SIGINT before the first battery was finished: nothing kept");
  EXPECT_TRUE(w.store.files.empty());
  EXPECT_TRUE(w.console.output.empty());
}

TEST(BatchRun, AFileOnStandardOutputTakesTheTablesPlace) {
  BatchWorld w({"/S:1"});
  // A dash names standard output, where a table would spoil the JSON for whoever reads it.
  const ProgramExit exit = w.run({"--batch", "--cpu-only", "--repeat=2", "--json=-"});
  EXPECT_EQ(exit.status, 0) << exit.note;
  EXPECT_EQ(w.console.output.find("Median/s"), std::string::npos) << w.console.output;
  EXPECT_EQ(w.store.writes.at("-"), 1);  // a stream gets the whole run, once
  EXPECT_EQ(resultsFromJson(w.store.files.at("-"), englishEdition().results.resultFile)
                .repetitions.size(),
            2u);
}

TEST(BatchRun, RefusesTheDetailScreenAndTheVerdict) {
  for (const char* option : {"/D", "/T"}) {
    BatchWorld w({option});
    const ProgramExit exit = w.run({"--batch"});
    EXPECT_EQ(exit.status, 2) << option;
    // The note must name the refused option; the space after it keeps a longer word from matching.
    EXPECT_NE(exit.note.find(std::string(option) + " "), std::string::npos) << exit.note;
    // A count of zero for the CPU test shows that the refusal came before any measuring.
    EXPECT_EQ(w.m.state.Measured[20].elements, 0) << "nothing may run";
  }
}

TEST(CompareCommand, NamesTheFileThatIsNoResultsFile) {
  BatchWorld w({});
  w.store.files["a.json"] = "{\"format\": \"galo-results\", \"formatVersion\": 1,";
  w.store.files["b.json"] = "{\"benchmarks\": []}";
  struct Case {
    const char* second;
    const char* says;
  };
  // One case for each way a name can fail: broken JSON, JSON of another kind, no such file, and a
  // history entry that does not exist.
  const Case cases[] = {{"a.json", "a.json: not JSON, or cut short"},
                        {"b.json", "b.json: not a GALO results file"},
                        {"c.json", "cannot read c.json: No such file"},
                        {"last~3", "last~3: the history holds no such run"}};
  for (const Case& c : cases) {
    // b.json comes first and is itself wrong, so it is reported whatever the second name is.
    const ProgramExit exit = w.run({"--compare", "b.json", c.second});
    EXPECT_EQ(exit.status, 2);
    // The first file named that is wrong is the one reported.
    EXPECT_NE(exit.note.find("b.json: not a GALO results file"), std::string::npos) << exit.note;
    // Giving the name twice puts it first, so its own message is the one reported.
    const ProgramExit second = w.run({"--compare", c.second, c.second});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.note.find(c.says), std::string::npos) << second.note;
    EXPECT_EQ(second.note.find('\n'), std::string::npos);
  }
}

TEST(CompareCommand, ComparesTheHistoryAndDrawsTheChart) {
  BatchWorld w({"/S:1"});
  ASSERT_EQ(w.run({"--batch", "--cpu-only", "--repeat=2"}).status, 0);
  // Copies the kept run under a name one second later, which gives the history two entries with
  // equal rates and the ratio 1.000.
  w.store.files["/history/2024-05-01T12-00-01Z-en.json"] =
      w.store.files.at("/history/2024-05-01T12-00-00Z-en.json");
  // Drops the batch run's table so that the search below sees the comparison's output alone.
  w.console.output.clear();
  const ProgramExit exit = w.run({"--compare", "last~1", "last", "--chart=c.png"});
  EXPECT_EQ(exit.status, 0) << exit.note;
  // Two repetitions a run are too few for a verdict.
  EXPECT_NE(w.console.output.find("1.000                 no verdict possible"), std::string::npos)
      << w.console.output;
  EXPECT_EQ(w.store.files.count("c.png"), 1u);
  // The chart was saved as a picture of the 640x480 graphics mode.
  EXPECT_EQ(w.store.pictureMode, ScreenMode::Gfx640x480x16);
}

}  // namespace
}  // namespace galo

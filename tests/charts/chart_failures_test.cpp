// A printer or a report file that fails must not lose the results: the
// chart shows the system's message in a strip over its top edge, stays
// open, and the next P tries again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "charts/cpu_chart.h"
#include "charts/results_chart.h"
#include "host/system/disk_report_files.h"
#include "host/system/lp_printer.h"
#include "platform/platform_failure.h"
#include "support/file_size_limit.h"
#include "support/folder_test.h"
#include "support/pixel_search.h"
#include "support/test_machine.h"

namespace galo {
namespace {

namespace fs = std::filesystem;
using testkit::chartOptions;
using testkit::countColour;
using testkit::leftmost;
using testkit::TestMachine;

class ChartFailures : public testkit::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    if (HasFatalFailure()) return;
    files.emplace(folder);
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    installLp("echo 'lp: No default destination' >&2\nexit 1\n");
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    FolderTest::TearDown();
  }

  // A stand-in for CUPS' lp, first on PATH.
  void installLp(const std::string& body) {
    fs::create_directories(folder + "/bin");
    const std::string script = folder + "/bin/lp";
    std::ofstream(script) << "#!/bin/sh\n" << body;
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", (folder + "/bin:/usr/bin:/bin").c_str(), 1);
  }
  static void fillResults(BenchmarkState& s) {
    for (std::size_t slot = 1; slot <= 20; ++slot)
      s.ResultTable[slot] = 10.0 * static_cast<double>(slot);
  }

  // What a chart prints and writes reaches lp and the folder.
  LpPrinter printer;
  std::optional<DiskReportFiles> files;
  std::string savedPath;
};

// The message strip: red over the top 16 rows, the message in white.
bool messageShown(const Display& d) {
  return d.pixel(0, 0) == 4 && d.pixel(639, 15) == 4 && countColour(d, 15, 0, 15) > 20;
}
// The chart's own top edge and banner, as they are without a message.
bool topEdgeShown(const Display& d) {
  return d.pixel(1, 1) == 15 && d.pixel(639, 15) == 8 && leftmost(d, 1, 3, 9) == 25;
}
// The bars and names of the test chart are all still there.
bool barsShown(const Display& d) {
  for (int t = 1; t <= 10; ++t) {
    const int top = 40 * t - 13;
    if (d.pixel(12, top - 2) != 1 || d.pixel(12, top) != 1 || d.pixel(12, top + 12) != 4) {
      return false;
    }
  }
  return true;
}

TEST_F(ChartFailures, AReportFolderThatCannotBeWrittenIsToldOnTheOpenedChart) {
  TestMachine w{chartOptions(printer, *files)};
  w.state.scoringMode = ScoringMode::Detailed;
  fillResults(w.state);
  const SlotRow results = w.state.ResultTable;
  w.state.reportName = "NO/R";
  bool shownAtFirst = false;
  bool clearedAfterRetry = false;
  w.keys.type("P", [&] {
    shownAtFirst = messageShown(w.pc.display) && barsShown(w.pc.display);
    fs::create_directory(folder + "/NO");  // the user makes the folder and tries again
  });
  w.keys.type("\x1b",
              [&] { clearedAfterRetry = topEdgeShown(w.pc.display) && barsShown(w.pc.display); });
  showTestChart(w.session);
  EXPECT_TRUE(shownAtFirst);
  EXPECT_TRUE(clearedAfterRetry);
  EXPECT_EQ(w.state.ResultTable, results);
  EXPECT_EQ(w.state.reportName, "NO/R.TXT");
  const std::string report = read("NO/R.TXT");
  EXPECT_EQ(report.rfind("\x0F\r\nGALO v1.3.0 - Results report\r\n", 0), 0U);
  EXPECT_NE(report.find("\r\n 200 - 15 \r\n"), std::string::npos) << "the results are all there";
  EXPECT_EQ(entries("/NO"), std::vector<std::string>{"R.TXT"});
}

TEST_F(ChartFailures, AFullDiskKeepsThePreviousReportAndTheChartRunning) {
  TestMachine w{chartOptions(printer, *files)};
  w.state.scoringMode = ScoringMode::Detailed;
  fillResults(w.state);
  w.state.reportName = "R";
  std::ofstream(folder + "/R.TXT") << "previous report\r\n";

  // A file-size limit makes the report's write fail as on a full disk.
  testkit::FileSizeLimit limit(512);
  ASSERT_TRUE(limit.holds());

  bool shown = false;
  std::string fileMeanwhile;
  bool shownAfterSecondFailure = false;
  bool cleared = false;
  w.keys.type("P", [&] {
    shown = messageShown(w.pc.display) && barsShown(w.pc.display);
    fileMeanwhile = read("R.TXT");
  });
  w.keys.type("P", [&] {
    shownAfterSecondFailure = messageShown(w.pc.display);
    limit.lift();  // room again
  });
  w.keys.type("\x1b", [&] { cleared = topEdgeShown(w.pc.display); });
  showTestChart(w.session);

  EXPECT_TRUE(shown);
  EXPECT_EQ(fileMeanwhile, "previous report\r\n");
  EXPECT_TRUE(shownAfterSecondFailure);
  EXPECT_TRUE(cleared);
  EXPECT_NE(read("R.TXT").find("\r\n 200 - 15 \r\n"), std::string::npos);
  EXPECT_EQ(entries(), (std::vector<std::string>{"R.TXT", "bin"})) << "no temporary file left";
}

TEST_F(ChartFailures, NoPrinterOnTheCpuChart) {
  TestMachine w{chartOptions(printer, *files)};
  w.state.ResultTable[20] = 23;
  bool shown = false;
  bool cleared = false;
  w.keys.type("P");
  w.keys.type("P", [&] {
    shown = messageShown(w.pc.display) && w.pc.display.pixel(593, 390) == 12;
    installLp("cat > '" + folder + "/job'\n");  // the printer is set up now
  });
  w.keys.type("\x1b", [&] { cleared = topEdgeShown(w.pc.display); });
  showCpuChart(w.session);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(w.state.ResultTable[20], 23);
  EXPECT_NE(read("job").find("This machine obtains: 23 \n"), std::string::npos);
  EXPECT_NE(read("job").find("\u2500\u2500\u2500"), std::string::npos) << "the rule in UTF-8";
}

TEST_F(ChartFailures, NoPrinterOnTheTestChartShowsLpsMessage) {
  TestMachine w{chartOptions(printer, *files)};
  fillResults(w.state);
  w.keys.type("P");
  w.keys.type("\x1b", [&] {
    // The message drawn as graphics text in row 1, from column 2.
    EXPECT_TRUE(messageShown(w.pc.display));
    const int textStart = leftmost(w.pc.display, 15, 0, 15).value_or(0);
    EXPECT_GE(textStart, 8) << "one blank cell in";
    EXPECT_LT(textStart, 16);
  });
  showTestChart(w.session);
  EXPECT_TRUE(barsShown(w.pc.display));
  EXPECT_FALSE(printer.hasPendingJob());
}

// A presenter that shows the screen to someone (or not) and keeps the
// notes it was given.
class WatchedPresenter final : public Presenter {
 public:
  explicit WatchedPresenter(bool watched) : watched_(watched) {}
  void refresh(const Display&) override {}
  void finish(const Display&) override {}
  bool showsScreen(const Display&) override { return watched_; }
  void showFailureNote(std::string_view note) override { notes.emplace_back(note); }
  std::vector<std::string> notes;

 private:
  bool watched_;
};

// A failure must reach the user: a screen nobody sees cannot tell it, and
// neither can a screen whose script ends right after it. One a person has
// gone on from (the next key came) was seen.
TEST_F(ChartFailures, AFailureNobodySawIsKeptForTheEnd) {
  struct Case {
    const char* name;
    bool watched;
    std::vector<std::string> keysAfter;  // typed after the failing P; then the input ends
    bool unseen;
  };
  const std::vector<Case> cases = {
      {"nobody sees the screen", false, {"\x1b"}, true},
      {"the input ends right after", true, {}, true},
      {"the user goes on", true, {"\x1b"}, false},
  };
  for (const Case& c : cases) {
    // A printer and report files of the case's own: nothing of one case
    // reaches the next.
    LpPrinter casePrinter;
    DiskReportFiles caseFiles(folder);
    TestMachine w(chartOptions(casePrinter, caseFiles));
    WatchedPresenter presenter(c.watched);
    w.pc.setPresenter(&presenter);
    w.state.ResultTable[20] = 23;
    w.state.reportName = "NO/R";
    w.keys.type("P");
    for (const std::string& key : c.keysAfter) w.keys.type(key);
    try {
      showCpuChart(w.session);
    } catch (const ProgramExit&) {
      // The input ended on the chart.
    }
    const std::string message = "cannot create the report file NO/R.TXT: No such file or directory";
    EXPECT_EQ(w.pc.unseenFailures(),
              c.unseen ? std::vector<std::string>{message} : std::vector<std::string>{})
        << c.name;
    ASSERT_FALSE(presenter.notes.empty()) << c.name;
    EXPECT_EQ(presenter.notes.front(), message) << "the note that goes with the strip";
  }
}

TEST_F(ChartFailures, TheNoteGoesWhenTheFailureIsClearedOrTheChartLeft) {
  TestMachine w(chartOptions(printer, *files));
  WatchedPresenter presenter(true);
  w.pc.setPresenter(&presenter);
  w.state.ResultTable[20] = 23;
  w.keys.type("P");
  w.keys.type("P", [&] { installLp("cat > /dev/null\n"); });  // printed the second time
  w.keys.type("P", [&] { installLp("echo 'lp: Error - down' >&2\nexit 1\n"); });
  w.keys.type("\x1b");
  showCpuChart(w.session);
  EXPECT_EQ(presenter.notes,
            (std::vector<std::string>{"lp: No default destination", "", "lp: Error - down", ""}));
}

}  // namespace
}  // namespace galo

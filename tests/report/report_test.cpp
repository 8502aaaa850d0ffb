/*
 * Runs the report writer on a test machine that collects printer jobs, files and screen cells, and
 * compares what arrives with golden files or with lines worked out by hand. A test fills the
 * result and reference tables in the machine's state, calls writeReport or reportBarPair, and then
 * reads the collected output. writeReport completes its own printer job or file, whereas a caller
 * of reportBarPair must submit the job or open and close the file around it. The table-driven
 * report tests build a new machine for each case, because results, the report name and finished
 * jobs all live in it.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/platform_failure.h"
#include "report/report_file_name.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using World = testkit::TestMachine;

// One run's results against the default reference machine 3 (486DX33):
// below, within and beyond the 10 % band, exactly 90 %, 100 % and 110.3 %,
// far above, and nothing at all.
void fillResults(BenchmarkState& s) {
  // Slots 1-10 belong to 320x200x256 and 11-20 to 640x480x16; slot 20 is also the figure the CPU
  // report judges. Changing a number here changes what the golden files must hold.
  const double results[21] = {0,   400, 2400, 1351, 251, 0, 85455, 380, 171, 9, 23,
                              237, 700, 650,  60,   4,   0, 149,   300, 8,   23};
  for (size_t slot = 0; slot < 21; ++slot) s.ResultTable[slot] = results[slot];
}

std::string goldenPath(const std::string& name) {
  // Without the variable the path is relative to the working directory, so the tests must then run
  // from the source root.
  const char* source = std::getenv("GALO_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/tests/report/golden/" + name;
}

// Compares with a golden file; GALO_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const std::string& name, const std::string& actual) {
  const std::string path = goldenPath(name);
  // Only the variable's presence counts, so even a value of 0 rewrites the files. Nothing is
  // compared in that mode; a second run without the variable does the checking.
  if (std::getenv("GALO_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  // The decoded comparison comes first to give a readable difference. The byte comparison after it
  // also catches what decoding could hide, and binary reading keeps CR LF intact for it.
  EXPECT_EQ(cp437ToUtf8(actual), cp437ToUtf8(expected.str())) << "report differs from " << name;
  EXPECT_EQ(actual, expected.str()) << "bytes differ from " << name;
}

// scoringMode is the raw number cast to ScoringMode: 0 is normal scoring, 1 detailed and 2 scaled.
struct GoldenCase {
  const char* golden;
  bool spanish;
  ReportKind kind;
  int16_t scoringMode;
};

TEST(WriteReport, MatchesGoldenFilesInEveryKindAndEdition) {
  const GoldenCase cases[] = {
      {"en_full_printer.txt", false, ReportKind::FullToPrinter, 0},
      {"en_full_file.txt", false, ReportKind::FullToFile, 0},
      {"en_full_printer_detailed.txt", false, ReportKind::FullToPrinter, 1},
      {"en_full_file_detailed.txt", false, ReportKind::FullToFile, 1},
      {"en_full_file_scaled.txt", false, ReportKind::FullToFile, 2},
      {"en_cpu_printer.txt", false, ReportKind::CpuToPrinter, 0},
      {"en_cpu_file.txt", false, ReportKind::CpuToFile, 0},
      {"es_full_printer.txt", true, ReportKind::FullToPrinter, 0},
      {"es_full_file.txt", true, ReportKind::FullToFile, 0},
      {"es_full_printer_detailed.txt", true, ReportKind::FullToPrinter, 1},
      {"es_full_file_detailed.txt", true, ReportKind::FullToFile, 1},
      {"es_cpu_printer.txt", true, ReportKind::CpuToPrinter, 0},
      {"es_cpu_file.txt", true, ReportKind::CpuToFile, 0},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    World w(c.spanish ? spanishEdition() : englishEdition());
    fillResults(w.state);
    w.state.scoringMode = static_cast<ScoringMode>(c.scoringMode);
    w.state.reportName = "RESULT";
    writeReport(w.session, c.kind);
    const bool toFile = c.kind == ReportKind::FullToFile || c.kind == ReportKind::CpuToFile;
    if (toFile) {
      EXPECT_TRUE(w.printer.jobs.empty());
      // Asserted before the lookup, since operator[] on a map would add an empty entry for a
      // missing file. A failed assertion here also ends the whole test, leaving the later cases
      // unrun.
      ASSERT_EQ(w.files.files.count("RESULT.TXT"), 1U);
      expectGolden(c.golden, w.files.files["RESULT.TXT"]);
    } else {
      EXPECT_TRUE(w.files.files.empty());
      EXPECT_TRUE(w.printer.pending.empty()) << "the job is handed over once complete";
      ASSERT_EQ(w.printer.jobs.size(), 1U);
      expectGolden(c.golden, w.printer.jobs[0]);
      EXPECT_EQ(w.state.reportName, "RESULT") << "printer reports leave the name alone";
    }
  }
}

// The lines of a printer job ("\n" line ends).
std::vector<std::string> jobLines(const std::string& job) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // start is left just past the last line break. Text after that break is not returned as a line,
  // but the check below then fails because start falls short of the size.
  for (std::size_t end; (end = job.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(job.substr(start, end - start));
  }
  EXPECT_EQ(start, job.size()) << "every line ends with a line break";
  return lines;
}

std::string repeat(std::size_t count, char c) {
  return std::string(count, c);
}

// The longer bar gets 75 blocks and the label fills the 80-column row: 87 against 100 gives 75 x
// 0.87 = 65 blocks, fractions dropped. A four-digit label costs the bar a block, 74 + 6. A zero
// result still draws one block. The shorter bar is not always in plain proportion: for 250.7 the
// reference has 27 blocks, where 75 x 100 / 250.7 would give 29.
TEST(ReportBarPair, WorkedExamplesOnThePrinter) {
  struct Case {
    double result, reference;
    int16_t scoringMode;
    std::string referenceLine, thisLine;
  };
  const char ref = '\xB2';
  const char own = '\xDB';
  const Case cases[] = {
      {87, 100, 0, repeat(75, ref) + " 100%", repeat(65, own) + "  87%"},
      {93.4, 100, 0, repeat(75, ref) + " 100%", repeat(75, own) + " 100%"},
      {107, 100, 0, repeat(75, ref) + " 100%", repeat(75, own) + " 100%"},
      {250.7, 100, 0, repeat(27, ref) + " 100%", repeat(75, own) + " 250%"},
      {0, 445, 0, repeat(75, ref) + " 100%", repeat(1, own) + "   0%"},
      {100, 100, 0, repeat(75, ref) + " 100%", repeat(75, own) + " 100%"},
      {1500, 100, 0, repeat(1, ref) + " 100%", repeat(74, own) + " 1500%"},
      // The 10 % band is exclusive at both ends and only for normal scoring.
      {90, 100, 0, repeat(75, ref) + " 100%", repeat(67, own) + "  90%"},
      {110, 100, 0, repeat(68, ref) + " 100%", repeat(75, own) + " 110%"},
      {95, 100, 1, repeat(75, ref) + " 100%", repeat(71, own) + "  95%"},
      {95, 100, 2, repeat(75, ref) + " 100%", repeat(71, own) + "  95%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.result << " / " << c.reference << " scoring " << c.scoringMode);
    World w;
    w.state.scoringMode = static_cast<ScoringMode>(c.scoringMode);
    w.state.ResultTable[4] = c.result;
    // Row 3 is the default reference machine, which this test leaves selected.
    w.state.ReferenceTable[3][4] = c.reference;
    reportBarPair(w.session, 4, "Draw blocks", ReportDestination::Printer);
    // reportBarPair only adds lines to the pending job; until it is submitted, printer.jobs stays
    // empty.
    w.pc.submitPrinterJob();
    ASSERT_EQ(w.printer.jobs.size(), 1U);
    const std::vector<std::string> lines = jobLines(w.printer.jobs[0]);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "Test: Draw blocks");
    EXPECT_EQ(lines[1], c.referenceLine);
    EXPECT_EQ(lines[2], c.thisLine);
  }
}

TEST(ReportBarPair, FileUsesTheSameBlocksWithCrLf) {
  World w;
  w.state.ResultTable[11] = 87;
  w.state.ReferenceTable[3][11] = 100;
  w.pc.openReportFile("X.TXT");
  reportBarPair(w.session, 11, "Draw circles", ReportDestination::File);
  w.pc.closeReportFile();
  EXPECT_EQ(w.files.files["X.TXT"], "Test: Draw circles\r\n" + repeat(75, '\xB2') + " 100%\r\n" +
                                        repeat(65, '\xDB') + "  87%\r\n");
}

// The reference bar uses lower half blocks and this machine's bar upper halves, so the two meet
// where the rows touch. Printer and file get whole-cell characters instead.
TEST(ReportBarPair, ScreenDrawsHalfBlocksInColour) {
  World w;
  Display& d = w.pc.display;
  d.setScreenMode(ScreenMode::TextMode);
  d.setColor(14, 1);
  w.state.ResultTable[4] = 87;
  w.state.ReferenceTable[3][4] = 100;
  reportBarPair(w.session, 4, "Draw blocks", ReportDestination::Screen);

  // Reads all 80 cells without trimming, so the blanks after a short bar are checked too.
  auto row = [&](int r) {
    std::string text;
    for (int c = 1; c <= 80; ++c) text.push_back(static_cast<char>(d.cell(r, c).code));
    return text;
  };
  EXPECT_EQ(row(1), "Test: Draw blocks" + repeat(63, ' '));
  // 75 blocks and a 5-character label fill the row exactly. The screen's deferred wrap keeps the
  // line break from leaving an empty row before the second bar.
  EXPECT_EQ(row(2), repeat(75, '\xDC') + " 100%");
  EXPECT_EQ(row(3), repeat(65, '\xDF') + "  87%" + repeat(10, ' '));
  // The heading in the colours that were set; bars light blue and light
  // red, labels light grey, all on the background that was set.
  EXPECT_EQ(d.cell(1, 1).attribute, 0x1E);
  // The attribute is background 1 in the high digit and the colour in the low one: 9 for the
  // reference bar, 12 (0xC) for this machine's, 7 for labels. Columns 75 and 76 straddle the
  // change from bar to label.
  EXPECT_EQ(d.cell(2, 1).attribute, 0x19);
  EXPECT_EQ(d.cell(2, 75).attribute, 0x19);
  EXPECT_EQ(d.cell(2, 76).attribute, 0x17);
  EXPECT_EQ(d.cell(3, 65).attribute, 0x1C);
  EXPECT_EQ(d.cell(3, 66).attribute, 0x17);
  EXPECT_EQ(d.cursorRow(), 4);
  EXPECT_EQ(d.cursorColumn(), 1);
}

TEST(ReportFileName, BaseBeforeTheFirstDotCutToEight) {
  // The eight characters are counted over the whole string, drive and directories included:
  // C:\GALO\R has nine, so the R is cut, while TMP/OUT has seven and stays whole.
  const std::pair<const char*, const char*> cases[] = {
      {"GALOTEST", "GALOTEST.TXT"},
      {"RESULTS.DAT", "RESULTS.TXT"},
      {"VERYLONGNAME", "VERYLONG.TXT"},
      {"X.Y.Z", "X.TXT"},
      {"ABC.TXT", "ABC.TXT"},
      {"GALOTEST.TXT", "GALOTEST.TXT"},
      {"C:\\GALO\\R", "C:\\GALO\\.TXT"},
      {"TMP/OUT", "TMP/OUT.TXT"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(reportFileName(name), expected) << name;
    // writeReport stores the finished name back in reportName and the next report starts from it,
    // so a second pass must change nothing.
    EXPECT_EQ(reportFileName(reportFileName(name)), expected) << "stable for " << name;
  }
}

TEST(WriteReport, FileReportsRewriteTheNameAndRecreateTheFile) {
  World w;
  w.state.reportName = "VERYLONGNAME";
  w.state.ResultTable[20] = 23;
  writeReport(w.session, ReportKind::CpuToFile);
  EXPECT_EQ(w.state.reportName, "VERYLONG.TXT");
  ASSERT_EQ(w.files.files.count("VERYLONG.TXT"), 1U);
  // A copy, because the next report replaces the file's contents.
  const std::string cpuReport = w.files.files["VERYLONG.TXT"];
  writeReport(w.session, ReportKind::FullToFile);
  EXPECT_EQ(w.state.reportName, "VERYLONG.TXT");
  EXPECT_EQ(w.files.files.size(), 1U);
  EXPECT_NE(w.files.files["VERYLONG.TXT"], cpuReport) << "the later report replaces the earlier";
  // rfind from position 0 can match only at the very start, so this tests how the report begins.
  EXPECT_EQ(w.files.files["VERYLONG.TXT"].rfind("\x0F\r\nGALO v1.3.0 - Results report\r\n", 0), 0U);
}

TEST(WriteReport, CpuVerdictPicksTheFirstMachineAtLeastAsFast) {
  struct Case {
    double result;
    std::vector<std::string> verdicts;
  };
  // The verdict starts at the first machine whose figure is not below the result and adds the next
  // one for comparison. 80 equals the Pentium100 and shows 100%; 81 passes it, leaving only the
  // last machine. A result beyond them all, such as 300, is still measured against that last one.
  const Case cases[] = {
      {4, {"100% of 386SX33,ISA-OAK", "66% of 386DX40,ISA-PHOENIX"}},
      {0, {"0% of 386SX33,ISA-OAK", "0% of 386DX40,ISA-PHOENIX"}},
      {18, {"81% of 486DX50,ISA-OAK", "60% of 486DXII66,VBL-S3"}},
      {80, {"100% of Pentium100,PCI-CIRRUS", "58% of Pentium166,PCI-VIRGES3"}},
      {81, {"59% of Pentium166,PCI-VIRGES3"}},
      {300, {"220% of Pentium166,PCI-VIRGES3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    World w;
    w.state.ResultTable[20] = c.result;
    writeReport(w.session, ReportKind::CpuToPrinter);
    ASSERT_EQ(w.printer.jobs.size(), 1U);
    std::vector<std::string> lines = jobLines(w.printer.jobs[0]);
    // Five lines come before the verdicts, the fifth being the result itself, with the trailing
    // blank of a printed number.
    ASSERT_EQ(lines.size(), 5 + c.verdicts.size());
    EXPECT_EQ(lines[4],
              "This machine obtains: " + std::to_string(static_cast<int>(c.result)) + " ");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), c.verdicts);
  }
}

TEST(WriteReport, DetailSectionListsEachModesOwnResults) {
  World w;
  w.state.scoringMode = ScoringMode::Detailed;
  // Each slot holds its own number, so a line taken from the wrong slot shows at once.
  for (size_t slot = 1; slot <= 20; ++slot) w.state.ResultTable[slot] = static_cast<double>(slot);
  w.state.ResultTable[1] = 512;
  w.state.ReferenceTable[3][1] = 445;
  writeReport(w.session, ReportKind::FullToPrinter);
  const std::vector<std::string> lines = jobLines(w.printer.jobs.at(0));
  const std::size_t heading = static_cast<std::size_t>(
      std::find(lines.begin(), lines.end(), "Number of operations per second") - lines.begin());
  // A missing heading makes the index equal to lines.size(), so this stops the test before any
  // line is read out of range.
  ASSERT_LT(heading + 24, lines.size());
  EXPECT_EQ(lines[heading + 1], "This machine / 486DX33,ISA-TRIDENT");
  EXPECT_EQ(lines[heading + 2], "Test mode: 320x200x256");
  EXPECT_EQ(lines[heading + 3], " 512 - 445 ");
  // Slot s stands at heading + 2 + s in the first mode, so slot 10 is at 12. The second mode's
  // title shifts the rest by one: slot 11 is at 14 and slot 20 at 23.
  EXPECT_EQ(lines[heading + 12], " 10 - 15 ");
  EXPECT_EQ(lines[heading + 13], "Test mode: 640x480x16");
  EXPECT_EQ(lines[heading + 14], " 11 - 237 ");
  EXPECT_EQ(lines[heading + 23], " 20 - 15 ");
  EXPECT_EQ(lines[heading + 24], "");
  // The detail section closes the report, with one empty line as its end.
  EXPECT_EQ(heading + 25, lines.size());
}

TEST(WriteReport, NamesTheCurrentReferenceMachineAndTestNamesAsTheyStand) {
  World w;
  w.state.referenceMachine = 8;
  // Only this name is replaced. The report must print it in capitals as stored, while "Draw
  // circles" keeps its default spelling.
  w.state.TestNames[2] = "DRAW LINES";
  writeReport(w.session, ReportKind::FullToPrinter);
  const std::string& job = w.printer.jobs.at(0);
  // The line break in the searched text makes sure that nothing follows the machine's name.
  EXPECT_NE(job.find("Maquina to compare: Pentium166,PCI-VIRGES3\n"), std::string::npos);
  EXPECT_NE(job.find("Test: DRAW LINES\n"), std::string::npos);
  EXPECT_NE(job.find("Test: Draw circles\n"), std::string::npos);
}

}  // namespace
}  // namespace galo

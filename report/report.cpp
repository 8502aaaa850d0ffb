/*
 * Writes the session's results as lines of text. writeReport turns the kind into a destination,
 * opens the file if there is one, has writeFullReport or writeCpuReport write the body, and last
 * closes the file or submits the print job. Text lines pass through writeLine, which picks among
 * the three outputs; bars for the screen go to drawTextBar instead, because they carry a colour.
 * Scores and reference values are only read here.
 */
#include "report/report.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/battery.h"
#include "engine/text_bar.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "platform/pc_colour.h"
#include "report/report_file_name.h"

namespace galo {
namespace {

constexpr char kRuleCharacter = '\xC4';             // 196, a light horizontal line
constexpr char kReferencePrintCharacter = '\xB2';   // 178, dark shade
constexpr char kThisPrintCharacter = '\xDB';        // 219, full block
// The reference bar is drawn first, so its lower halves meet the upper halves of the bar on the
// row below and the two read as one pair.
constexpr char kReferenceScreenCharacter = '\xDC';  // 220, lower half block
constexpr char kThisScreenCharacter = '\xDF';       // 223, upper half block
// Condensed print on printers that follow the common dot-matrix codes.
constexpr std::string_view kCondensedPrint = "\x0F";

constexpr int16_t kReferenceColour = PcColour::LightBlue;
constexpr int16_t kThisColour = PcColour::LightRed;

bool isFileKind(ReportKind kind) {
  return kind == ReportKind::FullToFile || kind == ReportKind::CpuToFile;
}

// A number as the report writes it into a line: its formatNumber text and
// one blank.
std::string numberText(double value) {
  return formatNumber(value) + " ";
}

// Writes whole lines to the printer or to the report file.
void writeLine(Session& session, ReportDestination destination, std::string_view text) {
  switch (destination) {
    case ReportDestination::Screen:
      session.pc.display.printText(text, true);
      break;
    case ReportDestination::Printer:
      session.pc.printerPrint(text, true);
      break;
    case ReportDestination::File:
      session.pc.filePrint(text, true);
      break;
  }
}

// One bar of a pair: coloured on the screen, a plain line elsewhere.
void barLine(Session& session, ReportDestination destination, const TextBar& bar, int16_t colour) {
  if (destination == ReportDestination::Screen) {
    drawTextBar(session.pc.display, bar, colour);
  } else {
    writeLine(session, destination, bar.blocks + bar.label);
  }
}

void writeTitle(Session& session, ReportDestination destination, std::string_view suffix) {
  const BenchmarkState& state = session.state;
  writeLine(session, destination, "GALO " + state.versionText + std::string(suffix));
  // ruleLength must not be negative: the cast to std::size_t would turn it into a huge length.
  writeLine(
      session, destination,
      std::string(static_cast<std::size_t>(session.edition.report.ruleLength), kRuleCharacter));
}

void writeFullReport(Session& session, ReportKind kind, ReportDestination destination) {
  const BenchmarkState& state = session.state;
  const ReportTexts& texts = session.edition.report;
  const bool toFile = kind == ReportKind::FullToFile;
  const std::string& machine = state.MachineNames[static_cast<std::size_t>(state.referenceMachine)];
  for (const int16_t mode : kChartedModes) {
    writeTitle(session, destination, toFile ? texts.fullFileTitleSuffix : texts.titleSuffix);
    writeLine(session, destination, texts.modeLabel + state.ModeNames[modeNameIndexOf(mode)]);
    writeLine(session, destination,
              (toFile ? texts.referenceLabelFile : texts.referenceLabelPrinter) + machine);
    writeLine(session, destination, "");
    for (int16_t t = 1; t <= kCpuSpeedTest; ++t) {
      reportBarPair(session, slotOf(mode, t), state.TestNames[static_cast<std::size_t>(t)],
                    destination);
    }
    writeLine(session, destination, toFile ? " " : "");
  }

  // In the other scoring modes the report ends with the bars; only Detailed adds the figures
  // behind them.
  if (state.scoringMode != ScoringMode::Detailed) return;
  writeLine(session, destination, texts.detailHeading);
  writeLine(session, destination, texts.detailReferenceLabel + machine);
  const SlotRow& reference = state.ReferenceTable[static_cast<std::size_t>(state.referenceMachine)];
  for (const int16_t mode : kChartedModes) {
    writeLine(session, destination, texts.detailModeLabel + state.ModeNames[modeNameIndexOf(mode)]);
    for (int16_t t = 1; t <= kCpuSpeedTest; ++t) {
      const auto slot = static_cast<std::size_t>(slotOf(mode, t));
      // The hyphen separates two figures and is no minus sign: this machine's value comes first,
      // then the reference machine's from the same slot.
      writeLine(session, destination,
                numberText(state.ResultTable[slot]) + "-" + numberText(reference[slot]));
    }
  }
  writeLine(session, destination, toFile ? texts.detailClosingFile : texts.detailClosingPrinter);
}

void writeCpuReport(Session& session, ReportKind kind, ReportDestination destination) {
  const BenchmarkState& state = session.state;
  const ReportTexts& texts = session.edition.report;
  writeTitle(session, destination, texts.titleSuffix);
  writeLine(session, destination, "");
  const double result = cpuScore(state);
  writeLine(session, destination,
            (kind == ReportKind::CpuToFile ? texts.verdictHeadFile : texts.verdictHeadPrinter) +
                numberText(result));

  // The first reference machine at least as fast as this one, or the
  // fastest when none is.
  int16_t i = 1;
  // The comparison is negated rather than written with >, so that a result that is not a number
  // runs on to the last machine instead of stopping at the first. With reference values 50, 100,
  // 200 and 400, a result of 120 stops at machine 3, since 120 <= 200.
  while (i < state.machineCount && !(result <= referenceCpuValue(state, i))) {
    ++i;
  }
  // The percentage is rounded down: 120 against 200 gives 60, and 120 against 350 gives 34, from
  // 34.29.
  auto verdictLine = [&](int16_t machine) {
    // Unlike the bars, these are plain percentages, multiplied first.
    const double percent = std::floor(result * 100.0 / referenceCpuValue(state, machine));
    writeLine(session, destination,
              formatNumberTrimmed(percent) + "%" + texts.comparisonWord +
                  state.MachineNames[static_cast<std::size_t>(machine)]);
  };
  verdictLine(i);
  // The machine after the one found gives a second line, unless the search ended at the last. The
  // sum i + 1 is an int, so i16 narrows it back.
  if (i + 1 <= state.machineCount) verdictLine(i16(i + 1));
}

}  // namespace

// The slot indexes both the result table and the reference machine's row, so both bars belong to
// the same test and mode. Only the block characters and the colouring depend on the destination.
void reportBarPair(Session& session, int16_t slot, const std::string& testName,
                   ReportDestination destination) {
  const BenchmarkState& state = session.state;
  const auto s = static_cast<std::size_t>(slot);
  const double reference =
      state.ReferenceTable[static_cast<std::size_t>(state.referenceMachine)][s];
  const bool screen = destination == ReportDestination::Screen;
  const TextBarPair bars =
      textBarPair(state.ResultTable[s], reference, state.scoringMode,
                  screen ? kReferenceScreenCharacter : kReferencePrintCharacter,
                  screen ? kThisScreenCharacter : kThisPrintCharacter);

  writeLine(session, destination, session.edition.report.barPairHeading + testName);
  barLine(session, destination, bars.reference, kReferenceColour);
  barLine(session, destination, bars.thisMachine, kThisColour);
}

void writeReport(Session& session, ReportKind kind) {
  const bool toFile = isFileKind(kind);
  const ReportDestination destination =
      toFile ? ReportDestination::File : ReportDestination::Printer;
  if (toFile) {
    // The new name is stored before the file is opened, so it stays changed even when opening
    // fails.
    session.state.reportName = reportFileName(session.state.reportName);
    session.pc.openReportFile(session.state.reportName);
  }
  // This goes out for both destinations, so a report file too begins with the control byte on a
  // line of its own.
  writeLine(session, destination, kCondensedPrint);

  if (kind == ReportKind::FullToPrinter || kind == ReportKind::FullToFile) {
    writeFullReport(session, kind, destination);
  } else {
    writeCpuReport(session, kind, destination);
  }

  // An exception from an earlier line skips this step, so a report cut short is neither closed as
  // complete nor submitted.
  if (toFile) {
    session.pc.closeReportFile();
  } else {
    session.pc.submitPrinterJob();
  }
}

}  // namespace galo

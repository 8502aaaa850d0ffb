#pragma once
// The results report: this machine's scores against the reference machines
// as plain text lines, on the printer or in the report file.
#include <cstdint>
#include <string>

#include "engine/session.h"

namespace galo {

enum class ReportKind : int16_t {
  FullToPrinter = 0,
  FullToFile = 1,
  CpuToPrinter = 2,
  CpuToFile = 3,
};

// Where reportBarPair writes: the screen draws coloured half-block bars,
// the printer and the file shaded and full blocks.
enum class ReportDestination : int16_t { Screen = 0, Printer = 1, File = 2 };

// Writes one report. A file report rewrites state.reportName into the file
// name it uses. A printer report is handed to the print system as one job
// once complete. Failures of the printer or the file come out as
// PlatformFailure, with nothing of the program's state changed but
// reportName.
void writeReport(Session& session, ReportKind kind);

// One test's pair of bars: a heading line, the reference machine at 100 %
// and this machine at its percentage of it.
void reportBarPair(Session& session, int16_t slot, const std::string& testName,
                   ReportDestination destination);

}  // namespace galo

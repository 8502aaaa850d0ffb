#pragma once
// The parts of each edition's catalogue, one file a subsystem, so that a
// subsystem's texts stand together.
#include "editions/edition.h"

namespace galo {

CommonTexts spanishCommonTexts();
ShellTexts spanishShellTexts();
EngineTexts spanishEngineTexts();
ChartTexts spanishChartTexts();
ReportTexts spanishReportTexts();
ResultsTexts spanishResultsTexts();

CommonTexts englishCommonTexts();
ShellTexts englishShellTexts();
EngineTexts englishEngineTexts();
ChartTexts englishChartTexts();
ReportTexts englishReportTexts();
ResultsTexts englishResultsTexts();

}  // namespace galo

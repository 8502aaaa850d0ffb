/*
 * Returns the English wording of the results report, with separate fields where the printer and
 * the file may need different words.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ReportTexts englishReportTexts() {
  ReportTexts t;
  t.titleSuffix = " - Result report";
  t.fullFileTitleSuffix = " - Results report";
  t.ruleLength = 27;
  t.modeLabel = "Test mode: ";
  t.referenceLabelPrinter = "Maquina to compare: ";
  t.referenceLabelFile = "Machine to compare: ";
  t.detailHeading = "Number of operations per second";
  t.detailReferenceLabel = "This machine / ";
  t.detailModeLabel = "Test mode: ";
  t.detailClosingPrinter = "";
  t.detailClosingFile = "";
  t.verdictHeadPrinter = "This machine obtains:";
  t.verdictHeadFile = "This machine:";
  // Brings its own space on both sides, so it can be set directly between two words.
  t.comparisonWord = " of ";
  t.barPairHeading = "Test: ";
  return t;
}

}  // namespace galo

/*
 * Returns the Spanish wording of the results report, filling the same fields as the English one so
 * that the report code needs no language cases.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ReportTexts spanishReportTexts() {
  ReportTexts t;
  t.titleSuffix = " - Informe de resultados";
  t.fullFileTitleSuffix = " - Informe de resultados";
  t.ruleLength = 35;
  t.modeLabel = "Modo del test: ";
  t.referenceLabelPrinter = "Maquina con la que se compara: ";
  t.referenceLabelFile = "Maquina con la que se compara: ";
  t.detailHeading = "Numero de operaciones por segundo";
  t.detailReferenceLabel = "Esta maquina / ";
  t.detailModeLabel = "Modo test: ";
  t.detailClosingPrinter = "";
  // One space for the file, unlike the printer text above, so the two closings are not
  // interchangeable.
  t.detailClosingFile = " ";
  t.verdictHeadPrinter = "Esta maquina obtiene:";
  t.verdictHeadFile = "Esta maquina obtiene:";
  t.comparisonWord = " de un ";
  t.barPairHeading = "Test: ";
  return t;
}

}  // namespace galo

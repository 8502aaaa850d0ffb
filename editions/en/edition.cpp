/*
 * Joins the English catalogues into one Edition.
 */
#include "editions/catalogues.h"

namespace galo {

const Edition& englishEdition() {
  // Built on the first call and shared by later ones; the texts must stand in the order Edition
  // takes them.
  static const Edition edition{Language::English,    englishCommonTexts(), englishShellTexts(),
                               englishEngineTexts(), englishChartTexts(),  englishReportTexts(),
                               englishResultsTexts()};
  return edition;
}

}  // namespace galo

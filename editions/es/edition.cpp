/*
 * Joins the Spanish catalogues into one Edition.
 */
#include "editions/catalogues.h"

namespace galo {

const Edition& spanishEdition() {
  // Built on the first call, then returned by reference; the order of the texts must match
  // Edition.
  static const Edition edition{Language::Spanish,    spanishCommonTexts(), spanishShellTexts(),
                               spanishEngineTexts(), spanishChartTexts(),  spanishReportTexts(),
                               spanishResultsTexts()};
  return edition;
}

}  // namespace galo

/*
 * Supplies the English wording of the detail screen and the verdict, plus two settings that are
 * not text.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

EngineTexts englishEngineTexts() {
  EngineTexts t;
  t.detailTest = "Test: ";
  t.detailGraphicMode = "Graphic mode: ";
  // A whole line and not a label: it repeats the wording above, so change both together.
  t.detailNoGraphicMode = "Graphic mode: None";
  t.detailTime = "Reiteration time:";
  t.detailSecondsUnit = "Seg.";
  t.detailElements = "Number of elements: ";
  t.detailReference = "Reference elements:";
  t.detailCountsAsSingles = false;
  t.verdictThisMachine = "This machine:";
  t.verdictSeeYou = "See you next test...";
  t.cpuOnlyVideoMode = 3;
  return t;
}

}  // namespace galo

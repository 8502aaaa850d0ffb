/*
 * Supplies the Spanish wording of the detail screen and the verdict, converted to CP437 where a
 * text may carry accents.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

EngineTexts spanishEngineTexts() {
  EngineTexts t;
  t.detailTest = "Test: ";
  t.detailGraphicMode = utf8ToCp437("Modo gafico: ");
  t.detailNoGraphicMode = utf8ToCp437("Modo gafico: Ninguno");
  t.detailTime = utf8ToCp437("Tiempo de test:");
  t.detailSecondsUnit = "Seg.";
  t.detailElements = utf8ToCp437("Elementos obtenidos: ");
  t.detailReference = utf8ToCp437("Elementos referencia:");
  // Settings can differ by edition too: this is false in English, and cpuOnlyVideoMode is 3 there.
  t.detailCountsAsSingles = true;
  t.verdictThisMachine = utf8ToCp437("Esta maquina");
  t.verdictSeeYou = utf8ToCp437("Hasta el proximo test...");
  t.cpuOnlyVideoMode = 2;
  return t;
}

}  // namespace galo

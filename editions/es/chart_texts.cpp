/*
 * Builds the Spanish wording for the benchmark chart and for the comparison picture, in the same
 * fields as the English one.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ChartTexts spanishChartTexts() {
  ChartTexts t;
  t.banner = "GALO - GALOPMETER - PRUEBA DE GRAFICOS - COPYRIGHT C 1996 GALO DEVELOPERS";
  t.keysTitle = "Teclas:";
  // 27 spaces here, as the longer Spanish key descriptions push the right-hand column further out.
  t.keyLines[0] = std::string(27, ' ') + "NM  maquina rf";
  t.keyLines[1] = "/   Aumenta la escala      V   modo video";
  t.keyLines[2] = "-   Disminuye la escala    P   Imprime";
  t.keyLines[3] = "TAB Escala maxima          Esc Salir";
  t.configurationTitle = "Configuracion";
  t.modeLabel = "modo de video:";
  t.referenceLabel = "referencia:";
  t.machinesTitle = "Maquinas:";
  t.cpuKeyHelp = "Esc: Salir , P: Imprimir";
  t.thisMachineEntry = "Tu:";
  t.thisMachineBar = "Tu";
  t.thisMachineValueOffset = 25;
  // Kept in UTF-8: code page 437 has no capital Ó, so this title could not be converted to it.
  t.compareTitle = "GALO - COMPARACIÓN DE EJECUCIONES";
  t.compareTooManyRuns =
      "--chart dibuja como mucho {} ejecuciones y se dieron {}: compare menos a la vez";
  return t;
}

}  // namespace galo

#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ShellTexts spanishShellTexts() {
  ShellTexts t;
  t.helpCommands = "Commandos:";
  t.helpLines[0] = utf8ToCp437("/H, /?, .............Este texto de ayuda");
  t.helpLines[1] = utf8ToCp437("/S:n .........Tiempo de reiteración seg.");
  t.helpLines[2] = utf8ToCp437("/T ................Modo texto (solo CPU)");
  t.helpLines[3] = utf8ToCp437("/n ............Compara con la maquina n.");
  t.helpLines[4] = utf8ToCp437("/F:<file> ....Generar fichero resultados");
  t.goodbyeThanks = "Gracias Por usar GALO ";
  t.goodbyeSeeYou = "Hasta el proximo test....";
  return t;
}

}  // namespace galo

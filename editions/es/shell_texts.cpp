/*
 * Fills one value with the Spanish help, menu, about and farewell texts and returns it. Strings
 * with accented letters go through utf8ToCp437, which makes each such letter a single byte, so
 * lengths and padding count in bytes as they do in screen columns.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ShellTexts spanishShellTexts() {
  ShellTexts t;
  t.helpCommands = "Commandos:";
  t.helpLines[0] = utf8ToCp437("/H, /?, .............Este texto de ayuda");
  // The dots pad every help line to 40 characters, here 5 + 9 + 26 once ó is one byte.
  t.helpLines[1] = utf8ToCp437("/S:n .........Tiempo de reiteración seg.");
  t.helpLines[2] = utf8ToCp437("/T ................Modo texto (solo CPU)");
  t.helpLines[3] = utf8ToCp437("/n ............Compara con la maquina n.");
  t.helpLines[4] = utf8ToCp437("/F:<file> ....Generar fichero resultados");
  t.goodbyeThanks = "Gracias Por usar GALO ";
  t.goodbyeSeeYou = "Hasta el proximo test....";

  t.menuNotice = "Un benchmark de GALO Developers";
  t.menuTitle = utf8ToCp437("       Menú principal       ");
  t.menuItems[0] = "       Test completo       ";
  t.menuItems[1] = "    Test solo de la CPU    ";
  // A blank row as wide as the converted title, 7 + 14 + 7.
  t.menuItems[2] = std::string(28, ' ');
  t.menuItems[3] = "       Acerca de GALO      ";
  t.menuItems[4] = "        Salir al DOS";

  t.aboutTitle = utf8ToCp437(" Información Acerca de GALO ");
  t.aboutProduct = "GALO - Galopmeter";
  t.aboutNotice = "Copyright (c) GALO Developers.";
  t.aboutRights = "Reservados todos los derechos";
  t.aboutCreditCode = utf8ToCp437("Código e idea..GALO Developers");
  t.aboutCreditTesting = "Pruebas.........GALO Test Team";
  t.aboutPrompt = " Pulse una tecla para continuar ";
  t.aboutPromptColumn = 23;
  return t;
}

}  // namespace galo

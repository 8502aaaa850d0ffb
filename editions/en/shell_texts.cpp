/*
 * Supplies the English wording of the classic help, the farewell, the main menu and the about box,
 * much of it padded by hand for fixed-width characters.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ShellTexts englishShellTexts() {
  ShellTexts t;
  t.helpCommands = "Commands:";
  // Dots pad each help line to 40 characters: "/T " takes 3, the dots 17 and the description 20.
  t.helpLines[0] = "/H, /?, ..................This help text";
  t.helpLines[1] = "/S:n ..............Reiteration test time";
  t.helpLines[2] = "/T .................Text mode (CPU only)";
  t.helpLines[3] = "/n .........Compare with machine n.(1-8)";
  t.helpLines[4] = "/F:<file> ..............Make report file";
  t.goodbyeThanks = "Thanks for using GALO ";
  t.goodbyeSeeYou = "See you next test....";

  t.menuNotice = "A benchmark by GALO Developers.";
  t.menuTitle = "         Main menu          ";
  t.menuItems[0] = "       Make all test";
  t.menuItems[1] = "         CPU only";
  // A blank row as wide as the menu title; it still takes index 2, so the entries after it are 3
  // and 4.
  t.menuItems[2] = std::string(28, ' ');
  t.menuItems[3] = "      Info about GALO";
  t.menuItems[4] = "        Exit to DOS";

  t.aboutTitle = " Info About GALO ";
  t.aboutProduct = "GALO - Galopmeter";
  t.aboutNotice = "Copyright (c) GALO Developers.";
  t.aboutRights = "All rights reserved.";
  // Both credits are 30 characters long, the dots making up the difference.
  t.aboutCreditCode = "Code and idea..GALO Developers";
  t.aboutCreditTesting = "Testing.........GALO Test Team";
  t.aboutPrompt = "Press any key to continue ";
  t.aboutPromptColumn = 26;
  return t;
}

}  // namespace galo

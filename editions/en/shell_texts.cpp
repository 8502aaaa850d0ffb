#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ShellTexts englishShellTexts() {
  ShellTexts t;
  t.helpCommands = "Commands:";
  t.helpLines[0] = "/H, /?, ..................This help text";
  t.helpLines[1] = "/S:n ..............Reiteration test time";
  t.helpLines[2] = "/T .................Text mode (CPU only)";
  t.helpLines[3] = "/n .........Compare with machine n.(1-8)";
  t.helpLines[4] = "/F:<file> ..............Make report file";
  t.goodbyeThanks = "Thanks for using GALO ";
  t.goodbyeSeeYou = "See you next test....";
  return t;
}

}  // namespace galo

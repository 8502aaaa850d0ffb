#include "shell/exit_texts.h"

#include <string>

#include "engine/product_header.h"
#include "platform/pc_colour.h"

namespace galo {

void showHelpAndExit(Session& session) {
  Display& d = session.pc.display;
  const ShellTexts& t = session.edition.shell;
  d.setColor(PcColour::LightGrey);
  printProductHeader(session);
  d.printText("", true);
  d.printText(t.helpCommands, true);
  for (const std::string& line : t.helpLines) d.printText(line, true);
  session.pc.exitProgram();
}

void sayGoodbyeAndExit(Session& session) {
  Display& d = session.pc.display;
  const ShellTexts& t = session.edition.shell;
  d.printText(t.goodbyeThanks, false);
  d.printText(session.state.versionText, true);
  d.printText(t.goodbyeSeeYou, true);
  d.printText("", true);
  session.pc.exitProgram();
}

}  // namespace galo

#include "shell/startup.h"

#include "shell/command_line.h"
#include "shell/main_menu.h"

namespace galo {

void runProgram(Session& session) {
  // The clock seeds the generator, so that every run draws other figures.
  session.pc.randomize(static_cast<double>(session.pc.secondsSinceMidnight()));
  initBenchmarkState(session.state);
  parseCommandLine(session, session.pc.commandTail());
  mainMenu(session);
  session.pc.exitProgram();
}

}  // namespace galo

/*
 * Runs a program on a Machine built from local devices and turns its ending into an exit status: 0
 * for a plain return, the carried status for ProgramExit, 1 for PlatformFailure.
 */
#include "platform/host.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/disk_report_files.h"
#include "platform/lp_printer.h"
#include "platform/platform_failure.h"
#include "platform/stdin_key_source.h"

namespace galo {

int runHosted(int argc, char** argv, const std::function<void(Machine&)>& program) {
  SystemClock clock;
  LpPrinter printer;
  DiskReportFiles reportFiles;
  // The machine keeps references to these three, so they are declared first and outlive it.
  Machine pc(clock, printer, reportFiles);
  pc.setArguments(std::vector<std::string>(argv + 1, argv + argc));
  NullPresenter presenter;
  pc.setPresenter(&presenter);
  StdinKeySource stdinKeys(STDIN_FILENO);
  pc.keyboard.addSource(stdinKeys);
  int status = 0;
  try {
    program(pc);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const PlatformFailure& failure) {
    pc.finishPresenter();
    std::fprintf(stderr, "galo: %s\n", failure.what());
    return 1;
  }
  pc.finishPresenter();
  return status;
}

}  // namespace galo

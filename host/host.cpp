#include "host/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_report_files.h"
#include "host/disk_result_store.h"
#include "host/host_console.h"
#include "host/host_presenter.h"
#include "host/host_system_probe.h"
#include "host/lp_printer.h"
#include "host/picture.h"
#include "host/standard_streams.h"
#include "host/system_clock.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/stdin_key_source.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_presenter.h"
#include "host/window/window_presenter_sdl.h"
#include "platform/platform_failure.h"
#include "platform/scan_code.h"

namespace galo {
namespace {

// F12 saves a picture of the screen; the program never sees the key.
const std::string kPictureKey = extendedKey(ScanCode::F12);

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int runHosted(int argc, char** argv, const std::function<void(Machine&)>& program) {
  return runHosted(argc, argv, HostSettings{}, program);
}

int runHosted(int argc, char** argv, const HostSettings& settings,
              const std::function<void(Machine&)>& program) {
  holdClosedStandardStreams();
  // First of all, so that the terminal is given back however the program
  // ends from here on.
  Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  terminal.enterRawMode();

  SystemClock clock;
  LpPrinter printer;
  DiskReportFiles reportFiles;
  Machine pc(clock, printer, reportFiles);
  pc.setArguments(std::vector<std::string>(argv + 1, argv + argc));

  HostConsole console(STDERR_FILENO);
  DiskResultStore resultStore(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  pc.setConsole(&console);
  pc.setResultStore(&resultStore);

  std::optional<TerminalPresenter> terminalPresenter;
  if (terminal.outputIsTerminal() && settings.screen == ScreenUse::Everywhere) {
    // Before any key is read: the terminal's answers must not reach the
    // keyboard, and what was typed meanwhile must.
    const TerminalAbilities abilities =
        probeTerminal(STDIN_FILENO, STDOUT_FILENO, std::getenv("GALO_PICTURE"), environ);
    terminalPresenter.emplace(
        terminal, colourDepthFromEnvironment(std::getenv("COLORTERM"), std::getenv("TERM")),
        abilities.picture, CellSize{abilities.answers.cellWidth, abilities.answers.cellHeight});
    KeyDecoder typedAhead;
    std::vector<std::string> keys;
    typedAhead.feed(abilities.answers.typed, 0, keys);
    typedAhead.finish(keys);
    for (std::string& key : keys) pc.keyboard.pushKey(std::move(key));
  }
  WindowPresenter window;
  const bool displayNamed =
      settings.screen != ScreenUse::Nowhere && WindowPresenter::displayNamed();
  HostPresenter presenter(terminalPresenter ? &*terminalPresenter : nullptr,
                          displayNamed ? &window : nullptr);
  if (settings.screen != ScreenUse::Nowhere) pc.setPresenter(&presenter);
  HostSystemProbe probe(&presenter, displayNamed ? &window : nullptr);
  pc.setSystemProbe(&probe);

  StdinKeySource stdinKeys(STDIN_FILENO);
  pc.keyboard.addSource(stdinKeys);
  WindowKeySource windowKeys(window);
  if (displayNamed) pc.keyboard.addSource(windowKeys);
  // A window closed while lp keeps the program waiting is seen at once.
  if (displayNamed) printer.setGiveUp([&window] { return window.endRequested(); });
  pc.keyboard.setPlatformKeyHandler([&](const std::string& key) {
    if (key != kPictureKey) return false;
    try {
      window.showNote("saved " + fileNameOf(saveNextPicture(pc.display, ".")));
    } catch (const PlatformFailure& failure) {
      // Only the window shows the note; anywhere else the failure is told
      // as the program ends.
      window.showNote(failure.what());
      pc.noteFailure(failure.what(), presenter.choose(pc.display) == ShownIn::Window);
    }
    return true;
  });

  int status = 0;
  std::string failureMessage;
  std::string exitNote;
  try {
    program(pc);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    exitNote = exit.note;
  } catch (const PlatformFailure& failure) {
    failureMessage = failure.what();
    status = 1;
  } catch (const std::exception& failure) {
    failureMessage = failure.what();
    status = 1;
  }
  // A report collected for the printer goes out even when the program
  // ends right after it.
  if (printer.hasPendingJob()) {
    try {
      printer.submitJob();
    } catch (const PlatformFailure& failure) {
      if (failureMessage.empty()) failureMessage = failure.what();
      status = status == 0 ? 1 : status;
    }
  }
  try {
    pc.finishPresenter();
  } catch (const PlatformFailure& failure) {
    if (failureMessage.empty()) failureMessage = failure.what();
    status = status == 0 ? 1 : status;
  }
  terminal.restore();
  console.flush();
  // After the terminal is back, so the message comes below the screen.
  if (!failureMessage.empty()) std::fprintf(stderr, "galo: %s\n", failureMessage.c_str());
  // A report, picture or print job that failed where nobody saw it: the
  // results were not kept as asked, which a script must be able to tell.
  for (const std::string& unseen : pc.unseenFailures()) {
    std::fprintf(stderr, "galo: %s\n", unseen.c_str());
    if (status == 0) status = 1;
  }
  if (!exitNote.empty()) std::fprintf(stderr, "galo: %s\n", exitNote.c_str());
  if (!presenter.warningForExit().empty()) {
    std::fprintf(stderr, "galo: %s\n", presenter.warningForExit().c_str());
  }
  return status;
}

}  // namespace galo

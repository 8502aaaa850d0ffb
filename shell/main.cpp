#include <string>
#include <vector>

#include "editions/edition.h"
#include "engine/session.h"
#include "host/host.h"
#include "shell/long_options.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  // The long options decide, before the host sets up, where the screen
  // may be shown: a batch run keeps the terminal for its progress and its
  // table, and help, history and comparisons show no screen at all.
  const galo::LongOptions options =
      galo::parseLongOptions(std::vector<std::string>(argv + 1, argv + argc));
  galo::HostSettings settings;
  settings.pictureHint = galo::linkedEdition().results.pictureHint;
  const bool batch = options.batch && options.error == galo::LongOptions::Error::None &&
                     !options.help && !options.version;
  if (options.error != galo::LongOptions::Error::None || galo::runsWithoutMenu(options)) {
    settings.screen = batch ? galo::ScreenUse::WindowOnly : galo::ScreenUse::Nowhere;
  }
  // A batch keeps the batteries it finished when it is told to stop.
  settings.signalsStopTheRun = batch;
  settings.lostOutput = galo::linkedEdition().results.lostOutput;
  settings.files = galo::linkedEdition().results.files;
  return galo::runHosted(argc, argv, settings, [](galo::Machine& pc) {
    galo::BenchmarkState state;
    galo::Session session{pc, state, galo::linkedEdition()};
    galo::runProgram(session);
  });
}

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
  if (options.error != galo::LongOptions::Error::None || galo::runsWithoutMenu(options)) {
    settings.screen = options.batch && options.error == galo::LongOptions::Error::None &&
                              !options.help && !options.version
                          ? galo::ScreenUse::WindowOnly
                          : galo::ScreenUse::Nowhere;
  }
  return galo::runHosted(argc, argv, settings, [](galo::Machine& pc) {
    galo::BenchmarkState state;
    galo::Session session{pc, state, galo::linkedEdition()};
    galo::runProgram(session);
  });
}

#pragma once
// The real machine around the emulated PC: the system clock, the printer,
// the report folder, the presenters and the terminal. Runs the program and
// gives the terminal back however the program ends.
#include <functional>
#include <string>

#include "platform/file_texts.h"
#include "platform/machine.h"

namespace galo {

// Where the emulated screen may be shown.
enum class ScreenUse : int16_t {
  Everywhere,  // the terminal and the window, as the host presenter picks
  WindowOnly,  // a batch run: the terminal is kept for progress and tables
  Nowhere,     // help, history and comparisons: no screen at all
};

struct HostSettings {
  ScreenUse screen = ScreenUse::Everywhere;
  // The line shown at the end when the terminal's name promised pixels and
  // the graphics screens were shown in symbols: how to choose by hand, in
  // the edition's language.
  std::string pictureHint;
  // A batch run: SIGINT, SIGTERM and SIGHUP stop the battery under way and
  // let the program keep what it finished before it ends by that signal.
  bool signalsStopTheRun = false;
  // The edition's words for a lost write of standard output.
  std::string lostOutput = "cannot write to standard output";
  // The edition's words for the files the program reads and writes: the
  // report, results files, pictures and the history folder.
  FileTexts files;
};

// Runs program on a Machine set up for this process, and returns the exit
// status (0 after exitProgram, non-zero after a platform failure).
int runHosted(int argc, char** argv, const std::function<void(Machine&)>& program);
int runHosted(int argc, char** argv, const HostSettings& settings,
              const std::function<void(Machine&)>& program);

}  // namespace galo

#pragma once
#include <stdexcept>
#include <string>

namespace galo {

// A platform operation that cannot do its job (no printer, a report file
// that cannot be written, a capture buffer too small). The message is the
// platform's own and is shown to the user as it stands.
class PlatformFailure : public std::runtime_error {
 public:
  explicit PlatformFailure(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by exitProgram() so that the program ends through one place, where
// the presenters finish and the terminal is restored; tests catch it to see
// that the program would have ended.
struct ProgramExit {
  explicit ProgramExit(int exitStatus = 0, std::string exitNote = {})
      : status(exitStatus), note(std::move(exitNote)) {}
  int status;
  // A one-line note for stderr, written once the terminal is given back
  // (empty for none).
  std::string note;
};

// Thrown from a clock reading when the run under way has been asked to stop
// (a batch run that got SIGTERM): the battery is left unfinished, and what
// was finished before it is kept.
struct RunInterrupted {
  int signalNumber;
};

}  // namespace galo

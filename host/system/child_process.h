#pragma once
// Runs a helper program (lp) as a child: started without a shell, fed its
// input, listened to until it ends or a deadline passes, and reaped.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace galo {

struct ChildRun {
  // The program, looked up on PATH, and its arguments; never a shell line.
  std::vector<std::string> arguments;
  // Written to the child's stdin, which is then closed.
  std::string input;
  // The child is stopped (SIGKILL) when it has not ended by then.
  double timeLimitSeconds = 30;
  // How much of what the child writes on stdout and on stderr is kept; the
  // rest is read and dropped, so that a child that talks without end can
  // neither stall nor fill the program's memory.
  std::size_t captureLimit = 4096;
  // Asked about twenty times a second while the child runs; true stops it
  // at once (the user has left the program, say). May be empty.
  std::function<bool()> giveUp;
};

struct ChildOutcome {
  int status = 0;  // as waitpid gives it
  std::string output;
  std::string errors;
  bool timedOut = false;
  bool gaveUp = false;
};

// Throws PlatformFailure, named after the program, when it cannot be
// started ("lp: command not found") or cannot be waited for.
ChildOutcome runChild(const ChildRun& run);

}  // namespace galo

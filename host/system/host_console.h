#pragma once
#include <string>
#include <string_view>

#include "platform/console.h"

namespace galo {

// Standard output and error of this process. What the program writes is
// kept until the terminal has been given back (flush), so that it comes
// below the screen and with the terminal's own line ends; the progress line
// goes to a terminal on standard error at once. Every write is checked: a
// table or a file that never reached its reader is no success.
class HostConsole final : public Console {
 public:
  // lostOutput: the edition's words for a lost write of standard output
  // ("cannot write to standard output"); the system's reason follows.
  HostConsole(int errorFd, std::string lostOutput);
  void writeOutput(std::string_view text) override { output_.append(text); }
  void writeError(std::string_view text) override { error_.append(text); }
  void showProgress(std::string_view line) override;
  // Clears any progress line and writes what was kept. A lost write of
  // standard output is told on standard error ("galo: cannot write to
  // standard output: ..."), except to a reader that quit (EPIPE): that
  // reader wants nothing more, and the status alone says it.
  void flush();
  // Whether anything written was lost, on either stream.
  bool lostWrites() const { return outputError_ != 0 || errorError_ != 0; }

 private:
  int errorFd_;
  std::string lostOutput_;
  bool errorIsTerminal_;
  bool progressShown_ = false;
  int outputError_ = 0;  // errno of the first lost write, 0 for none
  int errorError_ = 0;
  std::string output_;
  std::string error_;
};

}  // namespace galo

#pragma once
#include <string>
#include <string_view>

#include "platform/console.h"

namespace galo {

// Standard output and error of this process. What the program writes is
// kept until the terminal has been given back (flush), so that it comes
// below the screen and with the terminal's own line ends; the progress line
// goes to a terminal on standard error at once.
class HostConsole final : public Console {
 public:
  explicit HostConsole(int errorFd);
  void writeOutput(std::string_view text) override { output_.append(text); }
  void writeError(std::string_view text) override { error_.append(text); }
  void showProgress(std::string_view line) override;
  // Clears any progress line and writes what was kept.
  void flush();

 private:
  int errorFd_;
  bool errorIsTerminal_;
  bool progressShown_ = false;
  std::string output_;
  std::string error_;
};

}  // namespace galo

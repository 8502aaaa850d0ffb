#pragma once
// The program's standard output and standard error, for the command-line
// features (batch tables, help, comparisons). The emulated screen stays the
// display's; these are the streams around it.
#include <string_view>

namespace galo {

class Console {
 public:
  virtual ~Console() = default;
  // UTF-8 text for standard output. It appears once the terminal has been
  // given back, below whatever the program left on the screen.
  virtual void writeOutput(std::string_view text) = 0;
  // UTF-8 text for standard error, also written once the terminal is back.
  virtual void writeError(std::string_view text) = 0;
  // Replaces the progress line on standard error at once, when standard
  // error is a terminal; does nothing otherwise. An empty line clears it.
  virtual void showProgress(std::string_view line) = 0;
};

}  // namespace galo

#pragma once
// The printer: the system's default print destination.
#include <string_view>

namespace galo {

class Printer {
 public:
  virtual ~Printer() = default;
  // Adds text (code page 437) to the report being printed.
  virtual void print(std::string_view text, bool lineBreak) = 0;
  // Hands the collected report to the print system as one job. Throws
  // PlatformFailure with the print system's own message when it fails; the
  // collected text is then dropped.
  virtual void submitJob() = 0;
};

}  // namespace galo

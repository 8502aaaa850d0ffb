#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace galo {

// A printer that keeps what it is given, for tests and fuzzing.
class RecordingPrinter final : public Printer {
 public:
  void print(std::string_view text, bool lineBreak) override;
  void submitJob() override;
  std::string pending;            // the job being collected
  std::vector<std::string> jobs;  // submitted jobs, CP437 with "\n" line ends
};

}  // namespace galo

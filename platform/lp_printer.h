#pragma once
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace galo {

// The system's default print destination through CUPS' lp, started without
// a shell; the report's text goes to its stdin as UTF-8.
class LpPrinter final : public Printer {
 public:
  void print(std::string_view text, bool lineBreak) override;
  void submitJob() override;
  // Whether a report is collected but not yet handed to lp.
  bool hasPendingJob() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

}  // namespace galo

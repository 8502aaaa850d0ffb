#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace galo {

// The system's default print destination through CUPS' lp, started without
// a shell; the report's text goes to its stdin as UTF-8, typed as plain
// text and titled with the report's first line.
class LpPrinter final : public Printer {
 public:
  // lp normally hands a job to the print system in a moment; one that has
  // not finished after this long is stopped, so that the program never
  // hangs on a print system that does not answer.
  explicit LpPrinter(double timeLimitSeconds = 30) : timeLimitSeconds_(timeLimitSeconds) {}
  void print(std::string_view text, bool lineBreak) override;
  void submitJob() override;
  // Asked about twenty times a second while lp runs: when it answers yes
  // (the user closed the window), lp is stopped and the job cancelled, so
  // that a print system that does not answer never hides the user's wish
  // to end.
  void setGiveUp(std::function<bool()> giveUp) { giveUp_ = std::move(giveUp); }
  // Whether a report is collected but not yet handed to lp.
  bool hasPendingJob() const { return !pending_.empty(); }

 private:
  double timeLimitSeconds_;
  std::string pending_;
  std::function<bool()> giveUp_;
};

// The job's title: the first line of the report that holds text, without
// its control codes ("GALO v1.3.0 - Result report"); "GALO" for none.
std::string printJobTitle(std::string_view text);

}  // namespace galo

/*
 * Text gathers in pending until submitJob files it under jobs; an empty job leaves no entry.
 */
#include "support/recording_printer.h"

namespace galo {

void RecordingPrinter::print(std::string_view text, bool lineBreak) {
  pending.append(text);
  if (lineBreak) pending.push_back('\n');
}

void RecordingPrinter::submitJob() {
  if (pending.empty()) return;
  jobs.push_back(pending);
  pending.clear();
}

}  // namespace galo

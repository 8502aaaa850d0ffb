// Placeholder until the printer lands.
#include "platform/lp_printer.h"

namespace galo {

void LpPrinter::print(std::string_view text, bool lineBreak) {
  pending_.append(text);
  if (lineBreak) pending_.push_back('\n');
}

void LpPrinter::submitJob() { pending_.clear(); }

}  // namespace galo

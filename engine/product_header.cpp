/*
 * Prints the header from the cursor position in whatever colour the caller has set.
 */
#include "engine/product_header.h"

#include <string>

namespace galo {

void printProductHeader(Session& session) {
  Display& d = session.pc.display;
  // Code 179 is a vertical line in CP437.
  const std::string bar(1, static_cast<char>(179));
  d.printText("", true);
  d.printText(bar + " GALO " + session.state.versionText + " ", true);
  d.printText(bar + " Galopmeter", true);
  d.printText(session.edition.common.copyrightLine, true);
}

}  // namespace galo

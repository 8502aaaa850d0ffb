#pragma once
// The four lines that open the help text and the text-mode verdict: an empty
// line, the product name with its version, "Galopmeter" and the copyright.
#include "engine/session.h"

namespace galo {

void printProductHeader(Session& session);

}  // namespace galo

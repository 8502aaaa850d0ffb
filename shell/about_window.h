#pragma once
#include "engine/session.h"

namespace galo {

// The about window over the menu backdrop: the product's name, the maker's
// notices and credits; returns after a key.
void showAbout(Session& session);

}  // namespace galo

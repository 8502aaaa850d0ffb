#pragma once
#include "engine/session.h"

namespace galo {

// The program's home screen and main loop; ends the program through the
// goodbye text.
void mainMenu(Session& session);

}  // namespace galo

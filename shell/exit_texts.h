#pragma once
// The two texts with which the program ends on its own: the help text of
// /H and /?, and the goodbye after the main menu.
#include "engine/session.h"

namespace galo {

[[noreturn]] void showHelpAndExit(Session& session);
[[noreturn]] void sayGoodbyeAndExit(Session& session);

}  // namespace galo

// Placeholder until the text UI lands.
#include "shell/main_menu.h"

namespace galo {

void mainMenu(Session&) {}

}  // namespace galo

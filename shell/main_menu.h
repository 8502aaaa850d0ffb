#pragma once
#include <functional>
#include <string>

#include "engine/session.h"
#include "results/run_results.h"

namespace galo {

// The program's home screen and main loop; ends the program through the
// goodbye text.
void mainMenu(Session& session);

// Called once a battery has been measured from the menu (the full test, or
// the CPU-only item's CPU test), before its chart opens, with the UTC time
// at which it started.
using AfterBattery = std::function<void(BatteryKind, const std::string& started)>;
// The main menu, handing every new measurement to afterBattery.
void mainMenu(Session& session, const AfterBattery& afterBattery);

}  // namespace galo

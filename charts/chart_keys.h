#pragma once
#include <cstdint>

#include "platform/machine.h"

namespace galo {

// Waits for a key the way both charts read them: the key upper-cased, the
// keys typed ahead of it (auto-repeat included) dropped, and the code of
// its first character returned; an extended key gives 0.
uint8_t readChartKey(Machine& pc);

}  // namespace galo

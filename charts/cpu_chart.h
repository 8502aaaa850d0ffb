#pragma once
#include "engine/session.h"

namespace galo {

// Menu item 2: the CPU-only run and the CPU comparison chart; returns on
// Esc, leaving the chart on screen.
void showCpuChart(Session& session);

}  // namespace galo

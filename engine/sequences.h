#pragma once
#include "engine/session.h"

namespace galo {

// Shows the test comparison chart. The chart lives above the engine, so the
// menu hands it in.
using ChartScreen = void (*)(Session&);

// Menu item 1: the whole battery once per run (tests 1-9 in both modes and
// the CPU test), the automatic choice of the reference machine, then the
// test chart.
void runFullTest(Session& session, ChartScreen showTestChart);
// The first steps of menu item 2: the CPU test alone, once per run.
void runCpuOnly(Session& session);

}  // namespace galo

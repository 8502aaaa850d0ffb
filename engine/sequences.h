#pragma once
#include <functional>

#include "engine/session.h"

namespace galo {

// Shows the test comparison chart. The chart lives above the engine, so the
// menu hands it in.
using ChartScreen = std::function<void(Session&)>;

// Called before each timed run of a battery with its video mode and test
// number, outside every timed loop (a batch run's progress line).
using BeforeTest = std::function<void(int16_t videoMode, int16_t testNumber)>;

// Menu item 1: the whole battery once per run (tests 1-9 in both modes and
// the CPU test), the automatic choice of the reference machine, then the
// test chart.
void runFullTest(Session& session, ChartScreen showTestChart);
// The measuring part of the full test: tests 1-9 in both modes, the CPU
// test unless runState already holds it, the copy into slot 10, the
// automatic choice of the reference machine, and runState 2.
void measureFullBattery(Session& session, const BeforeTest& beforeTest = {});
// The first steps of menu item 2: the CPU test alone, once per run.
void runCpuOnly(Session& session, const BeforeTest& beforeTest = {});

}  // namespace galo

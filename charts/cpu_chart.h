#pragma once
#include <cstdint>
#include <string>

#include "engine/session.h"

namespace galo {

// Menu item 2: the CPU-only run and the CPU comparison chart; returns on
// Esc, leaving the chart on screen.
void showCpuChart(Session& session);

// One vertical bar standing on the axis at y = 400, left edge at x, with a
// dashed guide to the vertical axis at axisX and the label under it. A bar
// of value scale is 371 pixels high.
void drawCpuBar(Session& session, int16_t x, int16_t axisX, std::string label, double scale,
                double value, bool isThisMachine);

// Machine m's entry in the list under the chart: its short name, leader
// dots ("+", which the font draws as a dot) and its CPU value, 15
// characters in all.
std::string machineListEntry(const BenchmarkState& state, int16_t m);

}  // namespace galo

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

}  // namespace galo

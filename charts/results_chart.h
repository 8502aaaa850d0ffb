#pragma once
#include <cstdint>
#include <string>

#include "engine/session.h"

namespace galo {

// The test comparison chart; returns on Esc, leaving the chart on screen.
void showTestChart(Session& session);

// One test's pair of bars in its field at y = top: the reference machine at
// 100 % above this machine at its percentage, scaled by state.chartScale.
// Until labelsDrawn the test's name is drawn too, and the font leaves it in
// capitals in label.
void drawBarPair(Session& session, int16_t top, std::string& label, int16_t test, double thisResult,
                 bool labelsDrawn);

// The percentage drawn at full length: 100, or the largest percentage of the
// mode on show rounded down when that is larger.
double computeChartScale(const BenchmarkState& state);

}  // namespace galo

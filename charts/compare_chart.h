#pragma once
// The comparison of two or more runs as a bar chart on the 640 x 480
// screen, with the program's own panels and stroke font: one row per test
// and mode, one bar per run, each row scaled to its fastest run, and each
// later run labelled with its rate as a percentage of the first run's.
#include <string>
#include <vector>

#include "engine/session.h"
#include "report/run_comparison.h"

namespace galo {

// Draws the chart on the session's display (which it leaves in the
// 640 x 480 mode). labels name the runs in the legend.
void drawCompareChart(Session& session, const std::vector<ComparedTest>& compared,
                      const std::vector<std::string>& labels);

}  // namespace galo

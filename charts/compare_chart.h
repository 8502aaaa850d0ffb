#pragma once
// The comparison of two or more runs as a bar chart on the 640 x 480
// screen, with the program's own panels and stroke font: one row per test
// and mode, one bar per run with its spread (lowest to highest rate) as a
// whisker, each row scaled to its fastest run, and every run labelled with
// its rate as a percentage of the first run's. Rows hold their bars in as
// many columns as their height needs, so that every bar and label stays
// inside its row at any number of runs the chart takes.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/session.h"
#include "results/run_comparison.h"

namespace galo {

// The most runs one chart tells apart: each has a colour of its own and a
// line in the legend.
inline constexpr std::size_t kMostChartedRuns = 12;

// Draws the chart on the session's display (which it leaves in the
// 640 x 480 mode). labels name the runs in the legend, as the user gave
// them. Runs past kMostChartedRuns are not drawn: the caller refuses them.
void drawCompareChart(Session& session, const std::vector<ComparedTest>& compared,
                      const std::vector<std::string>& labels);

}  // namespace galo

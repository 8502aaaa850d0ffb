#pragma once
// The rule by which a result is shown against a reference machine, on the
// text verdict, the test chart, the report and in the result files.
#include "engine/benchmark_state.h"

namespace galo {

// This machine's result as a percentage of the reference value, snapped:
// in normal scoring a percentage within 10 of 100, other than 100 itself,
// reads as 100. The bars are drawn to this length.
double snappedPercent(double result, double reference, ScoringMode mode);

// The whole percentage a bar is labelled with and a result file keeps:
// snappedPercent rounded down, 0 without a reference value.
double wholeSnappedPercent(double result, double reference, ScoringMode mode);

}  // namespace galo

#pragma once
// The one rule by which a result is shown against a reference machine.
#include "engine/benchmark_state.h"

namespace galo {

// This machine's result as a percentage of the reference value, as the
// text verdict, the test chart and the report show it: in normal scoring a
// percentage within 10 of 100, other than 100 itself, reads as 100.
double percentAsShown(double result, double reference, ScoringMode mode);

}  // namespace galo

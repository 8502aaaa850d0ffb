#pragma once
// One element of the CPU speed test: 200 steps of four floating-point
// expressions, each evaluating sin, cos, atan, sqrt and log once, so that an
// element calls each of the five functions 800 times.

namespace galo {

void cpuElement();

}  // namespace galo

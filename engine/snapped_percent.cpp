/*
 * Gives the percentage in two forms, fractional and whole, the second built on the first.
 */
#include "engine/snapped_percent.h"

#include <cmath>

namespace galo {

double snappedPercent(double result, double reference, ScoringMode mode) {
  const double percent = result / reference * 100;
  const double distance = std::abs(percent - 100);
  if (mode == ScoringMode::Normal && distance > 0 && distance < 10) return 100;
  return percent;
}

double wholeSnappedPercent(double result, double reference, ScoringMode mode) {
  if (reference <= 0) return 0;
  // Snapping comes before rounding down: 99.5 gives 100 in normal scoring, 99 otherwise.
  return std::floor(snappedPercent(result, reference, mode));
}

}  // namespace galo

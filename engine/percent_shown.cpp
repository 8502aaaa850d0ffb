/*
 * Computes a percentage, pulling near-equal scores to 100 in normal scoring.
 */
#include "engine/percent_shown.h"

#include <cmath>

namespace galo {

double percentAsShown(double result, double reference, ScoringMode mode) {
  const double percent = result / reference * 100;
  const double distance = std::abs(percent - 100);
  // The limits are exclusive: 95 becomes 100, 90 stays.
  if (mode == ScoringMode::Normal && distance > 0 && distance < 10) return 100;
  return percent;
}

}  // namespace galo

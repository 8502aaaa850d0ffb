/*
 * Judges a timed loop by comparing process readings taken before and after it.
 */
#include "engine/disturbance.h"

namespace galo {

bool wasDisturbed(const ProgramTimes& before, const ProgramTimes& after, int64_t wallNanoseconds) {
  if (after.continues != before.continues) return true;
  if (wallNanoseconds <= 0) return false;
  const auto cpu = static_cast<double>(after.cpuNanoseconds - before.cpuNanoseconds);
  // Over 6 elapsed seconds, 0.5 processor seconds counts as disturbed, 3 does not.
  return cpu < kLeastProcessorShare * static_cast<double>(wallNanoseconds);
}

}  // namespace galo

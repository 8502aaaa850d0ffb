#include "platform/refresh_pacing.h"

#include <algorithm>

namespace galo {

// A steady time that runs backwards (a clock replaced under the machine)
// counts as due, so that the screen is never frozen until the old time
// comes round again.
bool RefreshPacing::lookDue(int64_t now, bool modeChanged) {
  const int64_t sinceLook = now - lastLook_;
  if (!modeChanged && sinceLook >= 0 && sinceLook < kShortestIntervalNanoseconds) return false;
  lastLook_ = now;
  return true;
}

bool RefreshPacing::showDue(int64_t now, bool modeChanged, int64_t floorNanoseconds) const {
  if (modeChanged) return true;
  const int64_t sinceRefresh = now - lastRefresh_;
  return sinceRefresh < 0 || sinceRefresh >= std::max(intervalNanoseconds_, floorNanoseconds);
}

void RefreshPacing::refreshed(int64_t now, int64_t costNanoseconds, bool modeChanged) {
  lastRefresh_ = now;
  if (modeChanged) return;
  intervalNanoseconds_ = std::clamp(std::max<int64_t>(costNanoseconds, 0) * kCostShare,
                                    kShortestIntervalNanoseconds, kLongestIntervalNanoseconds);
}

}  // namespace galo

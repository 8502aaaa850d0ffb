// The refresh policy on its own: given the times, what the machine does.
#include "platform/refresh_pacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace galo {
namespace {

constexpr int64_t kMs = 1'000'000;

// One call of the machine's refresh path: at a steady time, with or without
// a mode change and a changed display, and what a refresh would cost.
struct Step {
  int64_t now;
  bool modeChanged;
  bool changed;
  int64_t cost;
  char expected;      // '-' not looked at, 'p' looked at but not shown, 'R' shown
  int64_t floor = 0;  // the presenter's shortest interval while busy
};

// Runs the steps as the machine does and returns what happened at each.
std::string run(const std::vector<Step>& steps) {
  RefreshPacing pacing;
  std::string happened;
  for (const Step& s : steps) {
    if (!pacing.lookDue(s.now, s.modeChanged)) {
      happened += '-';
    } else if (!(s.changed || s.modeChanged) || !pacing.showDue(s.now, s.modeChanged, s.floor)) {
      happened += 'p';
    } else {
      pacing.refreshed(s.now, s.cost, s.modeChanged);
      happened += 'R';
    }
  }
  return happened;
}

TEST(RefreshPacing, DecidesFromTheTimesItIsGiven) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"looks once per sixtieth of a second",
       {{17 * kMs, false, true, 0, 'R'},
        {20 * kMs, false, true, 0, '-'},
        {33 * kMs, false, true, 0, '-'},
        {34 * kMs, false, true, 0, 'R'}}},
      {"an unchanged display is only polled",
       {{17 * kMs, false, false, 0, 'p'}, {40 * kMs, false, false, 0, 'p'}}},
      {"a new mode is shown at once, however recent the last look",
       {{17 * kMs, false, true, 0, 'R'}, {18 * kMs, true, true, 0, 'R'}}},
      {"a 3 ms refresh spaces the next ones 60 ms apart",
       {{17 * kMs, false, true, 3 * kMs, 'R'},
        {40 * kMs, false, true, 0, 'p'},
        {60 * kMs, false, true, 0, 'p'},
        {77 * kMs, false, true, 0, 'R'},
        {94 * kMs, false, true, 0, 'R'}}},
      {"the first refresh of a mode sets no pace",
       {{17 * kMs, true, true, 40 * kMs, 'R'}, {34 * kMs, false, true, 0, 'R'}}},
      {"however slow, four times a second",
       {{17 * kMs, false, true, 900 * kMs, 'R'},
        {250 * kMs, false, true, 0, 'p'},
        {267 * kMs, false, true, 0, 'R'}}},
      {"a presenter's busy interval holds refreshes back while it is asked for",
       {{17 * kMs, false, true, 0, 'R'},
        {34 * kMs, false, true, 0, 'p', 100 * kMs},
        {51 * kMs, false, true, 0, 'p', 100 * kMs},
        {117 * kMs, false, true, 0, 'R', 100 * kMs},
        {134 * kMs, false, true, 0, 'R'}}},
      {"a clock that went back is no reason to stop showing",
       {{500 * kMs, false, true, 0, 'R'},
        {100 * kMs, false, true, 0, 'R'},
        {117 * kMs, false, true, 0, 'R'}}},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (const Step& s : c.steps) expected += s.expected;
    EXPECT_EQ(run(c.steps), expected) << c.what;
  }
}

TEST(RefreshPacing, TheIntervalIsTwentyTimesTheCostWithinItsBounds) {
  const std::pair<int64_t, int64_t> cases[] = {
      {0, RefreshPacing::kShortestIntervalNanoseconds},
      {-5 * kMs, RefreshPacing::kShortestIntervalNanoseconds},
      {2 * kMs, 40 * kMs},
      {12'500'000, 250 * kMs},
      {1000 * kMs, 250 * kMs},
  };
  for (const auto& [cost, interval] : cases) {
    RefreshPacing pacing;
    pacing.refreshed(0, cost, false);
    EXPECT_EQ(pacing.intervalNanoseconds(), interval) << "cost " << cost;
  }
}

}  // namespace
}  // namespace galo

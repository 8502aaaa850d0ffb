#include "results/ratio_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace galo {

namespace {

// splitmix64: small, fast and the same on every compiler and library,
// which the standard distributions are not.
class Draws {
 public:
  explicit Draws(uint64_t seed) : state_(seed) {}

  // An index in [0, count) without the bias of a plain modulo.
  std::size_t index(std::size_t count) {
    const uint64_t bound = count;
    const uint64_t threshold = (0 - bound) % bound;
    for (;;) {
      const uint64_t r = next();
      if (r >= threshold) return static_cast<std::size_t>(r % bound);
    }
  }

 private:
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  uint64_t state_;
};

bool usable(const std::vector<double>& values) {
  if (values.empty()) return false;
  return std::all_of(values.begin(), values.end(),
                     [](double v) { return std::isfinite(v) && v >= 0; });
}

// The median of a resample of sorted values. Since the values are sorted,
// the resample's k-th smallest is the value at its k-th smallest drawn
// index, so counting how often each index is drawn finds the middle
// without sorting the resample; counts is scratch, kept by the caller.
double resampledMedian(const std::vector<double>& sorted, Draws& draws,
                       std::vector<std::size_t>& counts) {
  const std::size_t n = sorted.size();
  counts.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) ++counts[draws.index(n)];
  // The middle ranks, counted from 0: the same one for an odd count.
  const std::size_t lowerRank = (n - 1) / 2;
  const std::size_t upperRank = n / 2;
  double lower = 0;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t before = seen;
    seen += counts[i];
    if (before <= lowerRank && lowerRank < seen) lower = sorted[i];
    if (upperRank < seen) return (lower + sorted[i]) / 2;
  }
  return lower;  // not reached: the counts add up to n
}

}  // namespace

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

RatioInterval ratioOfMediansInterval(const std::vector<double>& base,
                                     const std::vector<double>& other,
                                     const BootstrapSettings& settings) {
  RatioInterval result;
  if (!usable(base) || !usable(other)) return result;
  std::vector<double> b = base;
  std::vector<double> o = other;
  std::sort(b.begin(), b.end());
  std::sort(o.begin(), o.end());
  const double baseMedian = medianOf(b);
  if (baseMedian <= 0) return result;
  result.defined = true;
  result.ratio = medianOf(o) / baseMedian;
  result.low = result.ratio;
  result.high = result.ratio;
  const bool varies = b.front() != b.back() || o.front() != o.back();
  if (!varies || settings.resamples < 1) return result;

  Draws draws(settings.seed);
  std::vector<double> ratios;
  ratios.reserve(static_cast<std::size_t>(settings.resamples));
  std::vector<std::size_t> counts;
  for (int i = 0; i < settings.resamples; ++i) {
    const double bm = resampledMedian(b, draws, counts);
    const double om = resampledMedian(o, draws, counts);
    // A resample of a base holding zeros can have a zero median; its ratio
    // is unbounded, which widens the interval rather than hiding the case.
    ratios.push_back(bm > 0 ? om / bm : std::numeric_limits<double>::infinity());
  }
  std::sort(ratios.begin(), ratios.end());
  // The k-th of the B ordered ratios with k = floor((B + 1) * alpha), and
  // its mirror from the top, so that the ends are chosen symmetrically.
  const auto count = static_cast<double>(ratios.size());
  const double alpha = (1 - std::clamp(settings.confidence, 0.0, 1.0)) / 2;
  auto k = static_cast<std::size_t>(std::floor((count + 1) * alpha));
  k = std::clamp<std::size_t>(k, 1, ratios.size());
  result.low = ratios[k - 1];
  result.high = ratios[ratios.size() - k];
  return result;
}

}  // namespace galo

#pragma once
// How much faster one set of repetitions is than another, with the
// uncertainty that a handful of repetitions leaves: the ratio of the two
// medians and a 95 % percentile-bootstrap interval around it (Efron and
// Tibshirani, An Introduction to the Bootstrap, 1993, chapter 13).
//
// Depends on nothing but the standard library so that the benchmarks can
// state their own ratios with the same method.
#include <cstdint>
#include <vector>

namespace galo {

struct RatioInterval {
  // False when a side is empty, holds a negative or non-finite value, or
  // the base median is not positive: then there is no ratio to state.
  bool defined = false;
  double ratio = 0;  // median(other) / median(base)
  double low = 0;    // the interval's ends; equal to ratio when neither
  double high = 0;   // side varies
};

struct BootstrapSettings {
  // Fixed, so that the same two sets of numbers always give the same
  // interval: a report read twice must not change its verdict.
  int resamples = 10000;
  double confidence = 0.95;
  uint64_t seed = 0x5DEECE66DULL;
};

// The median of some values: the middle one, or the mean of the two middle
// ones; 0 for none.
double medianOf(std::vector<double> values);

// Each resample draws, with replacement, as many values from each side as
// that side has, independently of the other side, and takes the ratio of
// the two medians; the interval's ends are the resampled ratios at the
// lower and upper (1 - confidence) / 2 percentiles. The sides are sorted
// first, so the order of the repetitions does not matter.
RatioInterval ratioOfMediansInterval(const std::vector<double>& base,
                                     const std::vector<double>& other,
                                     const BootstrapSettings& settings = {});

}  // namespace galo

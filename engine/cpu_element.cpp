#include "engine/cpu_element.h"

#include <cmath>

namespace galo {
namespace {

// The reference scores were taken with every one of these evaluations really
// done, yet nothing ever reads y. An optimiser would drop the whole element
// as work without effect, or merge the repeated sin(x), cos(x) ... of the
// four expressions into one call each. Two empty asm statements stop it
// without touching the maths: opaque() hands each function its own copy of
// x that the compiler cannot prove equal to the others, and keep() makes
// every value stored into y an input of code it cannot see through. Neither
// emits an instruction.
inline double opaque(double value) {
#if defined(__x86_64__)
  asm volatile("" : "+x"(value));
#elif defined(__aarch64__)
  asm volatile("" : "+w"(value));
#else
  volatile double copy = value;
  value = copy;
#endif
  return value;
}

inline void keep(double value) {
#if defined(__x86_64__)
  asm volatile("" : : "x"(value));
#elif defined(__aarch64__)
  asm volatile("" : : "w"(value));
#else
  volatile double sink = value;
  (void)sink;
#endif
}

// The step factor is the single-precision 0.99 widened to double, as the
// reference machines computed it.
constexpr double kStep = static_cast<double>(0.99F);

}  // namespace

void cpuElement() {
  for (double i = 1; i <= 200; i += 1) {
    const double x = i * kStep;
    double y;
    // Products, quotients, differences and sums left to right, in double.
    y = std::sin(opaque(x)) * std::cos(opaque(x)) * std::atan(opaque(x)) * std::sqrt(opaque(x)) *
        std::log(opaque(x));
    keep(y);
    y = std::sin(opaque(x)) /
        (std::cos(opaque(x)) * std::atan(opaque(x)) * std::sqrt(opaque(x)) * std::log(opaque(x)));
    keep(y);
    y = std::sin(opaque(x)) - std::cos(opaque(x)) - std::atan(opaque(x)) - std::sqrt(opaque(x)) -
        std::log(opaque(x));
    keep(y);
    y = std::sin(opaque(x)) + std::cos(opaque(x)) + std::atan(opaque(x)) + std::sqrt(opaque(x)) +
        std::log(opaque(x));
    keep(y);
  }
}

}  // namespace galo

#pragma once
// The program's pseudo-random generator: PCG32 (O'Neill), small, fast and
// well studied.
#include <cstdint>

namespace galo {

class Random {
 public:
  void randomize(double seed);
  // The next pseudo-random single in [0, 1).
  float rnd() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<uint32_t>(old >> 59U);
    const uint32_t bits = (xorshifted >> rot) | (xorshifted << ((-rot) & 31U));
    return static_cast<float>(bits >> 8U) * 0x1.0p-24F;
  }

 private:
  static constexpr uint64_t kIncrement = 1442695040888963407ULL;
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace galo

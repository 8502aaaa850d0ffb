#pragma once
// The program's pseudo-random generator: PCG32 (O'Neill), small, fast and
// well studied.
#include <cstdint>

namespace galo {

class Random {
 public:
  void randomize(double seed);
  // The next pseudo-random single in [0, 1): 24 random bits times 2^-24.
  float rnd() { return static_cast<float>(nextBits()) * 0x1.0p-24F; }
  // floor(rnd() x n) for the next draw, in whole numbers: see floorOfScaled.
  // The timed tests draw every coordinate and colour so, and without SSE 4.1
  // the floor of a double is a dozen instructions and a branch.
  int32_t floorOfNextTimes(int16_t n) { return floorOfScaled(nextBits(), n); }
  // floor(bits x 2^-24 x n) for 24 bits. The single bits x 2^-24 (24
  // significant bits) times a 16-bit n is exact in double, so its floor is
  // the floor of the whole-number quotient bits x n / 2^24: the product
  // shifted right by 24, which rounds towards minus infinity for a negative
  // n exactly as floor does.
  static constexpr int32_t floorOfScaled(uint32_t bits, int16_t n) {
    return static_cast<int32_t>((static_cast<int64_t>(bits) * n) >> 24);
  }

 private:
  // The top 24 bits of the next PCG32 output.
  uint32_t nextBits() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<uint32_t>(old >> 59U);
    const uint32_t bits = (xorshifted >> rot) | (xorshifted << ((-rot) & 31U));
    return bits >> 8U;
  }

  static constexpr uint64_t kIncrement = 1442695040888963407ULL;
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace galo

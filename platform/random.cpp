#include "platform/random.h"

#include <cstring>

namespace galo {

// Seeds PCG32 from the bits of the seed, so that every clock reading gives
// its own sequence.
void Random::randomize(double seed) {
  uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  state_ = 0;
  rnd();
  state_ += bits;
  rnd();
}

}  // namespace galo

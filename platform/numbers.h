#pragma once
// Number conversions shared by every subsystem. Coordinates, colours and
// indexes are 16-bit signed integers; a real value becomes an integer by
// rounding to the nearest whole number with halves going to the even
// neighbour (the default IEEE rounding mode), unless a caller floors.
#include <cmath>
#include <cstdint>

namespace galo {

// Rounds half to even, as the PC's floating-point unit does by default.
inline double roundHalfEven(double value) {
  return std::nearbyint(value);
}

// Narrows an integer computation to the 16-bit type the program uses for
// coordinates and colours. Values outside the range wrap as they would on
// the original 16-bit machine.
template <typename T>
constexpr int16_t i16(T value) {
  return static_cast<int16_t>(value);
}

// A real stored into a 16-bit integer: rounded half to even.
inline int16_t roundToInt16(double value) {
  return static_cast<int16_t>(roundHalfEven(value));
}

}  // namespace galo

#pragma once
// Inputs shared by every contender of the side-by-side benchmarks: the
// random figures of the timed battery, drawn with the program's own
// generator and randomUpTo rule before any timing starts, so that our
// display and each peer library draw exactly the same figures.
//
// Benchmark names follow "<primitive>/<mode>/<contender>" so that bench/run
// can line the contenders of one primitive up in a table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/random.h"

namespace galo::bench {

struct BenchMode {
  const char* name;  // as it appears in benchmark names
  int width;
  int height;
  int colours;
  int cellHeight;  // text cell height in pixels
};

inline constexpr BenchMode kMode320{"320x200", 320, 200, 256, 8};
inline constexpr BenchMode kMode640{"640x480", 640, 480, 16, 16};
inline constexpr BenchMode kModes[] = {kMode320, kMode640};

// One element's random draws, in the order the battery makes them.
struct Figure {
  int16_t x1, y1, x2, y2, colour;  // tests 2-4; tests 1 and 6 use x1, y1
  int16_t radius;                  // test 1
};

inline constexpr size_t kPreparedFigures = 4096;  // used in turn, a power of two

// floor(rnd() * n) + 1, as the battery draws its numbers.
inline int16_t randomUpTo(Random& random, int n) {
  return static_cast<int16_t>(random.floorOfNextTimes(static_cast<int16_t>(n)) + 1);
}

inline std::vector<Figure> batteryFigures(const BenchMode& m, double seed = 1994.0) {
  Random random;
  random.randomize(seed);
  std::vector<Figure> figures(kPreparedFigures);
  for (Figure& f : figures) {
    f.x1 = randomUpTo(random, m.width);
    f.y1 = randomUpTo(random, m.height);
    f.x2 = randomUpTo(random, m.width);
    f.y2 = randomUpTo(random, m.height);
    f.colour = randomUpTo(random, m.colours);
    f.radius = randomUpTo(random, 200);
  }
  return figures;
}

// Where test 7 pastes its block: 1..W-40 and 1..H-40.
struct Place {
  int16_t x, y;
};
inline std::vector<Place> pastePlaces(const BenchMode& m) {
  Random random;
  random.randomize(7.0);
  std::vector<Place> places(kPreparedFigures);
  for (Place& p : places) {
    p.x = randomUpTo(random, m.width - 40);
    p.y = randomUpTo(random, m.height - 40);
  }
  return places;
}

// Where test 8 prints its 17-character notice (row, column and colour
// 0..K-1), in text cells counted from 1.
struct TextPlace {
  int16_t row, column, colour;
};
inline std::vector<TextPlace> textPlaces(const BenchMode& m) {
  Random random;
  random.randomize(8.0);
  const int columns = m.width / 8;
  const int rows = m.colours == 256 ? 23 : 28;
  std::vector<TextPlace> places(kPreparedFigures);
  for (TextPlace& p : places) {
    p.column = randomUpTo(random, columns - 17);
    p.row = randomUpTo(random, rows);
    p.colour = static_cast<int16_t>(random.floorOfNextTimes(static_cast<int16_t>(m.colours)));
  }
  return places;
}

inline constexpr char kNotice[] = "(C) GALO SOFTWARE";  // 17 characters

// The square of the aspect correction: the 320 x 200 mode's pixels are 6/5
// as tall as wide, so a round circle there is an ellipse 5/6 as high.
inline int verticalRadius(const BenchMode& m, int radius) {
  return m.colours == 256 ? static_cast<int>(std::nearbyint(radius * 5.0 / 6.0)) : radius;
}

// Registers one contender of one primitive in one mode.
template <typename Body>
void registerContender(const std::string& primitive, const BenchMode& m,
                       const std::string& contender, Body body) {
  benchmark::RegisterBenchmark((primitive + "/" + m.name + "/" + contender).c_str(),
                               [body, m](benchmark::State& state) { body(state, m); });
}

// The index of the figure for the next element.
inline size_t nextFigure(size_t i) {
  return (i + 1) & (kPreparedFigures - 1);
}

}  // namespace galo::bench

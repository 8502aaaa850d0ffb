// formatNumber, code page 437 and the random generator.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/format_number.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace galo {
namespace {

TEST(FormatNumber, DoublesAndSingles) {
  struct Case {
    double value;
    const char* asDouble;
    const char* asSingle;
  };
  const Case cases[] = {
      {0, " 0", " 0"},
      {5, " 5", " 5"},
      {-3, "-3", "-3"},
      {2.5, " 2.5", " 2.5"},
      {1000.0 / 6, " 166.66666666666666", " 166.66667"},
      {-0.0, " 0", " 0"},
      {32398, " 32398", " 32398"},
      {9999999, " 9999999", " 9999999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.asDouble);
    EXPECT_EQ(formatNumber(static_cast<float>(c.value)), c.asSingle);
  }
  EXPECT_EQ(formatNumberTrimmed(100), "100");
  EXPECT_EQ(formatNumberTrimmed(-7), "-7");
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(roundToInt16(0.5), 0);
  EXPECT_EQ(roundToInt16(1.5), 2);
  EXPECT_EQ(roundToInt16(2.5), 2);
  EXPECT_EQ(roundToInt16(-2.5), -2);
  EXPECT_EQ(roundToInt16(572.25), 572);
  EXPECT_EQ(roundToInt16(287.5), 288);
}

// The table agrees with glibc's CP437 converter for every printable code.
TEST(Cp437, MatchesTheSystemConverterForCodes32To255) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;  // the house picture; glibc gives DEL
    char in = static_cast<char>(code);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << code;
    EXPECT_EQ(cp437ToUtf8(std::string(1, in)), std::string(out, outPtr)) << code;
  }
  iconv_close(cd);
}

TEST(Cp437, ControlCodesShowAsPicturesAndTextRoundTrips) {
  EXPECT_EQ(cp437ToUtf8("\x01\x0f\x7f"), "☺☼⌂");
  EXPECT_EQ(cp437ToUtf8(std::string(1, '\0')), " ");
  const std::string spanish = "Menú principal ░▒▓ ╔═╗ ñ";
  EXPECT_EQ(cp437ToUtf8(utf8ToCp437(spanish)), spanish);
  EXPECT_EQ(utf8ToCp437("ú").size(), 1U);
  EXPECT_EQ(utf8ToCp437("€"), "?");
}

TEST(Random, SinglesInTheUnitIntervalAndSeededSequences) {
  Random a;
  Random b;
  a.randomize(12345.5);
  b.randomize(12345.5);
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float x = a.rnd();
    ASSERT_GE(x, 0.0F);
    ASSERT_LT(x, 1.0F);
    ASSERT_EQ(x, b.rnd());
    sum += x;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
  b.randomize(12346.0);
  a.randomize(12345.5);
  EXPECT_NE(a.rnd(), b.rnd());
}

// The stored scores hold only for the generator's own sequence: these are
// the first values it has always given.
TEST(Random, GivesItsOwnSequence) {
  Random seeded;
  seeded.randomize(1994.0);
  for (const float expected : {0x1.b54e74p-2F, 0x1.451d9ep-1F, 0x1.1d6ee2p-1F, 0x1.3c7dc4p-2F,
                               0x1.7770e8p-3F, 0x1.2d08a6p-1F}) {
    EXPECT_EQ(seeded.rnd(), expected);
  }
  Random unseeded;
  for (const float expected : {0x1.52ca7p-4F, 0x1.f757p-3F, 0x1.8021fap-1F}) {
    EXPECT_EQ(unseeded.rnd(), expected);
  }
}

// floorOfNextTimes(n) must be floor(rnd() x n) in double exactly, as the
// timed tests draw their figures, for every n they use: the screen sizes, the
// colour counts, the circle's 200, the paste block's ranges (negative in 16
// colours), the text ranges, and the ends of the 16-bit range.
TEST(Random, WholeNumberFloorEqualsTheFloorOfTheDouble) {
  const int16_t ns[] = {320,  200, 640, 480, 16, 256, 280, 160, 600,   440,    100,
                        -140, 23,  63,  28,  1,  0,   -1,  2,   32767, -32768, -32767};
  const auto byDouble = [](float single, int16_t n) {
    return static_cast<int32_t>(std::floor(static_cast<double>(single) * n));
  };
  // The ends of the 24 bits, where a floor by truncation or rounding would
  // first go wrong, and some in between.
  const uint32_t edges[] = {0, 1, 2, 0x7FFFFF, 0x800000, 0x800001, 0xFFFFFE, 0xFFFFFF, 0x5A5A5A};
  for (const int16_t n : ns) {
    for (const uint32_t bits : edges) {
      EXPECT_EQ(Random::floorOfScaled(bits, n), byDouble(static_cast<float>(bits) * 0x1.0p-24F, n))
          << "bits " << bits << " n " << n;
    }
    Random drawn;
    drawn.randomize(1994.0 + n);
    Random twin = drawn;
    for (int i = 0; i < 50000; ++i) {
      ASSERT_EQ(drawn.floorOfNextTimes(n), byDouble(twin.rnd(), n)) << "draw " << i << " n " << n;
    }
  }
}

}  // namespace
}  // namespace galo

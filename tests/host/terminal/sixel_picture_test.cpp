/*
 * Encodes framebuffers as sixel images, decodes them with a strict reader and compares the result
 * with the display. At the framebuffer's size and above, each painted pixel must have the exact
 * colour of the source pixel it samples. Below it, the colour must lie near an area average worked
 * out independently, within a bound that follows from the step the encoder reports after each
 * draw. Further tests cover size limits, run-length compression and the conversion between colour
 * levels and percentages on which the other comparisons rest.
 */
#include "host/terminal/sixel_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/picture_scaling.h"
#include "platform/display/display.h"
#include "platform/display/palette.h"
#include "platform/numbers.h"

namespace galo {
namespace {

// What a sixel terminal would make of an image: the registers it defines
// (in percent) and, for every pixel of the raster, the register that
// painted it (-1 for none).
struct DecodedSixel {
  // Empty only when the image was read through to its terminator; callers assert this before they
  // use the rest.
  std::string error;
  bool transparent = true;
  int width = 0;
  int height = 0;
  std::map<int, std::array<int, 3>> registers;
  // Row by row, width x height entries, sized when the raster attributes are read.
  std::vector<int> pixels;
  // Counts set bits beyond the raster, such as those for rows 3 to 6 of a last band that holds
  // only 2 rows.
  int paintedOutside = 0;
  // Counts pixels set again after a register has painted them; the colours of one band must not
  // overlap.
  int paintedTwice = 0;
};

DecodedSixel decodeSixel(std::string_view image) {
  DecodedSixel out;
  std::size_t at = 0;
  // Reads decimal digits from the current position. With no digit there it returns 0 and moves
  // nothing, so an omitted parameter reads as 0.
  const auto number = [&] {
    int value = 0;
    while (at < image.size() && image[at] >= '0' && image[at] <= '9') {
      value = value * 10 + (image[at++] - '0');
    }
    return value;
  };
  // The result holds at least one value, so callers may read the first without checking the size.
  const auto numbers = [&] {
    std::vector<int> values{number()};
    while (at < image.size() && image[at] == ';') {
      ++at;
      values.push_back(number());
    }
    return values;
  };
  if (image.substr(0, 2) != "\x1bP") {
    out.error = "no device control string";
    return out;
  }
  at = 2;
  const std::vector<int> parameters = numbers();
  if (at >= image.size() || image[at++] != 'q') {
    out.error = "not a sixel image";
    return out;
  }
  // Only a second parameter of 1 leaves unpainted pixels transparent.
  out.transparent = parameters.size() >= 2 && parameters[1] == 1;
  int x = 0;
  int y = 0;
  int current = -1;
  // A sixel character is '?' plus six bits, the lowest for the top row. '@' sets the top pixel
  // alone, '~' is 63 and sets all six, and '?' sets none but still moves x on. Until the raster is
  // known the width is 0, so early data counts as outside and never indexes the empty pixel list.
  const auto paint = [&](char sixel, int count) {
    const int bits = sixel - '?';
    for (int n = 0; n < count; ++n, ++x) {
      for (int bit = 0; bit < 6; ++bit) {
        if ((bits & 1 << bit) == 0) continue;
        if (x >= out.width || y + bit >= out.height) {
          ++out.paintedOutside;
          continue;
        }
        int& pixel = out.pixels[static_cast<std::size_t>((y + bit) * out.width + x)];
        if (pixel >= 0) ++out.paintedTwice;
        pixel = current;
      }
    }
  };
  while (at < image.size()) {
    const char c = image[at];
    if (c == '\x1b') {
      // The terminator has to be the last two bytes. This is the one way out of the loop that can
      // leave the error empty.
      if (image.substr(at) != "\x1b\\") out.error = "data after the image's end";
      return out;
    }
    ++at;
    if (c == '"') {
      const std::vector<int> raster = numbers();
      if (raster.size() != 4 || raster[0] != 1 || raster[1] != 1) {
        out.error = "raster attributes that are not square pixels and a size";
        return out;
      }
      out.width = raster[2];
      out.height = raster[3];
      out.pixels.assign(static_cast<std::size_t>(out.width * out.height), -1);
    } else if (c == '#') {
      const std::vector<int> values = numbers();
      current = values[0];
      // Five values define a register and select it as well; a single value selects one that must
      // already be defined.
      if (values.size() == 5) {
        if (values[1] != 2 || values[2] > 100 || values[3] > 100 || values[4] > 100) {
          out.error = "a colour that is not RGB in percent";
          return out;
        }
        if (out.registers.count(current) != 0) {
          out.error = "register " + std::to_string(current) + " defined twice";
          return out;
        }
        out.registers[current] = {values[2], values[3], values[4]};
      } else if (values.size() != 1 || out.registers.count(current) == 0) {
        out.error = "register " + std::to_string(current) + " used before it was defined";
        return out;
      }
    } else if (c == '!') {
      const int count = number();
      if (at >= image.size() || image[at] < '?' || image[at] > '~') {
        out.error = "a repeat of no sixel";
        return out;
      }
      paint(image[at++], count);
    } else if (c >= '?' && c <= '~') {
      paint(c, 1);
    } else if (c == '$') {
      // Back to the left of the same band, so that the next colour can fill the pixels the last
      // one left.
      x = 0;
    } else if (c == '-') {
      x = 0;
      // A band is six rows high.
      y += 6;
    } else {
      out.error = std::string("unexpected byte ") + std::to_string(static_cast<int>(c));
      return out;
    }
  }
  out.error = "no string terminator";
  return out;
}

// What a register should hold for a palette index. Colours are compared rather than register
// numbers, since the encoder may number its registers as it likes. This takes the default palette,
// so a picture drawn for these checks must not change it.
std::array<int, 3> percentsOf(uint8_t index) {
  const Rgb& rgb = defaultVgaPalette()[index];
  return {sixelPercentOf(rgb.r), sixelPercentOf(rgb.g), sixelPercentOf(rgb.b)};
}

// The pictures: every colour the mode has, in blocks; lines of one pixel
// across band edges and beside each other; and every pixel its own.
void drawEveryColour(Display& display) {
  const int colours = display.mode() == ScreenMode::Gfx640x480x16 ? 16 : 256;
  // 16 colours make 4 x 4 blocks of 160 x 120 pixels, and 256 make 16 x 16 blocks of 20 x 12. The
  // latter cover 192 of the 200 rows, and the last 8 keep the screen's initial colour.
  const int side = colours == 16 ? 4 : 16;
  const int blockWidth = display.pixelWidth() / side;
  const int blockHeight = display.pixelHeight() / side;
  for (int colour = 0; colour < colours; ++colour) {
    const int x = colour % side * blockWidth;
    const int y = colour / side * blockHeight;
    display.drawLine(i16(x), i16(y), i16(x + blockWidth - 1), i16(y + blockHeight - 1),
                     i16(colours - 1 - colour), kSolidPattern, LineKind::FilledBox);
  }
}

void drawThinLines(Display& display) {
  const int right = display.pixelWidth() - 1;
  const int bottom = display.pixelHeight() - 1;
  display.drawLine(0, 0, i16(right), i16(bottom), 1, kSolidPattern, LineKind::FilledBox);
  // Columns 0, 1 and 2 touch, as do the last two, so runs of one pixel in different colours stand
  // side by side. Their colours are 2 to 14, never the background's 1.
  for (const int x : {0, 1, 2, 7, right - 1, right}) {
    display.drawLine(i16(x), 0, i16(x), i16(bottom), i16(2 + x % 13));
  }
  // Rows 5 and 6, and 11 and 12, lie on either side of a band edge at scale 1. Drawn after the
  // columns, they cover them where they cross.
  for (const int y : {0, 5, 6, 11, 12, bottom - 1, bottom}) {
    display.drawLine(0, i16(y), i16(right), i16(y), i16(3 + y % 11));
  }
  // At scale 1 these two pixels fall in neighbouring bands: row 100 in rows 96 to 101, row 103 in
  // rows 102 to 107.
  display.setPixel(100, 100, 15);
  display.setPixel(101, 103, 14);
}

void drawNoise(Display& display) {
  const int colours = display.mode() == ScreenMode::Gfx640x480x16 ? 16 : 256;
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  uint32_t seed = 7;
  for (int y = 0; y < display.pixelHeight(); ++y) {
    for (int x = 0; x < display.pixelWidth(); ++x) {
      seed = seed * 1'103'515'245U + 12'345U;
      // The low bits of such a generator repeat after short periods, so the colour is taken from
      // bit 16 upwards. The first pixel in 16 colours gets 52332 % 16 = 12.
      display.setPixel(i16(x), i16(y), i16((seed >> 16) % static_cast<uint32_t>(colours)));
    }
  }
}

TEST(SixelPictureTest, DecodesToTheFramebufferPixelForPixelAtEveryScale) {
  struct Picture {
    const char* name;
    void (*draw)(Display&);
  };
  const Picture pictures[] = {
      {"every colour", drawEveryColour}, {"thin lines", drawThinLines}, {"noise", drawNoise}};
  struct Size {
    ScreenMode mode;
    int width, height;
  };
  const Size sizes[] = {
      {ScreenMode::Gfx640x480x16, 640, 480},   // scale 1, whole bands
      {ScreenMode::Gfx640x480x16, 1280, 960},  // scale 2
      {ScreenMode::Gfx320x200x256, 320, 200},  // the last band holds 2 rows
      {ScreenMode::Gfx320x200x256, 640, 400},  // and 4 at scale 2
      {ScreenMode::Gfx320x200x256, 640, 480},  // at the monitor's 4:3, rows 2 or 3 times
  };
  // Shared by all pictures and sizes, so colours or sizes left from an earlier draw would show up
  // as errors in a later one.
  SixelPicture encoder;
  for (const Picture& picture : pictures) {
    for (const Size& size : sizes) {
      Display display;
      display.setScreenMode(size.mode);
      picture.draw(display);
      const std::string image = encoder.draw(display, size.width, size.height);
      const DecodedSixel decoded = decodeSixel(image);
      const std::string what = std::string(picture.name) + " at " + std::to_string(size.width) +
                               "x" + std::to_string(size.height);
      // This and the two size checks below must stop the test: the loop indexes the decoded pixels
      // by the requested size.
      ASSERT_EQ(decoded.error, "") << what;
      EXPECT_FALSE(decoded.transparent) << what;
      ASSERT_EQ(decoded.width, size.width) << what;
      ASSERT_EQ(decoded.height, size.height) << what;
      EXPECT_EQ(decoded.paintedOutside, 0) << what;
      EXPECT_EQ(decoded.paintedTwice, 0) << what;
      std::set<uint8_t> shown;
      int wrong = 0;
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          // The source pixel by integer division. For 200 rows shown as 480, rows 0 to 2 give
          // source row 0, and rows 3 and 4 give source row 1.
          const uint8_t index = display.pixel(x * display.pixelWidth() / size.width,
                                              y * display.pixelHeight() / size.height);
          shown.insert(index);
          const int painted = decoded.pixels[static_cast<std::size_t>(y * size.width + x)];
          // Testing for an unpainted pixel first keeps at() from throwing on register -1.
          if (painted < 0 || decoded.registers.at(painted) != percentsOf(index)) {
            // Only the first three mismatches are described, while the count goes on for the check
            // after the loop.
            if (++wrong <= 3) {
              ADD_FAILURE() << what << ": pixel " << x << "," << y << " of colour "
                            << static_cast<int>(index) << " painted with register " << painted;
            }
          }
        }
      }
      EXPECT_EQ(wrong, 0) << what;
      // A register for each colour shown, and for nothing else.
      EXPECT_EQ(decoded.registers.size(), shown.size()) << what;
    }
  }
}

// The exact mean colour of the framebuffer area under each pixel of a
// width x height picture, worked out pixel by pixel from the overlaps.
std::vector<std::array<double, 3>> exactAreaAverage(const Display& display, int width, int height) {
  const int sourceWidth = display.pixelWidth();
  const int sourceHeight = display.pixelHeight();
  // Source pixels per picture pixel. From 640 to 480 columns this is 4/3, so picture column 1
  // covers 1.333 to 2.667: two thirds each of source columns 1 and 2, which makes them count
  // equally.
  const double across = static_cast<double>(sourceWidth) / width;
  const double down = static_cast<double>(sourceHeight) / height;
  std::vector<std::array<double, 3>> out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::array<double, 3> sum{};
      const double left = x * across;
      const double top = y * down;
      // Limiting sy to the source height also keeps a rounding error in top + down from reading
      // past the last row.
      for (auto sy = static_cast<int>(top); sy < sourceHeight && sy < top + down; ++sy) {
        // The height of the overlap between this source row and the picture pixel. It also holds
        // when the picture is taller than the source: at 225 rows from 200 a pixel covers only
        // 0.889 of a row.
        const double h = std::min(top + down, sy + 1.0) - std::max(top, static_cast<double>(sy));
        for (auto sx = static_cast<int>(left); sx < sourceWidth && sx < left + across; ++sx) {
          const double w =
              std::min(left + across, sx + 1.0) - std::max(left, static_cast<double>(sx));
          const Rgb& rgb = colourOfPixel(display, display.pixel(sx, sy));
          sum[0] += w * h * rgb.r;
          sum[1] += w * h * rgb.g;
          sum[2] += w * h * rgb.b;
        }
      }
      // The weights add up to the covered area, so dividing by that area turns the sum into a
      // mean.
      for (double& channel : sum) channel /= across * down;
      out.push_back(sum);
    }
  }
  return out;
}

// Text and a one-pixel frame, as on a chart: what must stay legible.
void drawTextAndStrokes(Display& display) {
  display.drawLine(0, 0, i16(display.pixelWidth() - 1), i16(display.pixelHeight() - 1), 1,
                   kSolidPattern, LineKind::FilledBox);
  // Strokes one pixel wide, which averaging blends with the background.
  display.drawLine(10, 10, 200, 10, 15);
  display.drawLine(10, 10, 10, 100, 14);
  display.setColor(15, 1);
  display.locate(3, 3, false);
  display.printText("31045% 62115% GALOPMETER", false);
}

// Below the framebuffer's size a picture is the area average of what each
// of its pixels covers, in as few registers as a terminal has, each colour
// within the quantisation step's half of the average (and the terminal's
// rounding of a percentage on top).
TEST(SixelPictureTest, BelowScaleOneEachPixelIsTheAreaAverageWithinTheQuantisationBound) {
  struct Picture {
    const char* name;
    void (*draw)(Display&);
    // Checked in the 16-colour mode only. The few blends of text and strokes must manage with a
    // fine step, while noise may need a coarse one.
    int largestStep;  // what the picture's colours need at most
  };
  const Picture pictures[] = {{"text and strokes", drawTextAndStrokes, 2},
                              {"every colour", drawEveryColour, 64},
                              {"noise", drawNoise, 64}};
  struct Size {
    ScreenMode mode;
    int width, height;
  };
  const Size sizes[] = {
      {ScreenMode::Gfx640x480x16, 600, 450},   // xterm at 100 x 40 cells of 6 x 13
      {ScreenMode::Gfx640x480x16, 480, 360},   // 80 x 25
      {ScreenMode::Gfx640x480x16, 33, 25},     // cells of one pixel
      {ScreenMode::Gfx640x480x16, 1, 1},       // the whole screen in one pixel
      {ScreenMode::Gfx320x200x256, 300, 225},  // narrower, but taller
      {ScreenMode::Gfx320x200x256, 160, 120},
  };
  SixelPicture encoder;
  for (const Picture& picture : pictures) {
    for (const Size& size : sizes) {
      Display display;
      display.setScreenMode(size.mode);
      picture.draw(display);
      const std::string image = encoder.draw(display, size.width, size.height);
      const std::string what = std::string(picture.name) + " at " + std::to_string(size.width) +
                               "x" + std::to_string(size.height);
      const DecodedSixel decoded = decodeSixel(image);
      ASSERT_EQ(decoded.error, "") << what;
      ASSERT_EQ(decoded.width, size.width) << what;
      ASSERT_EQ(decoded.height, size.height) << what;
      EXPECT_EQ(decoded.paintedOutside + decoded.paintedTwice, 0) << what;
      EXPECT_LE(decoded.registers.size(), std::size_t{SixelPicture::kRegisters}) << what;
      // Describes the draw just made, so it has to be read before the encoder draws again.
      const int step = encoder.quantisationStep();
      EXPECT_GE(step, 1) << what;
      if (size.mode == ScreenMode::Gfx640x480x16) {
        EXPECT_LE(step, picture.largestStep) << what;
      }
      // Rounding to a multiple of the step is off by at most half of it. A step of 2 allows an
      // error of 2.5 levels, a step of 64 allows 33.5.
      const double bound = step / 2.0 + 1.5;  // and a level of the percentage, half of the mean
      const std::vector<std::array<double, 3>> expected =
          exactAreaAverage(display, size.width, size.height);
      double worst = 0;
      for (std::size_t at = 0; at < expected.size(); ++at) {
        const int painted = decoded.pixels[at];
        // Every pixel must be painted; a register of -1 would make the lookup below throw.
        ASSERT_GE(painted, 0) << what;
        const std::array<int, 3>& percent = decoded.registers.at(painted);
        for (std::size_t channel = 0; channel < 3; ++channel) {
          // The largest error over all pixels and channels, measured in the levels xterm shows for
          // the percentages sent.
          worst = std::max(worst,
                           std::abs(xtermLevelOfPercent(percent[channel]) - expected[at][channel]));
        }
      }
      EXPECT_LE(worst, bound) << what << " (step " << step << ")";
    }
  }
  // At the framebuffer's size and above nothing is averaged.
  Display display;
  // The encoder has just averaged other pictures, so a step of 0 here also shows that the value is
  // set anew by each draw.
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  encoder.draw(display, 640, 480);
  EXPECT_EQ(encoder.quantisationStep(), 0);
}

// Whatever size is asked for, the image is at most the largest picture
// each way, and nothing is drawn for no size at all.
TEST(SixelPictureTest, AnySizeGivesABoundedImage) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  drawTextAndStrokes(display);
  SixelPicture encoder;
  // Sides are limited one by one: 1 x 99999 stays 1 wide and only its height is cut. One side
  // below 1 is enough for an empty result.
  const std::pair<int, int> sizes[] = {
      {0, 0}, {-1, 480}, {640, -99999}, {1, 99999}, {2147483647, 2147483647}};
  for (const auto& [width, height] : sizes) {
    const std::string image = encoder.draw(display, width, height);
    const std::string what = std::to_string(width) + "x" + std::to_string(height);
    if (width < 1 || height < 1) {
      EXPECT_EQ(image, "") << what;
      continue;
    }
    const DecodedSixel decoded = decodeSixel(image);
    ASSERT_EQ(decoded.error, "") << what;
    EXPECT_EQ(decoded.width, std::min(width, kLargestPictureSide)) << what;
    EXPECT_EQ(decoded.height, std::min(height, kLargestPictureSide)) << what;
    EXPECT_EQ(decoded.paintedOutside + decoded.paintedTwice, 0) << what;
  }
}

TEST(SixelPictureTest, RepeatsKeepAPlainScreenSmall) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  display.drawLine(0, 0, 639, 479, 4, kSolidPattern, LineKind::FilledBox);
  SixelPicture encoder;
  // One register, then "#0!1280~" and a line feed for each of 160 bands.
  const std::string image = encoder.draw(display, 1280, 960);
  // The text up to the second '#' is the header, the raster attributes and the only register
  // definition; the second '#' begins the first band's data.
  EXPECT_EQ(image.substr(0, image.find('#', image.find('#') + 1)),
            "\x1bP0;0;0q\"1;1;1280;960#0;2;67;0;0");
  // Each band takes 8 bytes and a line feed, the last band none: 1439 bytes for 160 bands. With 32
  // bytes in front and the 2 of the terminator that makes 1473.
  EXPECT_LT(image.size(), 1600U);
  EXPECT_EQ(image.substr(image.size() - 10), "#0!1280~\x1b\\");
}

TEST(SixelPercentTest, XtermShowsEveryLevelAsNearAsAPercentCan) {
  // Levels measured on xterm 379 under a 24-bit Xvfb for these percentages.
  const std::pair<int, int> measured[] = {{0, 0},    {1, 2},    {33, 84},  {34, 87},
                                          {59, 151}, {66, 168}, {67, 171}, {100, 255}};
  for (const auto& [percent, level] : measured) {
    EXPECT_EQ(xtermLevelOfPercent(percent), level) << percent << " %";
  }
  for (int level = 0; level < 256; ++level) {
    // There and back: a level becomes a percentage, and that becomes the level xterm shows.
    const int shown = xtermLevelOfPercent(sixelPercentOf(static_cast<uint8_t>(level)));
    int nearest = 255;
    // Tries all 101 percentages for the smallest distance possible. Comparing distances rather
    // than percentages accepts either of two that are equally near.
    for (int percent = 0; percent <= 100; ++percent) {
      nearest = std::min(nearest, std::abs(xtermLevelOfPercent(percent) - level));
    }
    EXPECT_EQ(std::abs(shown - level), nearest) << "level " << level;
    // Neighbouring percentages are about 2.55 levels apart, so the nearest one is never more than
    // a level off after rounding.
    EXPECT_LE(nearest, 1) << "level " << level;
  }
}

}  // namespace
}  // namespace galo

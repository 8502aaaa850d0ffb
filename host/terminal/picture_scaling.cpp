/*
 * Turns the framebuffer's palette indexes into RGB at a requested size, by one of two routes.
 * framebufferPicture repeats pixels when the picture is at least as large as the framebuffer both
 * ways, and otherwise hands over to averageFramebuffer and repacks its result as bytes. The
 * averaging works out each direction's pixel shares once, then weights every colour by its across
 * share and its down share in whole numbers, so rounding happens only in the final division.
 * Nothing is kept between calls; the caller's vector is resized and overwritten.
 */
#include "host/terminal/picture_scaling.h"

#include <algorithm>

#include "platform/display/display.h"

namespace galo {
namespace {

// How the framebuffer's `source` pixels along one direction fall on the
// picture's `size` pixels: for picture pixel n, the first source pixel it
// covers and the share of each covered pixel, in units of 1/size of a
// source pixel, so that the shares of one picture pixel add up to source.
struct AxisShares {
  std::vector<int> first;
  std::vector<int> start;  // where picture pixel n's shares begin in shares
  std::vector<int> shares;
};

// Works in units where the whole direction is source * size long, so no fractions arise. With
// source 3 and size 2, picture pixel 0 covers [0, 3) and gets shares 2 and 1 from source pixels 0
// and 1; pixel 1 covers [3, 6) and gets 1 and 2 from pixels 1 and 2. Both must be at least 1.
AxisShares axisShares(int source, int size) {
  AxisShares axis;
  axis.first.resize(static_cast<std::size_t>(size));
  axis.start.resize(static_cast<std::size_t>(size) + 1);
  for (int n = 0; n < size; ++n) {
    // Picture pixel n covers [n * source, (n + 1) * source) and source
    // pixel s covers [s * size, (s + 1) * size), both in the same units.
    const int64_t from = int64_t{n} * source;
    const int64_t to = from + source;
    const auto firstPixel = static_cast<int>(from / size);
    axis.first[static_cast<std::size_t>(n)] = firstPixel;
    axis.start[static_cast<std::size_t>(n)] = static_cast<int>(axis.shares.size());
    for (int s = firstPixel; s < source && int64_t{s} * size < to; ++s) {
      const int64_t overlap =
          std::min(to, int64_t{s + 1} * size) - std::max(from, int64_t{s} * size);
      axis.shares.push_back(static_cast<int>(overlap));
    }
  }
  // The extra last entry lets the shares of any pixel n, the last included, end at start[n + 1].
  axis.start[static_cast<std::size_t>(size)] = static_cast<int>(axis.shares.size());
  return axis;
}

// Divides with halves going to the even neighbour: 5 / 2 gives 2 and 7 / 2 gives 4. The total must
// not be zero.
uint8_t meanOf(int64_t sum, int64_t total) {
  int64_t quotient = sum / total;
  const int64_t twice = (sum % total) * 2;
  if (twice > total || (twice == total && quotient % 2 == 1)) ++quotient;
  return static_cast<uint8_t>(std::min<int64_t>(quotient, 255));
}

}  // namespace

// One smaller direction is enough, so a picture that is wider but shorter than the framebuffer is
// averaged in both.
bool pictureIsAveraged(const Display& display, int width, int height) {
  return width < display.pixelWidth() || height < display.pixelHeight();
}

const Rgb& colourOfPixel(const Display& display, uint8_t index) {
  // The mask keeps the index within 16 colours: 0x1F reads colour 15.
  if (display.mode() == ScreenMode::Gfx640x480x16) return pcColours()[index & 15U];
  return defaultVgaPalette()[index];
}

void averageFramebuffer(const Display& display, int width, int height, std::vector<Rgb>& out) {
  width = std::clamp(width, 1, kLargestPictureSide);
  height = std::clamp(height, 1, kLargestPictureSide);
  // Filled before the size check, so an empty framebuffer still yields a picture of the full size.
  out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgb{});
  const int sourceWidth = display.pixelWidth();
  const int sourceHeight = display.pixelHeight();
  if (sourceWidth < 1 || sourceHeight < 1) return;
  const AxisShares across = axisShares(sourceWidth, width);
  const AxisShares down = axisShares(sourceHeight, height);
  const std::span<const uint8_t> pixels = display.pixels();
  // One source row summed across into the picture's columns, then the
  // rows summed down into each picture row.
  std::vector<int64_t> sums(static_cast<std::size_t>(width) * 3);
  // Across shares add up to sourceWidth and down shares to sourceHeight, so the weights of each
  // picture pixel add up to this product, whatever the picture's size.
  const int64_t total = int64_t{sourceWidth} * sourceHeight;
  for (int y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    const int firstRow = down.first[static_cast<std::size_t>(y)];
    for (int at = down.start[static_cast<std::size_t>(y)];
         at < down.start[static_cast<std::size_t>(y) + 1]; ++at) {
      const int64_t rowShare = down.shares[static_cast<std::size_t>(at)];
      // Shares are stored in source order, so the offset within this pixel's shares is also the
      // offset from its first row. A row straddling two picture rows is read for both.
      const int sourceY = firstRow + at - down.start[static_cast<std::size_t>(y)];
      const uint8_t* line = pixels.data() + static_cast<std::ptrdiff_t>(sourceY) * sourceWidth;
      for (int x = 0; x < width; ++x) {
        const int firstColumn = across.first[static_cast<std::size_t>(x)];
        int64_t r = 0;
        int64_t g = 0;
        int64_t b = 0;
        for (int share = across.start[static_cast<std::size_t>(x)];
             share < across.start[static_cast<std::size_t>(x) + 1]; ++share) {
          const int64_t weight = across.shares[static_cast<std::size_t>(share)];
          const Rgb& rgb = colourOfPixel(
              display, line[firstColumn + share - across.start[static_cast<std::size_t>(x)]]);
          r += weight * rgb.r;
          g += weight * rgb.g;
          b += weight * rgb.b;
        }
        sums[static_cast<std::size_t>(x) * 3] += r * rowShare;
        sums[static_cast<std::size_t>(x) * 3 + 1] += g * rowShare;
        sums[static_cast<std::size_t>(x) * 3 + 2] += b * rowShare;
      }
    }
    Rgb* row = out.data() + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      row[x] = Rgb{meanOf(sums[static_cast<std::size_t>(x) * 3], total),
                   meanOf(sums[static_cast<std::size_t>(x) * 3 + 1], total),
                   meanOf(sums[static_cast<std::size_t>(x) * 3 + 2], total)};
    }
  }
}

void framebufferPicture(const Display& display, int width, int height, std::vector<uint8_t>& rgb) {
  width = std::clamp(width, 1, kLargestPictureSide);
  height = std::clamp(height, 1, kLargestPictureSide);
  rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  const int sourceWidth = display.pixelWidth();
  const int sourceHeight = display.pixelHeight();
  // Must come before the choice below: a zero-sized framebuffer does not count as averaged and
  // would reach the repeating loops with no pixels to read. The fill also clears what a reused
  // vector held.
  if (sourceWidth < 1 || sourceHeight < 1) {
    std::fill(rgb.begin(), rgb.end(), 0);
    return;
  }
  if (pictureIsAveraged(display, width, height)) {
    std::vector<Rgb> averaged;
    averageFramebuffer(display, width, height, averaged);
    for (std::size_t at = 0; at < averaged.size(); ++at) {
      rgb[at * 3] = averaged[at].r;
      rgb[at * 3 + 1] = averaged[at].g;
      rgb[at * 3 + 2] = averaged[at].b;
    }
    return;
  }
  const std::span<const uint8_t> pixels = display.pixels();
  std::vector<int> sourceX(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Rounds down, so the column stays below sourceWidth: from 320 to 480 wide, picture columns 0
    // to 5 read 0, 0, 1, 2, 2, 3.
    sourceX[static_cast<std::size_t>(x)] = static_cast<int>(int64_t{x} * sourceWidth / width);
  }
  for (int y = 0; y < height; ++y) {
    const auto sourceY = static_cast<std::ptrdiff_t>(int64_t{y} * sourceHeight / height);
    const uint8_t* line = pixels.data() + sourceY * sourceWidth;
    uint8_t* out = rgb.data() + static_cast<std::ptrdiff_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      const Rgb& colour = colourOfPixel(display, line[sourceX[static_cast<std::size_t>(x)]]);
      out[x * 3] = colour.r;
      out[x * 3 + 1] = colour.g;
      out[x * 3 + 2] = colour.b;
    }
  }
}

}  // namespace galo

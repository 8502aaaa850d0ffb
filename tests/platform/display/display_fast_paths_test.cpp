// The drawing services take fast paths (whole visible runs found before
// drawing, many pixels a step); these tests hold them to plain per-pixel
// models of the same figures, over thousands of random figures in both
// modes, clipped at every edge or far off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/display_row_fill.h"
#include "platform/numbers.h"

namespace galo {
namespace {

constexpr ScreenMode kBothModes[] = {ScreenMode::Gfx320x200x256, ScreenMode::Gfx640x480x16};

// A plain framebuffer that sets one pixel at a time and ignores what falls
// outside.
struct Model {
  explicit Model(const Display& d)
      : width(d.pixelWidth()),
        height(d.pixelHeight()),
        pixels(d.pixels().begin(), d.pixels().end()) {}
  void plot(int64_t x, int64_t y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y * width + x)] = c;
  }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

  // Steps along the major axis; the minor offset at step t is
  // t * minor / major rounded, halves away from the start; the pattern's
  // bits are read from the most significant, one a step.
  void line(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern) {
    const int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    for (int64_t t = 0; t <= major; ++t) {
      if (((pattern >> (15 - t % 16)) & 1) == 0) continue;
      const int64_t q = major == 0 ? 0 : (2 * t * minor + major) / (2 * major);
      if (xMajor) {
        plot(x1 + sx * t, y1 + sy * q, c);
      } else {
        plot(x1 + sx * q, y1 + sy * t, c);
      }
    }
  }
  // Both loops only cover the screen and one pixel around it, so that a
  // figure from far off costs no more than its visible part.
  void box(int x1, int y1, int x2, int y2, uint8_t c) {
    for (int x = std::max(std::min(x1, x2), -1); x <= std::min(std::max(x1, x2), width); ++x) {
      plot(x, y1, c);
      plot(x, y2, c);
    }
    for (int y = std::max(std::min(y1, y2), -1); y <= std::min(std::max(y1, y2), height); ++y) {
      plot(x1, y, c);
      plot(x2, y, c);
    }
  }
  void filledBox(int x1, int y1, int x2, int y2, uint8_t c) {
    for (int y = std::max(std::min(y1, y2), -1); y <= std::min(std::max(y1, y2), height); ++y)
      for (int x = std::max(std::min(x1, x2), -1); x <= std::min(std::max(x1, x2), width); ++x)
        plot(x, y, c);
  }
  // Midpoint ellipse, every point mirrored into the four quadrants.
  void ellipse(int cx, int cy, int64_t a, int64_t b, uint8_t c) {
    if (a == 0 || b == 0) {
      line(static_cast<int>(cx - a), static_cast<int>(cy - b), static_cast<int>(cx + a),
           static_cast<int>(cy + b), c, kSolidPattern);
      return;
    }
    auto plot4 = [&](int64_t x, int64_t y) {
      plot(cx - x, cy - y, c);
      plot(cx + x, cy - y, c);
      plot(cx - x, cy + y, c);
      plot(cx + x, cy + y, c);
    };
    const int64_t a2 = a * a, b2 = b * b;
    int64_t x = 0, y = b, stepX = 0, stepY = 2 * a2 * y;
    int64_t d = 4 * b2 - 4 * a2 * b + a2;
    while (stepX < stepY) {
      plot4(x, y);
      ++x;
      stepX += 2 * b2;
      if (d < 0) {
        d += 4 * (stepX + b2);
      } else {
        --y;
        stepY -= 2 * a2;
        d += 4 * (stepX - stepY + b2);
      }
    }
    d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
      plot4(x, y);
      --y;
      stepY -= 2 * a2;
      if (d > 0) {
        d += 4 * (a2 - stepY);
      } else {
        ++x;
        stepX += 2 * b2;
        d += 4 * (stepX - stepY + a2);
      }
    }
  }
  void floodFill(int sx, int sy, uint8_t fill) {
    if (sx < 0 || sy < 0 || sx >= width || sy >= height || at(sx, sy) == fill) return;
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    pixels[static_cast<size_t>(sy * width + sx)] = fill;
    while (!queue.empty()) {
      auto [px, py] = queue.front();
      queue.pop_front();
      for (auto [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py}, std::pair{px, py + 1},
                            std::pair{px, py - 1}}) {
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        uint8_t& p = pixels[static_cast<size_t>(ny * width + nx)];
        if (p == fill) continue;
        p = fill;
        queue.push_back({nx, ny});
      }
    }
  }

  int width;
  int height;
  std::vector<uint8_t> pixels;
};

void expectSame(const Display& d, const Model& m, int round) {
  ASSERT_TRUE(std::equal(m.pixels.begin(), m.pixels.end(), d.pixels().begin()))
      << "mode " << d.pixelWidth() << " x " << d.pixelHeight() << ", round " << round;
}

// Coordinates mostly on the screen, some just past an edge, a few far off.
int16_t coordinate(std::mt19937& random, int size) {
  const int kind = std::uniform_int_distribution<int>(0, 9)(random);
  if (kind < 6) return i16(std::uniform_int_distribution<int>(0, size - 1)(random));
  if (kind < 9) return i16(std::uniform_int_distribution<int>(-40, size + 40)(random));
  return i16(std::uniform_int_distribution<int>(-32000, 32000)(random));
}

TEST(DisplayFastPaths, LinesBoxesAndFilledBoxesSetExactlyTheModelsPixels) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> colour(1, 15), kind(0, 3), patternBits(0, 0xFFFF);
  for (ScreenMode mode : kBothModes) {
    Display d;
    d.setScreenMode(mode);
    Model m(d);
    for (int round = 0; round < 6000; ++round) {
      const int16_t x1 = coordinate(random, m.width), y1 = coordinate(random, m.height);
      const int16_t x2 = coordinate(random, m.width), y2 = coordinate(random, m.height);
      const auto c = static_cast<uint8_t>(colour(random));
      switch (kind(random)) {
        case 0:
          d.drawLine(x1, y1, x2, y2, c);
          m.line(x1, y1, x2, y2, c, kSolidPattern);
          break;
        case 1: {
          const auto pattern = static_cast<uint16_t>(patternBits(random));
          d.drawLine(x1, y1, x2, y2, c, pattern);
          m.line(x1, y1, x2, y2, c, pattern);
          break;
        }
        case 2:
          d.drawLine(x1, y1, x2, y2, c, kSolidPattern, LineKind::Box);
          m.box(x1, y1, x2, y2, c);
          break;
        default:
          d.drawLine(x1, y1, x2, y2, c, kSolidPattern, LineKind::FilledBox);
          m.filledBox(x1, y1, x2, y2, c);
          break;
      }
      if (round % 50 == 0) expectSame(d, m, round);
    }
    expectSame(d, m, -1);
  }
}

TEST(DisplayFastPaths, CirclesSetExactlyTheModelsPixels) {
  std::mt19937 random(12);
  std::uniform_int_distribution<int> colour(1, 15), radius(0, 260);
  for (ScreenMode mode : kBothModes) {
    Display d;
    d.setScreenMode(mode);
    Model m(d);
    const double scale = mode == ScreenMode::Gfx320x200x256 ? 5.0 / 6.0 : 1.0;
    for (int round = 0; round < 4000; ++round) {
      const int16_t cx = coordinate(random, m.width), cy = coordinate(random, m.height);
      double r = radius(random);
      if (round % 97 == 0) r = 20000 + round;  // arcs far outside, a few crossing the screen
      if (round % 13 == 0) r += 0.5;           // a half rounds to the even neighbour
      const auto c = static_cast<uint8_t>(colour(random));
      d.drawCircle(cx, cy, r, c);
      m.ellipse(cx, cy, roundToInt16(r), roundToInt16(r * scale), c);
      if (round % 50 == 0) expectSame(d, m, round);
    }
    expectSame(d, m, -1);
  }
}

// Cluttered screens, where runs split and merge in every direction, with
// seeds anywhere, on the edges too.
TEST(DisplayFastPaths, FloodFillColoursExactlyTheFourConnectedRegion) {
  std::mt19937 random(13);
  for (ScreenMode mode : kBothModes) {
    for (int round = 0; round < 24; ++round) {
      Display d;
      d.setScreenMode(mode);
      const int w = d.pixelWidth(), h = d.pixelHeight();
      std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1), c(1, 3);
      const int figures = round % 4 == 0 ? 0 : 40 * (round % 5);
      for (int i = 0; i < figures; ++i) {
        const auto kind = i % 4 == 0 ? LineKind::Box : LineKind::Line;
        d.drawLine(i16(x(random)), i16(y(random)), i16(x(random)), i16(y(random)), i16(c(random)),
                   kSolidPattern, kind);
        d.drawCircle(i16(x(random)), i16(y(random)), c(random) * 30, i16(c(random)));
      }
      for (int i = 0; i < 40 * figures; ++i)
        d.setPixel(i16(x(random)), i16(y(random)), i16(c(random)));
      Model m(d);
      const int sx = round % 3 == 0 ? (round % 2 == 0 ? 0 : w - 1) : x(random);
      const int sy = round % 5 == 0 ? h - 1 : y(random);
      const auto fill = static_cast<uint8_t>(c(random));
      d.floodFill(i16(sx), i16(sy), fill);
      m.floodFill(sx, sy, fill);
      expectSame(d, m, round);
    }
  }
}

// The open screen of the fill test, with one border pixel or row where
// the rows below the seed stop being whole: at either end of a row, at the
// very last pixel, a whole row, and none.
TEST(DisplayFastPaths, FloodFillOfAnOpenScreenStopsWhereTheWholeRowsEnd) {
  struct Border {
    int x, y;  // x -1: a whole row
  };
  for (ScreenMode mode : kBothModes) {
    Display d;
    d.setScreenMode(mode);
    const int w = d.pixelWidth(), h = d.pixelHeight();
    const Border borders[] = {{0, 2},      {w - 1, 2},  {0, h - 1}, {w - 1, h - 1}, {w / 2, 1},
                              {-1, h / 2}, {-1, h - 1}, {5, 0},     {w - 2, h / 3}, {0, 1}};
    for (const Border& b : borders) {
      for (const int seedY : {1, h / 2 + 3}) {
        d.clearScreen();
        if (b.x < 0) {
          d.drawLine(0, i16(b.y), i16(w - 1), i16(b.y), 4);
        } else {
          d.setPixel(i16(b.x), i16(b.y), 4);
        }
        Model m(d);
        d.floodFill(1, i16(seedY), 4);
        m.floodFill(1, seedY, 4);
        expectSame(d, m, b.x * 1000 + b.y);
      }
    }
  }
}

// Every wide row scan this processor runs against the plain loop: rows
// of many widths with borders anywhere (or none), each start, both ways.
TEST(DisplayFastPaths, EveryRowScanFillsWhatThePlainLoopFills) {
  const auto scans = availableRowScans();
  ASSERT_STREQ(scans[0].name, "plain");
  std::mt19937 random(15);
  for (size_t v = 1; v < scans.size(); ++v) {
    for (int round = 0; round < 20000; ++round) {
      const int width = 1 + round % 300;
      const uint8_t fill = 5;
      std::vector<uint8_t> row(static_cast<size_t>(width));
      const int borders = std::uniform_int_distribution<int>(0, 3)(random);
      for (uint8_t& p : row) p = static_cast<uint8_t>(random() % 4);  // 0..3, never the fill
      for (int b = 0; b < borders; ++b) row[random() % row.size()] = fill;
      const int from = std::uniform_int_distribution<int>(0, width - 1)(random);
      const bool rightward = round % 2 == 0;
      // Where a flood fill calls a scan, the pixels already passed are
      // filled; so they are here too.
      if (rightward) {
        for (int x = std::max(0, from - 40); x < from; ++x) row[static_cast<size_t>(x)] = fill;
      } else {
        for (int x = from + 1; x < std::min(width, from + 41); ++x)
          row[static_cast<size_t>(x)] = fill;
      }
      std::vector<uint8_t> expected = row;
      std::vector<uint8_t> got = row;
      int expectedStop, gotStop;
      if (rightward) {
        expectedStop = scans[0].rightward(expected.data(), from, width, fill);
        gotStop = scans[v].rightward(got.data(), from, width, fill);
      } else {
        expectedStop = scans[0].leftward(expected.data(), from, fill);
        gotStop = scans[v].leftward(got.data(), from, fill);
      }
      ASSERT_EQ(gotStop, expectedStop) << scans[v].name << " round " << round;
      ASSERT_EQ(got, expected) << scans[v].name << " round " << round;
    }
  }
}

// Every wide row fill of filled boxes against memset: every width from a
// single pixel to most of a row, at every offset from a 32-byte boundary,
// with rows a multiple of 32 bytes apart (as on the screens) and not,
// leaving the pixels around untouched.
TEST(DisplayFastPaths, EveryBoxRowFillSetsExactlyItsPixels) {
  const auto fills = availableBoxRowFills();
  for (const std::ptrdiff_t stride : {600, 640}) {
    for (size_t v = 1; v < fills.size(); ++v) {
      for (size_t count = 1; count <= 560; ++count) {
        const size_t offset = (count * 7) % 40;
        std::vector<uint8_t> expected(static_cast<size_t>(stride) * 4, 7), got = expected;
        fills[0](expected.data() + offset, expected.data() + offset + 3 * stride, stride, count, 9);
        fills[v](got.data() + offset, got.data() + offset + 3 * stride, stride, count, 9);
        ASSERT_EQ(got, expected) << "version " << v << ", stride " << stride << ", " << count
                                 << " pixels at " << offset;
      }
    }
  }
}

// Blocks of every width up to past 40, pasted wholly or partly off the
// screen, in the bottom right corner, from buffers with room to spare and
// from buffers just their size (the wide steps read past a narrow block's
// rows, and must stop short of either end): each visible pixel changes by
// exclusive or with the block's.
TEST(DisplayFastPaths, PasteCombinesEveryVisiblePixelByExclusiveOr) {
  std::mt19937 random(14);
  for (ScreenMode mode : kBothModes) {
    Display d;
    d.setScreenMode(mode);
    const int w = d.pixelWidth(), h = d.pixelHeight();
    std::uniform_int_distribution<int> colour(0, 15);
    for (int i = 0; i < 20000; ++i) {
      d.setPixel(i16(std::uniform_int_distribution<int>(0, w - 1)(random)),
                 i16(std::uniform_int_distribution<int>(0, h - 1)(random)), i16(colour(random)));
    }
    for (int round = 0; round < 300; ++round) {
      const int bw = 1 + round % 45, bh = 1 + (round * 7) % 30;
      const int bx = std::uniform_int_distribution<int>(-10, w - bw + 10)(random);
      const int by = std::uniform_int_distribution<int>(-10, h - bh + 10)(random);
      std::vector<uint8_t> block(static_cast<size_t>(bw * bh), 0);
      for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
          if (bx + i >= 0 && bx + i < w && by + j >= 0 && by + j < h)
            block[static_cast<size_t>(j * bw + i)] = d.pixel(bx + i, by + j);
      // Room for either mode's layout, or just this mode's.
      const int rowBytes = mode == ScreenMode::Gfx320x200x256 ? bw : 4 * ((bw + 7) / 8);
      const int words =
          round % 2 == 0 ? 2 + (rowBytes * bh + 1) / 2 : 2 + bw * bh + 4 * ((bw + 7) / 8) * bh;
      std::vector<uint16_t> buffer(static_cast<size_t>(words));
      d.captureBlock(i16(bx), i16(by), i16(bx + bw - 1), i16(by + bh - 1), buffer);
      int px = round % 10 == 0 ? -bw / 2 : std::uniform_int_distribution<int>(-bw, w)(random);
      int py = round % 10 == 5 ? h - bh / 2 : std::uniform_int_distribution<int>(-bh, h)(random);
      if (round % 10 == 7) {
        px = w - bw;
        py = h - bh;
      }
      Model m(d);
      for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
          if (px + i >= 0 && px + i < w && py + j >= 0 && py + j < h)
            m.plot(px + i, py + j,
                   static_cast<uint8_t>(m.at(px + i, py + j) ^
                                        block[static_cast<size_t>(j * bw + i)]));
      d.pasteBlock(i16(px), i16(py), buffer);
      expectSame(d, m, round);
    }
  }
}

}  // namespace
}  // namespace galo

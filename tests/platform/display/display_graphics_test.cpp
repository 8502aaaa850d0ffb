// Lines, boxes, circles, pixels, flood fill and the colour rule of the
// graphics modes, checked as whole-image properties.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>

#include "platform/display/display.h"
#include "platform/display/display_test_support.h"
#include "platform/numbers.h"

namespace galo {
namespace {

using testkit::pixelsOfColour;
using testkit::Point;

// Tests whose expectations hold in either mode loop over this list and build a fresh Display for
// each entry, so no pixel carries over from one mode to the next.
constexpr ScreenMode kBothModes[] = {ScreenMode::Gfx320x200x256, ScreenMode::Gfx640x480x16};

// Both corners are inclusive and must come smallest first, since a reversed pair yields an empty
// set. The call rectangle(12, 7, 40, 30) gives 29 columns by 24 rows, 696 points.
std::set<Point> rectangle(int x1, int y1, int x2, int y2) {
  std::set<Point> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}

TEST(DisplayGraphics, ModesHaveTheirSizesAndStartBlackWithWhiteForeground) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  EXPECT_EQ(d.pixelWidth(), 320);
  EXPECT_EQ(d.pixelHeight(), 200);
  // Text cells are 8 pixels wide in both modes and 8 or 16 high, so 320 / 8 = 40 columns and 200 /
  // 8 = 25 rows here, and 640 / 8 = 80 and 480 / 16 = 30 below.
  EXPECT_EQ(d.textColumns(), 40);
  EXPECT_EQ(d.textRows(), 25);
  // Covers the whole small screen, so the count of zero non-black pixels at the end shows that a
  // mode change clears the image and not just that a new display is black.
  d.drawLine(0, 0, 319, 199, 4, kSolidPattern, LineKind::FilledBox);
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  EXPECT_EQ(d.pixelWidth(), 640);
  EXPECT_EQ(d.pixelHeight(), 480);
  EXPECT_EQ(d.textColumns(), 80);
  EXPECT_EQ(d.textRows(), 30);
  EXPECT_EQ(d.foreground(), 15);
  EXPECT_EQ(d.cursorRow(), 1);
  EXPECT_EQ(d.cursorColumn(), 1);
  EXPECT_EQ(d.windowTop(), 1);
  EXPECT_EQ(d.windowBottom(), 30);
  EXPECT_EQ(testkit::nonBlackPixels(d).size(), 0u);
}

TEST(DisplayGraphics, FilledBoxColoursExactlyItsRectangleWhicheverCornersComeFirst) {
  for (ScreenMode mode : kBothModes) {
    Display d;
    d.setScreenMode(mode);
    d.drawLine(40, 30, 12, 7, 5, kSolidPattern, LineKind::FilledBox);
    EXPECT_EQ(pixelsOfColour(d, 5), rectangle(12, 7, 40, 30));
    // The set comparison sees colour 5 only. Equal counts of non-black pixels rule out strays in
    // some other colour.
    EXPECT_EQ(testkit::nonBlackPixels(d).size(), rectangle(12, 7, 40, 30).size());
  }
}

TEST(DisplayGraphics, BoxOutlineColoursOnlyItsEdge) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.drawLine(10, 20, 30, 25, 2, kSolidPattern, LineKind::Box);
  std::set<Point> edge;
  // The box is 21 by 6 pixels, of which the inner 19 by 4 must stay black, leaving 50 edge pixels.
  for (Point p : rectangle(10, 20, 30, 25))
    if (p.first == 10 || p.first == 30 || p.second == 20 || p.second == 25) edge.insert(p);
  EXPECT_EQ(testkit::nonBlackPixels(d), edge);
}

TEST(DisplayGraphics, PatternIsReadFromTheFirstEndPointMostSignificantBitFirst) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  // 0xF0F0 is four bits on, four off, twice over. The line is 32 pixels long, so the 16-bit
  // pattern runs through twice: x = 10 to 13 are set, 14 to 17 are not, 18 to 21 are set again.
  d.drawLine(10, 5, 41, 5, 3, 0xF0F0, LineKind::Line);
  d.drawLine(41, 9, 10, 9, 3, 0xC000, LineKind::Line);  // right to left
  std::set<Point> expected;
  for (int i = 0; i < 32; ++i) {
    if (i % 8 < 4) expected.insert({10 + i, 5});
    // This line starts at its right end, so pattern bit i falls on x = 41 - i. The two top bits of
    // 0xC000 set x = 41 and 40, then 25 and 24 when the pattern repeats.
    if (i % 16 < 2) expected.insert({41 - i, 9});
  }
  EXPECT_EQ(pixelsOfColour(d, 3), expected);
  // An outline runs its pattern on around the box from the first corner.
  d.drawLine(100, 100, 103, 102, 4, 0xAAAA, LineKind::Box);
  // The outline has ten pixels, each corner counted once, and 0xAAAA sets those at even steps.
  // Clockwise, steps 0, 2, 4, 6 and 8 are the five points listed. Going round the other way gives
  // the same set, so the direction is not tested here.
  EXPECT_EQ(pixelsOfColour(d, 4),
            (std::set<Point>{{100, 100}, {102, 100}, {103, 101}, {102, 102}, {100, 102}}));
}

TEST(DisplayGraphics, LineIncludesBothEndPointsAndStepsOnePixelPerColumn) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.drawLine(100, 50, 20, 80, 7);
  const auto line = pixelsOfColour(d, 7);
  // The line spans 80 columns but only 30 rows, so x is the axis that advances each step: 100 - 20
  // + 1 = 81 pixels. Together with the one-per-column check below, this leaves no pixel outside
  // columns 20 to 100.
  EXPECT_EQ(line.size(), 81u);
  EXPECT_TRUE(line.count({100, 50}));
  EXPECT_TRUE(line.count({20, 80}));
  for (int x = 20; x <= 100; ++x) {
    int inColumn = 0;
    for (auto [px, py] : line) inColumn += px == x;
    EXPECT_EQ(inColumn, 1) << "column " << x;
  }
  // The pen stands at the end point: a pen stroke goes on from there.
  d.drawCommands("C9 R2");
  // A stroke of length 2 sets three pixels because it paints its starting pixel too, which
  // recolours the line's end point from 7 to 9.
  EXPECT_EQ(pixelsOfColour(d, 9), (std::set<Point>{{20, 80}, {21, 80}, {22, 80}}));
}

// A figure partly off the screen sets exactly the visible part of the same
// figure: drawn once as asked and once moved by a few pixels, the two agree
// on every pixel that both screens can show. Moving it brings clipped parts
// into view, so a clipping fault at any edge shows as a difference.
TEST(DisplayGraphics, EveryFigureIsClippedAtAllFourEdges) {
  // For the line and box kinds these are two corners. For the circle, (x1, y1) is the centre, half
  // the x extent is the radius, and y2 plays no part.
  struct Figure {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Figure figures[] = {
      {"left", -70, 30, 90, 100},    {"top", 40, -90, 120, 60},     {"right", 600, 20, 700, 190},
      {"bottom", 30, 460, 170, 530}, {"steep", 300, -50, 310, 560}, {"all", -20, -20, 700, 520},
  };
  enum Kind { kLine, kBox, kFilled, kCircle, kPatterned };
  for (const Figure& f : figures) {
    for (int kind = kLine; kind <= kPatterned; ++kind) {
      // The shift is added to the requested coordinates, before any clipping, so both drawings ask
      // for the same shape and may differ only in what the screen cuts off.
      auto draw = [&](Display& d, int dx, int dy) {
        const int16_t x1 = i16(f.x1 + dx);
        const int16_t y1 = i16(f.y1 + dy);
        const int16_t x2 = i16(f.x2 + dx);
        const int16_t y2 = i16(f.y2 + dy);
        switch (kind) {
          case kLine:
            d.drawLine(x1, y1, x2, y2, 6);
            break;
          case kBox:
            d.drawLine(x1, y1, x2, y2, 6, kSolidPattern, LineKind::Box);
            break;
          case kFilled:
            d.drawLine(x1, y1, x2, y2, 6, kSolidPattern, LineKind::FilledBox);
            break;
          case kCircle:
            // The radius comes from the unshifted figure, so moving it cannot change its size. The
            // "left" entry gives 160 / 2 = 80 around x = -70, which just reaches onto the screen.
            d.drawCircle(x1, y1, std::abs(f.x2 - f.x1) / 2.0, 6);
            break;
          case kPatterned:
            // The pattern has to advance over clipped pixels as well. If it restarted at the
            // screen edge, the visible dots would fall at different places in the two drawings.
            d.drawLine(x1, y1, x2, y2, 6, 0xE4E4, LineKind::Box);
            break;
        }
      };
      // The negative shift brings parts hidden past the right and bottom edges into view, the
      // positive one those past the left and top.
      for (int shift : {-37, 53}) {
        Display asked;
        asked.setScreenMode(ScreenMode::Gfx640x480x16);
        draw(asked, 0, 0);
        Display moved;
        moved.setScreenMode(ScreenMode::Gfx640x480x16);
        draw(moved, shift, shift);
        // Pixels that both screens can show: those of `asked` that stay on
        // the screen when moved, and those of `moved` that came from it.
        std::set<Point> a, b;
        for (auto p : pixelsOfColour(asked, 6)) {
          const Point q{p.first + shift, p.second + shift};
          if (q.first >= 0 && q.second >= 0 && q.first < 640 && q.second < 480) a.insert(q);
        }
        // Here q is the pixel's place in `asked` and serves only as the test, while p itself is
        // stored, so both sets use the coordinates of `moved`. With shift -37, a pixel at x = 610
        // came from 647, which `asked` could not show, and is left out.
        for (auto p : pixelsOfColour(moved, 6)) {
          const Point q{p.first - shift, p.second - shift};
          if (q.first >= 0 && q.second >= 0 && q.first < 640 && q.second < 480) b.insert(p);
        }
        EXPECT_EQ(a, b) << f.name << " kind " << kind << " shift " << shift;
      }
    }
  }
}

TEST(DisplayGraphics, FiguresFarOffTheScreenDrawNothing) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  // The y values lie 65535 apart, more than a 16-bit integer holds, so the line arithmetic needs a
  // wider type. The other figures stop exactly one pixel short of the screen, at column 320 and at
  // row 200.
  d.drawLine(-32768, -32768, -5, 32767, 9);
  d.drawLine(32767, -32768, 320, 32767, 9, kSolidPattern, LineKind::Box);
  d.drawLine(-300, 200, 32767, 32767, 9, kSolidPattern, LineKind::FilledBox);
  d.drawCircle(-500, -500, 100, 9);
  // The centre is on the screen but the ring is nowhere near it, and the radius exceeds a 32-bit
  // integer. NaN, in the next call, makes every ordered comparison false, so a test such as
  // "radius too large" alone would let it through.
  d.drawCircle(100, 100, 1e12, 9);
  d.drawCircle(100, 100, std::nan(""), 9);
  d.setPixel(320, 0, 9);
  d.setPixel(-1, 5, 9);
  d.floodFill(0, 200, 9);
  EXPECT_EQ(testkit::nonBlackPixels(d).size(), 0u);
}

// The vertical reach equals the radius at 640x480 and is five sixths of it at 320x200, rounded to
// whole pixels: 60 gives 50, and 7 gives 5.83, so 6. The centre is mid-screen and the radii are
// small enough that no circle is clipped.
TEST(DisplayGraphics, CircleReachesItsRadiusWithTheModesAspect) {
  struct Case {
    ScreenMode mode;
    double radius;
    int reachX;
    int reachY;
  };
  const Case cases[] = {
      {ScreenMode::Gfx640x480x16, 50, 50, 50},    {ScreenMode::Gfx640x480x16, 1, 1, 1},
      {ScreenMode::Gfx640x480x16, 199, 199, 199}, {ScreenMode::Gfx320x200x256, 60, 60, 50},
      {ScreenMode::Gfx320x200x256, 7, 7, 6},      {ScreenMode::Gfx320x200x256, 90, 90, 75},
      {ScreenMode::Gfx640x480x16, 20.4, 20, 20},
  };
  for (const Case& c : cases) {
    Display d;
    d.setScreenMode(c.mode);
    const int cx = d.pixelWidth() / 2;
    const int cy = d.pixelHeight() / 2;
    d.drawCircle(i16(cx), i16(cy), c.radius, 12);
    // The starting values lie beyond any screen coordinate, so a circle that drew nothing fails
    // the checks below instead of passing by chance.
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
    for (auto [x, y] : pixelsOfColour(d, 12)) {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
    EXPECT_EQ(cx - minX, c.reachX) << c.radius;
    EXPECT_EQ(maxX - cx, c.reachX) << c.radius;
    EXPECT_EQ(cy - minY, c.reachY) << c.radius;
    EXPECT_EQ(maxY - cy, c.reachY) << c.radius;
  }
}

TEST(DisplayGraphics, CircleIsRoundClosedAndHollow) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.drawCircle(300, 200, 80, 14);
  const auto ring = pixelsOfColour(d, 14);
  for (auto [x, y] : ring) {
    // The tolerance allows for rounding to the pixel grid but is less than one full pixel, so a
    // ring displaced by a whole step fails.
    EXPECT_NEAR(std::hypot(x - 300, y - 200), 80.0, 0.75) << x << "," << y;
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx != 0 || dy != 0) && ring.count({x + dx, y + dy})) ++neighbours;
    EXPECT_GE(neighbours, 2) << "gap next to " << x << "," << y;
  }
  // Hollow and closed: a fill from the centre stays inside the ring.
  d.floodFill(300, 200, 14);
  // This also guards the loop above, which would pass on an empty ring: without a border the fill
  // would reach the corner.
  EXPECT_EQ(d.pixel(0, 0), 0);
  EXPECT_EQ(d.pixel(300, 200), 14);
}

TEST(DisplayGraphics, FloodFillOfAOneColourScreenRepaintsAllOfIt) {
  for (ScreenMode mode : kBothModes) {
    Display d;
    d.setScreenMode(mode);
    d.floodFill(1, 1, 9);
    EXPECT_EQ(pixelsOfColour(d, 9).size(), static_cast<size_t>(d.pixelWidth() * d.pixelHeight()));
    d.floodFill(1, 1, 9);  // already that colour: nothing changes
    EXPECT_EQ(pixelsOfColour(d, 9).size(), static_cast<size_t>(d.pixelWidth() * d.pixelHeight()));
  }
}

TEST(DisplayGraphics, FloodFillStopsAtABorderOfTheFillColourOnly) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.drawLine(100, 100, 200, 150, 4, kSolidPattern, LineKind::Box);
  d.drawLine(120, 110, 130, 120, 2, kSolidPattern, LineKind::FilledBox);  // other colour inside
  d.floodFill(150, 120, 4);
  // The outline already has the fill colour, so together with the repainted inside, including the
  // block of colour 2, it makes up the full rectangle.
  EXPECT_EQ(pixelsOfColour(d, 4), rectangle(100, 100, 200, 150));
  EXPECT_EQ(d.pixel(99, 120), 0);
  // A diagonal border holds a 4-connected fill.
  Display diag;
  diag.setScreenMode(ScreenMode::Gfx320x200x256);
  // The line's pixels all have x + y = 150 and touch only at corners. A step left, right, up or
  // down changes that sum by exactly 1, so a fill from (1, 1) cannot get past it: (50, 50) is
  // reached, (100, 100) is not.
  diag.drawLine(0, 150, 150, 0, 7);
  diag.floodFill(1, 1, 7);
  EXPECT_EQ(diag.pixel(100, 100), 0);
  EXPECT_EQ(diag.pixel(50, 50), 7);
}

// Against a plain breadth-first fill on a cluttered screen, where runs
// split and merge in every direction.
TEST(DisplayGraphics, FloodFillMatchesABreadthFirstFillOnAClutteredScreen) {
  // The fixed seed makes a failure repeatable. The expected image is worked out from the screen as
  // drawn, so the check does not depend on which figures the generator yields.
  std::mt19937 random(7);
  for (int round = 0; round < 4; ++round) {
    Display d;
    d.setScreenMode(ScreenMode::Gfx320x200x256);
    std::uniform_int_distribution<int> x(0, 319), y(0, 199), c(1, 3);
    for (int i = 0; i < 120; ++i) {
      d.drawLine(i16(x(random)), i16(y(random)), i16(x(random)), i16(y(random)), i16(c(random)),
                 kSolidPattern, i % 3 == 0 ? LineKind::Box : LineKind::Line);
    }
    for (int i = 0; i < 3000; ++i) d.setPixel(i16(x(random)), i16(y(random)), i16(c(random)));
    const int sx = x(random), sy = y(random);
    const uint8_t fill = 2;
    // Copied before the fill under test runs. The pixels are one byte each in row order, so (x, y)
    // is at y * 320 + x.
    std::vector<uint8_t> expected(d.pixels().begin(), d.pixels().end());
    if (expected[static_cast<size_t>(sy * 320 + sx)] != fill) {
      std::deque<Point> queue{{sx, sy}};
      // Pixels are coloured when queued, not when taken out, so each enters the queue at most
      // once. The fill colour thus serves as both border and visited mark.
      expected[static_cast<size_t>(sy * 320 + sx)] = fill;
      while (!queue.empty()) {
        auto [px, py] = queue.front();
        queue.pop_front();
        for (Point n :
             {Point{px + 1, py}, Point{px - 1, py}, Point{px, py + 1}, Point{px, py - 1}}) {
          if (n.first < 0 || n.second < 0 || n.first >= 320 || n.second >= 200) continue;
          uint8_t& p = expected[static_cast<size_t>(n.second * 320 + n.first)];
          if (p == fill) continue;
          p = fill;
          queue.push_back(n);
        }
      }
    }
    d.floodFill(i16(sx), i16(sy), fill);
    // Compares the whole screen, so paint that leaks outside the region fails as surely as a
    // missed pixel.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.pixels().begin())) << round;
  }
}

TEST(DisplayGraphics, ColourRuleOfEachMode) {
  enum Service { kLine, kPixel, kFill, kCircle };
  struct Case {
    ScreenMode mode;
    Service service;
    int16_t colour;
    int expected;
  };
  // At 320x200 the low eight bits count: 300 - 256 = 44. At 640x480 the low byte is taken first
  // and then limited to 15, so 270 gives 14, while -139 gives 117 and so 15. For lines and fills
  // -1 means the foreground, but setPixel treats it as a plain number, hence 255.
  const Case cases[] = {
      {ScreenMode::Gfx320x200x256, kLine, 256, 0},
      {ScreenMode::Gfx320x200x256, kLine, 300, 44},
      {ScreenMode::Gfx320x200x256, kLine, 255, 255},
      {ScreenMode::Gfx320x200x256, kLine, -1, 15},  // the foreground
      {ScreenMode::Gfx320x200x256, kPixel, -1, 255},
      {ScreenMode::Gfx320x200x256, kPixel, 257, 1},
      {ScreenMode::Gfx320x200x256, kFill, -1, 15},
      {ScreenMode::Gfx320x200x256, kCircle, 511, 255},
      {ScreenMode::Gfx640x480x16, kLine, 16, 15},
      {ScreenMode::Gfx640x480x16, kLine, 256, 0},
      {ScreenMode::Gfx640x480x16, kLine, 270, 14},
      {ScreenMode::Gfx640x480x16, kLine, -139, 15},
      {ScreenMode::Gfx640x480x16, kLine, -1, 15},
      {ScreenMode::Gfx640x480x16, kPixel, -1, 15},
      {ScreenMode::Gfx640x480x16, kPixel, 9, 9},
      {ScreenMode::Gfx640x480x16, kFill, 100, 15},
      {ScreenMode::Gfx640x480x16, kCircle, 16, 15},
  };
  for (const Case& c : cases) {
    Display d;
    d.setScreenMode(c.mode);
    d.floodFill(0, 0, 3);  // a background that none of the cases draw
    switch (c.service) {
      case kLine:
        // Equal end points make a one-pixel line, and the radius of 0 below makes a one-pixel
        // circle, so each service can be judged at the same point.
        d.drawLine(10, 10, 10, 10, c.colour);
        break;
      case kPixel:
        d.setPixel(10, 10, c.colour);
        break;
      case kFill:
        d.floodFill(10, 10, c.colour);
        break;
      case kCircle:
        d.drawCircle(10, 10, 0, c.colour);
        break;
    }
    EXPECT_EQ(d.pixel(10, 10), c.expected) << "colour " << c.colour << " service " << c.service;
  }
  // -1 follows the foreground that setColor chose.
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.setColor(4);
  d.drawLine(0, 0, 5, 0, -1);
  EXPECT_EQ(d.pixel(3, 0), 4);
}

TEST(DisplayGraphics, EveryDrawingCallIsOneChange) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  // Read after the mode is set, so that only the four drawing calls count. The command string
  // holds two strokes but still adds one.
  const uint64_t before = d.changeCount();
  d.drawLine(0, 0, 639, 479, 3, kSolidPattern, LineKind::FilledBox);
  d.drawCircle(100, 100, 50, 4);
  d.floodFill(0, 0, 5);
  d.drawCommands("R100 D100");
  EXPECT_EQ(d.changeCount() - before, 4u);
}

}  // namespace
}  // namespace galo

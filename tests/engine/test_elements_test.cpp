// What the elements of the graphics tests draw, on the real display: each
// test's random figures drawn in the listed order and handed to the drawing
// services as they are, checked by replaying the same calls on a second
// display from the same generator state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/timed_tests.h"
#include "engine_world.h"
#include "platform/numbers.h"
#include "support/recording_printer.h"
#include "support/virtual_clock.h"

namespace galo {
namespace {

using testkit::TestMachine;
using testkit::useSteppedClock;

struct Figures {
  Random& random;
  int16_t upTo(int16_t n) { return i16(std::floor(static_cast<double>(random.rnd()) * n) + 1); }
  int16_t below(int16_t n) { return i16(std::floor(static_cast<double>(random.rnd()) * n)); }
};

struct Mode {
  int16_t videoMode;
  ScreenMode screen;
  int16_t width, height, colours, textColumns, textRows;
};
constexpr Mode k320{0, ScreenMode::Gfx320x200x256, 320, 200, 256, 40, 23};
constexpr Mode k640{1, ScreenMode::Gfx640x480x16, 640, 480, 16, 80, 28};

// One element of each test, as the listed draws and calls.
using Replay = std::function<void(Display&, Figures&, const Mode&)>;

struct ElementCase {
  int16_t test;
  Replay replay;
};

std::vector<ElementCase> elementCases() {
  return {
      {1,
       [](Display& d, Figures& f, const Mode& m) {
         const int16_t x = f.upTo(m.width), y = f.upTo(m.height), r = f.upTo(200);
         d.drawCircle(x, y, r, f.upTo(m.colours));
       }},
      {2,
       [](Display& d, Figures& f, const Mode& m) {
         const int16_t x1 = f.upTo(m.width), y1 = f.upTo(m.height);
         const int16_t x2 = f.upTo(m.width), y2 = f.upTo(m.height);
         d.drawLine(x1, y1, x2, y2, f.upTo(m.colours), kSolidPattern, LineKind::Line);
       }},
      {3,
       [](Display& d, Figures& f, const Mode& m) {
         const int16_t x1 = f.upTo(m.width), y1 = f.upTo(m.height);
         const int16_t x2 = f.upTo(m.width), y2 = f.upTo(m.height);
         d.drawLine(x1, y1, x2, y2, f.upTo(m.colours), kSolidPattern, LineKind::Box);
       }},
      {4,
       [](Display& d, Figures& f, const Mode& m) {
         const int16_t x1 = f.upTo(m.width), y1 = f.upTo(m.height);
         const int16_t x2 = f.upTo(m.width), y2 = f.upTo(m.height);
         d.drawLine(x1, y1, x2, y2, f.upTo(m.colours), kSolidPattern, LineKind::FilledBox);
       }},
      {5, [](Display& d, Figures& f, const Mode& m) { d.floodFill(1, 1, f.upTo(m.colours)); }},
      {6,
       [](Display& d, Figures& f, const Mode& m) {
         const int16_t x = f.upTo(m.width), y = f.upTo(m.height);
         d.setPixel(x, y, f.upTo(m.colours));
       }},
      {7,
       [](Display& d, Figures& f, const Mode& m) {
         std::vector<uint16_t> block(m.videoMode == 0 ? 230 : 200);
         d.drawLine(0, 0, 20, 20, f.upTo(i16(m.colours - 156)), kSolidPattern, LineKind::FilledBox);
         d.captureBlock(0, 0, 20, 20, block);
         d.pasteBlock(0, 0, block);
         const int16_t x = f.upTo(i16(m.width - 40)), y = f.upTo(i16(m.height - 40));
         d.pasteBlock(x, y, block);
       }},
      {8,
       [](Display& d, Figures& f, const Mode& m) {
         const int16_t column = f.upTo(i16(m.textColumns - 17)), row = f.upTo(m.textRows);
         d.locate(row, column);
         d.setColor(f.below(m.colours));
         d.printText("(C)1996 GALO Team", true);
       }},
      {9,
       [](Display& d, Figures& f, const Mode& m) {
         d.locate(24, 1);
         d.setColor(f.below(m.colours));
         d.printText(std::string(static_cast<size_t>(m.textColumns), '!'), true);
       }},
  };
}

// With a clock that jumps 7 s a reading, a 6 s test runs exactly one
// element, so the screen shows exactly what that element drew.
TEST(TestElements, OneElementDrawsTheListedFiguresInOrder) {
  for (const Mode& mode : {k320, k640}) {
    for (const ElementCase& c : elementCases()) {
      SCOPED_TRACE("test " + std::to_string(c.test) + " in mode " + std::to_string(mode.videoMode));
      TestMachine m;
      useSteppedClock(m, 7.0, 7.0 * 5000);
      m.pc.randomize(4321.0 + c.test);
      Random replayRandom = m.pc.random;
      runTest(m.session, mode.videoMode, c.test);
      EXPECT_EQ(m.state.ResultTable[static_cast<size_t>(c.test + (mode.videoMode == 0 ? 0 : 10))],
                0);

      VirtualClock clock;
      RecordingPrinter printer;
      testkit::MemoryReportFiles files;
      Machine expected(clock, printer, files);
      expected.display.setScreenMode(mode.screen);
      Figures figures{replayRandom};
      c.replay(expected.display, figures, mode);
      EXPECT_TRUE(std::ranges::equal(m.pc.display.pixels(), expected.display.pixels()));
      // Nothing else drew from the generator.
      EXPECT_EQ(m.pc.rnd(), replayRandom.rnd());
    }
  }
}

// The PC's timer for a test: a thread that advances the tick count every
// millisecond, so that each stretch of the timed loop between two ticks
// holds many elements, while the virtual clock still decides when the
// test ends.
class TickingTimer final : public TimerControl {
 public:
  explicit TickingTimer(Machine& pc)
      : ticks_(pc.attachTimerDevice(*this)), thread_([this](const std::stop_token& stop) {
          while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ticks_.fetch_add(1, std::memory_order_release);
            ticks_.notify_all();
          }
        }) {}
  void keepTicking() override {}

 private:
  std::atomic<uint32_t>& ticks_;
  std::jthread thread_;
};

// The points test keeps the generator, the framebuffer's address and the
// pen in registers between two ticks and hands them back at each tick. After
// a whole test of such stretches the display and the generator must stand
// exactly as after the same number of single setPixel calls with the
// figures drawn one by one: the same pixels, the same change count, the
// same pen, and the generator at the same place.
TEST(TestElements, PointsBetweenTicksEndAsSinglePixelsDo) {
  for (const Mode& mode : {k320, k640}) {
    SCOPED_TRACE("mode " + std::to_string(mode.videoMode));
    TestMachine m;
    useSteppedClock(m, 0.25);
    m.state.testSeconds = 3;
    m.pc.randomize(606.0);
    Random replayRandom = m.pc.random;
    const uint64_t changesBefore = m.pc.display.changeCount();
    const TickingTimer timer(m.pc);
    runTest(m.session, mode.videoMode, 6);
    const size_t slot = 6 + (mode.videoMode == 0 ? 0 : 10);
    const double elements = m.state.Measured[slot].elements;
    // A dozen clock readings time the test: far more elements than that
    // means that the stretches between ticks really held many of them.
    EXPECT_GT(elements, 1000);

    VirtualClock clock;
    RecordingPrinter printer;
    testkit::MemoryReportFiles files;
    Machine expected(clock, printer, files);
    const uint64_t expectedBefore = expected.display.changeCount();
    expected.display.setScreenMode(mode.screen);
    Figures figures{replayRandom};
    for (double i = 0; i < elements; ++i) {
      const int16_t x = figures.upTo(mode.width), y = figures.upTo(mode.height);
      expected.display.setPixel(x, y, figures.upTo(mode.colours));
    }
    expected.display.setColor(15);  // as scoring does

    EXPECT_TRUE(std::ranges::equal(m.pc.display.pixels(), expected.display.pixels()));
    EXPECT_EQ(m.pc.display.changeCount() - changesBefore,
              expected.display.changeCount() - expectedBefore);
    EXPECT_EQ(m.pc.rnd(), replayRandom.rnd());
    // The pen is not readable, but a stroke from it to the origin shows it.
    m.pc.display.drawCommands("C9 M0,0");
    expected.display.drawCommands("C9 M0,0");
    EXPECT_TRUE(std::ranges::equal(m.pc.display.pixels(), expected.display.pixels()));
  }
}

// After any number of elements a single 21 x 21 block stands on the screen;
// in 16 colours its negative colour numbers show as white.
TEST(TestElements, PasteBlockLeavesOneBlockOnTheScreen) {
  for (const Mode& mode : {k320, k640}) {
    TestMachine m;
    useSteppedClock(m, 0.05);
    m.pc.randomize(99.0);
    runTest(m.session, mode.videoMode, 7);
    const Display& d = m.pc.display;
    int lit = 0;
    int minX = mode.width, minY = mode.height, maxX = -1, maxY = -1;
    uint8_t colour = 0;
    for (int y = 0; y < mode.height; ++y) {
      for (int x = 0; x < mode.width; ++x) {
        if (d.pixel(x, y) == 0) continue;
        ++lit;
        colour = d.pixel(x, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    EXPECT_GT(m.state.ResultTable[static_cast<size_t>(7 + (mode.videoMode == 0 ? 0 : 10))], 10);
    EXPECT_EQ(lit, 21 * 21);
    EXPECT_EQ(maxX - minX, 20);
    EXPECT_EQ(maxY - minY, 20);
    EXPECT_GE(minX, 1);
    EXPECT_LE(minX, mode.width - 40);
    EXPECT_GE(minY, 1);
    EXPECT_LE(minY, mode.height - 40);
    EXPECT_EQ(colour, mode.videoMode == 1 ? 15 : std::min<uint8_t>(colour, 100));
  }
}

// The pasted notices never reach the last two text rows, so nothing
// scrolls and those rows stay black.
TEST(TestElements, PasteTextKeepsOffTheLastTwoRows) {
  for (const Mode& mode : {k320, k640}) {
    TestMachine m;
    useSteppedClock(m, 0.01);
    runTest(m.session, mode.videoMode, 8);
    const Display& d = m.pc.display;
    const int cellHeight = mode.videoMode == 0 ? 8 : 16;
    const int firstFreeY = mode.textRows * cellHeight;
    bool lastRowsBlack = true;
    for (int y = firstFreeY; y < mode.height; ++y) {
      for (int x = 0; x < mode.width; ++x) lastRowsBlack = lastRowsBlack && d.pixel(x, y) == 0;
    }
    EXPECT_TRUE(lastRowsBlack);
    bool topRowDrawn = false;
    for (int y = 0; y < cellHeight; ++y) {
      for (int x = 0; x < mode.width; ++x) topRowDrawn = topRowDrawn || d.pixel(x, y) != 0;
    }
    EXPECT_TRUE(topRowDrawn);
  }
}

}  // namespace
}  // namespace galo

#include "engine/timed_tests.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cpu_element.h"
#include "engine/detail_screen.h"
#include "engine/disturbance.h"
#include "platform/numbers.h"
#include "textui/keyboard_helpers.h"

namespace galo {

namespace {

// The per-mode figures of one call.
struct ModeParameters {
  int16_t modeOffset;
  int16_t colourCount;
  int16_t screenWidth;
  int16_t screenHeight;
  int16_t blockWords;  // room for the 21 x 21 paste block, with some to spare
  int16_t textColumns;
  int16_t textRows;
};

// The screen's own figures, with test 8's row limit two rows short of the
// screen's.
constexpr ModeParameters parametersOf(ScreenMode screen, int16_t modeOffset, int16_t blockWords) {
  const ScreenModeFigures& f = figuresOf(screen);
  return {modeOffset, f.colourCount, f.pixelWidth,       f.pixelHeight,
          blockWords, f.textColumns, i16(f.textRows - 2)};
}

constexpr ModeParameters k320x200 =
    parametersOf(ScreenMode::Gfx320x200x256, slotOffsetOf(kVideo320x200), 230);
// Modes 2 and 3 file the CPU test with the 640 x 480 results.
constexpr ModeParameters k640x480 =
    parametersOf(ScreenMode::Gfx640x480x16, slotOffsetOf(kVideo640x480), 200);
static_assert(k320x200.textRows == 23 && k640x480.textRows == 28);

// Test 8 pastes this notice; 17 characters, in both editions.
constexpr std::string_view kPasteText = "(C)1996 GALO Team";
static_assert(kPasteText.size() == 17);

constexpr const char* kComputingCpuSpeed = "Computing CPU Speed";
constexpr const char* kPleaseWait = "Please wait this take a moment!";

// One call of runTest: the mode's figures and the elements of the ten
// tests, each a small function doing exactly the work of one element.
class TestRun {
 public:
  TestRun(Session& session, const ModeParameters& mode)
      : pc_(session.pc), d_(session.pc.display), m_(mode) {}

  // Tests 1-6: the random figures are drawn in the order written.
  void circle() {
    const int16_t x = randomUpTo(pc_, m_.screenWidth);
    const int16_t y = randomUpTo(pc_, m_.screenHeight);
    const int16_t radius = randomUpTo(pc_, 200);
    const int16_t colour = randomUpTo(pc_, m_.colourCount);
    d_.drawCircle(x, y, radius, colour);
  }

  void line(LineKind kind) {
    const int16_t x1 = randomUpTo(pc_, m_.screenWidth);
    const int16_t y1 = randomUpTo(pc_, m_.screenHeight);
    const int16_t x2 = randomUpTo(pc_, m_.screenWidth);
    const int16_t y2 = randomUpTo(pc_, m_.screenHeight);
    const int16_t colour = randomUpTo(pc_, m_.colourCount);
    d_.drawLine(x1, y1, x2, y2, colour, kSolidPattern, kind);
  }

  void fill() {
    const int16_t colour = randomUpTo(pc_, m_.colourCount);
    d_.floodFill(1, 1, colour);
  }

  void point() {
    const int16_t x = randomUpTo(pc_, m_.screenWidth);
    const int16_t y = randomUpTo(pc_, m_.screenHeight);
    const int16_t colour = randomUpTo(pc_, m_.colourCount);
    d_.setPixel(x, y, colour);
  }

  // Test 7. In 16 colours the colour count less 156 is negative, and the
  // colour rule shows nearly every number it gives as white.
  void setUpPasteBlock() {
    block_.assign(static_cast<size_t>(m_.blockWords), 0);
    const int16_t colour = randomUpTo(pc_, i16(m_.colourCount - 156));
    d_.drawLine(0, 0, 20, 20, colour, kSolidPattern, LineKind::FilledBox);
    d_.captureBlock(0, 0, 20, 20, block_);
    blockX_ = 0;
    blockY_ = 0;
  }

  // Pasting is an exclusive or: the first paste takes the block away from
  // where it stands, the second shows it at its new place.
  void pasteBlock() {
    d_.pasteBlock(blockX_, blockY_, block_);
    blockX_ = randomUpTo(pc_, i16(m_.screenWidth - 40));
    blockY_ = randomUpTo(pc_, i16(m_.screenHeight - 40));
    d_.pasteBlock(blockX_, blockY_, block_);
  }

  // Test 8. The row limit keeps the line break off the last two text rows,
  // so the screen never scrolls. The colour has no + 1: 0 occurs.
  void pasteText() {
    const int16_t column = randomUpTo(pc_, i16(m_.textColumns - i16(kPasteText.size())));
    const int16_t row = randomUpTo(pc_, m_.textRows);
    const int16_t colour = i16(pc_.random.floorOfNextTimes(m_.colourCount));
    d_.locate(row, column);
    d_.setColor(colour);
    d_.printText(kPasteText, true);
  }

  // Test 9: full-width lines of one character each, codes 33 to 255 in
  // turn; once they reach the bottom row every element scrolls the screen.
  void setUpScroll() {
    d_.locate(24, 1);
    scrollCode_ = 32;
  }

  void scrollLine() {
    scrollCode_ = i16(scrollCode_ + 1);
    if (scrollCode_ > 255) scrollCode_ = 33;
    const int16_t colour = i16(pc_.random.floorOfNextTimes(m_.colourCount));
    d_.setColor(colour);
    d_.printText(std::string(static_cast<size_t>(m_.textColumns), static_cast<char>(scrollCode_)),
                 true);
  }

  // Test 10's messages; the element itself is cpuElement().
  void showCpuMessages() {
    d_.setColor(7);
    d_.locate(3, 2);
    d_.printText(kComputingCpuSpeed, true);
    d_.locate(4, 2);
    d_.printText(kPleaseWait, true);
  }

 private:
  Machine& pc_;
  Display& d_;
  const ModeParameters& m_;
  std::vector<uint16_t> block_;
  int16_t blockX_ = 0;
  int16_t blockY_ = 0;
  int16_t scrollCode_ = 32;
};

}  // namespace

void scoreTest(Session& session, int16_t videoMode, int16_t testNumber, double elementCount,
               double savedSeconds) {
  BenchmarkState& s = session.state;
  session.pc.display.setColor(15);
  double rate = elementCount / s.testSeconds;
  // The CPU test's longer time is divided by before the user's is restored.
  if (savedSeconds != 0) s.testSeconds = savedSeconds;
  // Scaled scores use the single-precision 0.6, widened to double.
  if (s.scoringMode == ScoringMode::Scaled)
    rate = (s.modeOffset + rate) * static_cast<double>(0.6F);
  // Round to the nearest whole number, a fraction of exactly 0.5 going down.
  const double whole = std::floor(rate);
  rate = rate - whole > 0.5 ? whole + 1 : whole;
  s.lastRate = rate;
  s.ResultTable[static_cast<size_t>(testNumber + s.modeOffset)] = rate;
  if (s.scoringMode == ScoringMode::Detailed) {
    showTestDetail(session, videoMode, testNumber);
    waitForKey(session.pc);
  }
}

void runTest(Session& session, int16_t videoMode, int16_t testNumber) {
  Machine& pc = session.pc;
  BenchmarkState& s = session.state;

  const ModeParameters& mode = videoMode == kVideo320x200 ? k320x200 : k640x480;
  s.modeOffset = mode.modeOffset;
  if (videoMode == kVideo320x200) pc.display.setScreenMode(ScreenMode::Gfx320x200x256);
  if (videoMode == kVideo640x480) pc.display.setScreenMode(ScreenMode::Gfx640x480x16);

  TestRun run(session, mode);
  double savedSeconds = 0;
  delaySeconds(pc, kPauseSeconds);
  // Timing starts from the whole second, as it did on the reference
  // machines: a test draws for a little less than testSeconds, by the
  // fraction of the second at which it began, and is divided by the full
  // testSeconds all the same. The scores depend on it.
  const double startSecond = std::floor(static_cast<double>(pc.secondsSinceMidnight()));

  // The fine reads stay outside the loop, so the loop itself is untouched.
  int64_t loopNanoseconds = 0;
  bool disturbed = false;
  auto timed = [&](auto&& element) {
    const ProgramTimes timesBefore = pc.clock().programTimes();
    const int64_t loopStart = pc.clock().fineNanoseconds();
    const double count = timeElements(pc, startSecond, s.testSeconds, element);
    loopNanoseconds = pc.clock().fineNanoseconds() - loopStart;
    disturbed = wasDisturbed(timesBefore, pc.clock().programTimes(), loopNanoseconds);
    return count;
  };
  double elementCount = 0;
  switch (testNumber) {
    case 1:
      elementCount = timed([&] { run.circle(); });
      s.testLabel = "Draw circles";
      break;
    case 2:
      elementCount = timed([&] { run.line(LineKind::Line); });
      s.testLabel = "Draw lines";
      break;
    case 3:
      elementCount = timed([&] { run.line(LineKind::Box); });
      s.testLabel = "Draw rectangles";
      break;
    case 4:
      elementCount = timed([&] { run.line(LineKind::FilledBox); });
      s.testLabel = "Draw filled rectangles";
      break;
    case 5:
      elementCount = timed([&] { run.fill(); });
      s.testLabel = "Fill Region";
      break;
    case 6:
      // The mode stays the same for the whole test: its sizes and pixel
      // rule are picked here once, not for every point.
      if (videoMode == kVideo320x200) {
        elementCount = timed(Batched{[&] { return PointsBatch<ScreenMode::Gfx320x200x256>(pc); }});
      } else if (videoMode == kVideo640x480) {
        elementCount = timed(Batched{[&] { return PointsBatch<ScreenMode::Gfx640x480x16>(pc); }});
      } else {
        elementCount = timed([&] { run.point(); });
      }
      s.testLabel = "Plot points";
      break;
    case 7:
      run.setUpPasteBlock();
      elementCount = timed([&] { run.pasteBlock(); });
      s.testLabel = "Paste block";
      break;
    case 8:
      elementCount = timed([&] { run.pasteText(); });
      s.testLabel = "Paste text";
      break;
    case 9:
      run.setUpScroll();
      elementCount = timed([&] { run.scrollLine(); });
      s.testLabel = "Scroll text";
      break;
    case kCpuSpeedTest:
      if (cpuTestRaisesSeconds(s.testSeconds)) {
        savedSeconds = s.testSeconds;
        s.testSeconds = kCpuRaisedSeconds;
      }
      run.showCpuMessages();
      elementCount = timed([] { cpuElement(); });
      s.testLabel = "CPU SPEED";
      break;
    default:
      return;
  }
  s.Measured[static_cast<size_t>(testNumber + s.modeOffset)] = {
      elementCount, static_cast<double>(loopNanoseconds) / 1e9, pc.display.mode(), disturbed};
  scoreTest(session, videoMode, testNumber, elementCount, savedSeconds);
}

}  // namespace galo

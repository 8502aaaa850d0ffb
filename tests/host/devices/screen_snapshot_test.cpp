// The screen handed from the program's thread to the video device: packed
// on one side and unpacked on the other, it must be the very screen the
// program drew, in every mode, down to the state the next drawing uses.
#include "host/devices/screen_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace galo {
namespace {

// Everything a presenter or a test can read of a display.
void expectSameScreen(const Display& shown, const Display& drawn) {
  ASSERT_EQ(shown.mode(), drawn.mode());
  ASSERT_EQ(shown.pixelWidth(), drawn.pixelWidth());
  ASSERT_EQ(shown.pixelHeight(), drawn.pixelHeight());
  EXPECT_EQ(shown.textRows(), drawn.textRows());
  EXPECT_EQ(shown.textColumns(), drawn.textColumns());
  ASSERT_EQ(shown.pixels().size(), drawn.pixels().size());
  for (int y = 0; y < drawn.pixelHeight(); ++y) {
    for (int x = 0; x < drawn.pixelWidth(); ++x) {
      if (shown.pixel(x, y) != drawn.pixel(x, y)) {
        FAIL() << "pixel " << x << "," << y << " is " << int{shown.pixel(x, y)} << ", drawn "
               << int{drawn.pixel(x, y)};
      }
    }
  }
  for (int row = 1; row <= Display::kTextModeRows; ++row) {
    for (int column = 1; column <= Display::kTextModeColumns; ++column) {
      ASSERT_EQ(shown.cell(row, column), drawn.cell(row, column))
          << "cell " << row << "," << column;
    }
  }
  EXPECT_EQ(shown.cursorRow(), drawn.cursorRow());
  EXPECT_EQ(shown.cursorColumn(), drawn.cursorColumn());
  EXPECT_EQ(shown.cursorVisible(), drawn.cursorVisible());
  EXPECT_EQ(shown.foreground(), drawn.foreground());
  EXPECT_EQ(shown.background(), drawn.background());
  EXPECT_EQ(shown.windowTop(), drawn.windowTop());
  EXPECT_EQ(shown.windowBottom(), drawn.windowBottom());
  EXPECT_EQ(shown.changeCount(), drawn.changeCount());
  EXPECT_EQ(shown.ownsScreen(), drawn.ownsScreen());
}

struct RoundTrip {
  const char* name;
  std::function<void(Display&)> draw;
};

void everyColourInEveryColumn(Display& d, int colours) {
  // Each colour in odd and even columns, on every row a different phase.
  for (int y = 0; y < d.pixelHeight(); ++y) {
    for (int x = 0; x < d.pixelWidth(); ++x) {
      d.setPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<int16_t>((x + 3 * y) % colours));
    }
  }
}

const std::vector<RoundTrip>& roundTrips() {
  static const std::vector<RoundTrip> cases{
      {"16 colours, 640x480",
       [](Display& d) {
         d.setScreenMode(ScreenMode::Gfx640x480x16);
         everyColourInEveryColumn(d, 16);
         d.setColor(11, 4);
         d.setTextWindow(3, 20);
         d.locate(7, 79);
         d.printText("ab", false);  // leaves the cursor at the edge, a wrap pending
         d.drawCommands("BM100,100");
       }},
      {"256 colours, 320x200",
       [](Display& d) {
         d.setScreenMode(ScreenMode::Gfx320x200x256);
         everyColourInEveryColumn(d, 256);
         d.setColor(200, 0);
         d.locate(25, 39);
         d.printText("xy", false);
         d.drawCommands("BM7,9");
       }},
      {"text mode cells",
       [](Display& d) {
         d.setScreenMode(ScreenMode::TextMode);
         for (int row = 1; row <= Display::kTextModeRows; ++row) {
           for (int column = 1; column <= Display::kTextModeColumns; ++column) {
             const int n = (row - 1) * Display::kTextModeColumns + (column - 1);
             d.setColor(static_cast<int16_t>(n % 32), static_cast<int16_t>(n / 32 % 8));
             d.locate(static_cast<int16_t>(row), static_cast<int16_t>(column));
             d.printText(std::string(1, static_cast<char>(n % 256)), false);
           }
         }
         d.setTextWindow(2, 24);
         d.locate(12, 40, false);
       }},
      {"16 colours after 256 colours, a block pasted",
       [](Display& d) {
         d.setScreenMode(ScreenMode::Gfx320x200x256);
         everyColourInEveryColumn(d, 256);
         d.setScreenMode(ScreenMode::Gfx640x480x16);
         everyColourInEveryColumn(d, 16);
         std::vector<uint16_t> block(4 + 4 * 40);
         d.captureBlock(1, 1, 11, 10, block);
         d.pasteBlock(301, 200, block);
       }},
  };
  return cases;
}

TEST(ScreenSnapshot, ARoundTripGivesTheScreenExactlyInEveryMode) {
  // One device display for all cases, as the video device keeps one: each
  // screen lands on what the one before it left.
  Display shown;
  ScreenSnapshot snapshot;
  for (const RoundTrip& trip : roundTrips()) {
    SCOPED_TRACE(trip.name);
    Display drawn;
    trip.draw(drawn);
    snapshot.take(drawn);
    snapshot.restoreInto(shown);
    expectSameScreen(shown, drawn);
    if (drawn.mode() == ScreenMode::Gfx640x480x16) {
      EXPECT_EQ(snapshot.framebufferBytes(), drawn.pixels().size() / 2);
    }
    // The state the next drawing starts from came along too: the pending
    // wrap, the pen, the colours and the text window.
    for (Display* d : {&shown, &drawn}) {
      d->printText("next", true);
      d->printText("line", false);
      if (d->isGraphics()) d->drawCommands("R20D20");
    }
    expectSameScreen(shown, drawn);
  }
}

TEST(ScreenSnapshot, CarriesTheTextWrittenBeforeTheScreenIsTaken) {
  Display drawn;
  drawn.printText("before the screen is taken", true);
  ScreenSnapshot snapshot;
  snapshot.take(drawn);
  Display shown;
  snapshot.restoreInto(shown);
  EXPECT_FALSE(shown.ownsScreen());
  EXPECT_EQ(shown.takeTeletype(), "before the screen is taken\n");
}

TEST(ScreenSnapshot, PacksTwoPixelsAByteLeftInTheLowNibble) {
  // Lengths around the loops' blocks, so that the rest after the last
  // whole block is packed too.
  for (const std::size_t bytes :
       {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{130}}) {
    SCOPED_TRACE(bytes);
    std::vector<uint8_t> pixels(2 * bytes);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 16);
    std::vector<uint8_t> packed(bytes);
    packPixelPairs(pixels, packed);
    for (std::size_t i = 0; i < bytes; ++i) {
      ASSERT_EQ(packed[i], pixels[2 * i] | pixels[2 * i + 1] << 4) << "byte " << i;
    }
    std::vector<uint8_t> unpacked(2 * bytes, 0xEE);
    unpackPixelPairs(packed, unpacked);
    EXPECT_EQ(unpacked, pixels);
  }
}

}  // namespace
}  // namespace galo

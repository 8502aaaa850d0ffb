#include "charts/panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/display.h"

namespace galo {
namespace {

TEST(DrawPanel, OuterFrameOfTheCharts) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  drawPanel(display, 1, 1, 638, 478, PanelStyle::Raised);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      int expected = 7;  // the face
      if (x == 0 || y == 0) {
        expected = 0;  // untouched
      } else if (x == 639 && y == 479) {
        expected = 8;  // the one dark corner
      } else if (x == 1 || y == 1) {
        expected = 15;
      } else if (x == 639 || y == 479) {
        expected = 8;
      }
      ASSERT_EQ(display.pixel(x, y), expected) << x << "," << y;
    }
  }
}

// A 6 x 4 panel at (2, 1) as a picture: digits are colour numbers in hex.
std::vector<std::string> smallPanel(int16_t style) {
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  drawPanel(display, 2, 1, 5, 3, style);
  std::vector<std::string> rows;
  for (int y = 0; y < 6; ++y) {
    std::string row;
    for (int x = 0; x < 9; ++x) row.push_back("0123456789ABCDEF"[display.pixel(x, y)]);
    rows.push_back(row);
  }
  return rows;
}

TEST(DrawPanel, StylesAsPictures) {
  using Rows = std::vector<std::string>;
  // clang-format off
  EXPECT_EQ(smallPanel(0), (Rows{
      "000000000",
      "00FFFFFF0",
      "00F777780",
      "00F777780",
      "00F888880",
      "000000000",
  }));
  EXPECT_EQ(smallPanel(1), (Rows{
      "000000000",
      "008888880",
      "0087777F0",
      "0087777F0",
      "008FFFFF0",
      "000000000",
  }));
  EXPECT_EQ(smallPanel(3), (Rows{
      "000000000",
      "008888880",
      "0081111F0",
      "0081111F0",
      "008FFFFF0",
      "000000000",
  }));
  // clang-format on
  // Any other style: flat, light blue all round a blue face.
  for (const int other : {2, 4, -1}) {
    // clang-format off
    EXPECT_EQ(smallPanel(static_cast<int16_t>(other)), (Rows{
        "000000000",
        "009999990",
        "009111190",
        "009111190",
        "009999990",
        "000000000",
    })) << other;
    // clang-format on
  }
}

}  // namespace
}  // namespace galo

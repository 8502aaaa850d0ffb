// PNG pictures of the screen, read back with libpng.
#include "host/system/picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/palette.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

namespace fs = std::filesystem;

// Pixels are stored row by row from the top, three bytes each, with no padding between rows.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  // In a 320 pixel wide image, (15, 25) starts at byte (25 * 320 + 15) * 3 = 24045. The
  // coordinates must lie inside the image, as nothing checks them.
  Rgb at(int x, int y) const {
    const auto i = static_cast<size_t>((y * width + x) * 3);
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

RgbImage readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  // The format has to be set between the two calls: the first fills in the size from the header,
  // and PNG_IMAGE_SIZE depends on the format. At three bytes a pixel, 320x200 needs 192000 bytes.
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr), 0) << image.message;
  return out;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("galo_picture_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(PictureTest, GraphicsScreensRoundTripInTheirPaletteColours) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  d.drawLine(10, 20, 30, 40, 40, kSolidPattern, LineKind::FilledBox);  // bright red
  d.setPixel(319, 199, 6);
  const std::string path = (folder_ / "a.png").string();
  savePicture(d, path);
  RgbImage image = readPng(path);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.at(15, 25), (Rgb{255, 0, 0}));
  // This is the last pixel of the image, so a shifted or shortened row would show here.
  EXPECT_EQ(image.at(319, 199), (Rgb{0xAA, 0x55, 0x00}));  // brown
  EXPECT_EQ(image.at(0, 0), (Rgb{0, 0, 0}));

  d.setScreenMode(ScreenMode::Gfx640x480x16);
  d.setPixel(639, 0, 14);
  // The path is used a second time, so this save must replace the first picture.
  savePicture(d, path);
  image = readPng(path);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.at(639, 0), (Rgb{0xFF, 0xFF, 0x55}));
}

TEST_F(PictureTest, TextScreenIsDrawnWithTheTallGlyphsInItsAttributes) {
  Display d;
  d.setScreenMode(ScreenMode::TextMode);
  d.setColor(14, 1);
  d.clearScreen();
  // Row 2, column 3, counted from 1: with cells of 8x16 pixels it covers x 16 to 23 and y 16 to
  // 31. The checks below take two opposite corners and the first pixel to its right.
  d.locate(2, 3);
  d.printText("\xDB", false);  // a full block: every pixel of the cell in the foreground
  const std::string path = (folder_ / "text.png").string();
  savePicture(d, path);
  const RgbImage image = readPng(path);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(image.at(16, 16), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(image.at(23, 31), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(image.at(24, 16), (Rgb{0, 0, 0xAA}));  // the next cell: blue background
}

TEST_F(PictureTest, NextPictureTakesTheFirstFreeNumberAndKeepsOldOnes) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx640x480x16);
  const std::string folder = folder_.string();
  EXPECT_EQ(saveNextPicture(d, folder), folder + "/GALO0001.PNG");
  // The rename frees number 1 and takes number 2, so the next picture fills the gap and the one
  // after it has to skip to 3.
  fs::rename(folder_ / "GALO0001.PNG", folder_ / "GALO0002.PNG");
  EXPECT_EQ(saveNextPicture(d, folder), folder + "/GALO0001.PNG");
  EXPECT_EQ(saveNextPicture(d, folder), folder + "/GALO0003.PNG");
  EXPECT_EQ(readPng(folder + "/GALO0003.PNG").width, 640);
}

TEST_F(PictureTest, AFolderThatCannotBeWrittenFailsWithTheReason) {
  Display d;
  d.setScreenMode(ScreenMode::Gfx320x200x256);
  try {
    // A missing folder must end the search for a free number with a failure; the folder is not
    // created.
    saveNextPicture(d, (folder_ / "missing").string());
    FAIL() << "no failure";
  } catch (const PlatformFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("No such file"), std::string::npos)
        << failure.what();
  }
  EXPECT_THROW(savePicture(d, (folder_ / "missing" / "x.png").string()), PlatformFailure);
}

}  // namespace
}  // namespace galo

// PNG pictures of the video memory, written with libpng.
#include "host/system/picture.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/system/disk_report_files.h"
#include "host/system/output_file.h"
#include "platform/display/display.h"
#include "platform/display/glyphs.h"
#include "platform/display/palette.h"
#include "platform/fill_in.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

struct IndexedImage {
  int width = 0;
  int height = 0;
  int colours = 16;  // palette entries used
  std::vector<uint8_t> pixels;
};

// The text screen as the window shows it: 8 x 16 cells, foreground and
// background from each cell's attribute (blinking text is shown lit).
IndexedImage renderTextScreen(const Display& display) {
  IndexedImage image;
  image.width = Display::kTextModeColumns * 8;
  image.height = Display::kTextModeRows * 16;
  image.pixels.resize(static_cast<size_t>(image.width * image.height));
  for (int row = 1; row <= Display::kTextModeRows; ++row) {
    for (int column = 1; column <= Display::kTextModeColumns; ++column) {
      const TextCell& cell = display.cell(row, column);
      const auto ink = static_cast<uint8_t>(cell.attribute & 0x0F);
      const auto paper = static_cast<uint8_t>((cell.attribute >> 4) & 0x07);
      const auto& glyph = kGlyphs8x16[cell.code];
      for (int y = 0; y < 16; ++y) {
        uint8_t* out = image.pixels.data() +
                       static_cast<size_t>(((row - 1) * 16 + y) * image.width + (column - 1) * 8);
        for (int x = 0; x < 8; ++x)
          out[x] = (glyph[static_cast<size_t>(y)] & (0x80 >> x)) ? ink : paper;
      }
    }
  }
  return image;
}

IndexedImage imageOf(const Display& display) {
  if (!display.isGraphics()) return renderTextScreen(display);
  IndexedImage image;
  image.width = display.pixelWidth();
  image.height = display.pixelHeight();
  image.colours = display.mode() == ScreenMode::Gfx320x200x256 ? 256 : 16;
  image.pixels.assign(display.pixels().begin(), display.pixels().end());
  return image;
}

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  bytes->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng reports errors by a long jump back to the jump point; this
// function holds nothing that the jump could skip or clobber, and turns the
// jump into a result.
bool encodePng(png_structp png, png_infop info, std::string* bytes, const IndexedImage& image,
               png_colorp palette, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, bytes, appendToBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, image.colours);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// The picture is made in memory and only then written, so that a file is
// touched only once there is a whole picture to put in its place.
std::string encodeImage(const IndexedImage& image, const FileTexts& texts) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y * image.width));
  }
  std::vector<png_color> palette(static_cast<size_t>(image.colours));
  for (size_t i = 0; i < palette.size(); ++i) {
    const Rgb c = defaultVgaPalette()[i];
    palette[i] = png_color{c.r, c.g, c.b};
  }
  std::string bytes;
  const bool encoded = png != nullptr && info != nullptr &&
                       encodePng(png, info, &bytes, image, palette.data(), rows.data());
  png_destroy_write_struct(&png, &info);
  // The failure becomes an exception only once libpng has been left.
  if (!encoded) throw PlatformFailure(texts.cannotMakePicture);
  return bytes;
}

}  // namespace

std::string pictureBytes(const Display& display, const FileTexts& texts) {
  return encodeImage(imageOf(display), texts);
}

void savePicture(const Display& display, const std::string& path, const FileTexts& texts) {
  writeOutputFile(path, pictureBytes(display, texts), FileKind::Picture, texts);
}

std::string saveNextPicture(const Display& display, const std::string& folder,
                            const FileTexts& texts) {
  const std::string bytes = pictureBytes(display, texts);
  DiskReportFiles file(folder.empty() ? "." : folder, FileKind::Picture, texts);
  for (int number = 1; number <= 9999; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "GALO%04d.PNG", number);
    // Added only where no file has the name, so that an existing picture
    // (or one another program writes at the same moment) is never replaced.
    file.open(name);
    file.print(bytes, false);
    if (file.addAsNew()) return folder.empty() ? name : folder + "/" + name;
  }
  throw PlatformFailure(fillIn(texts.noFreePictureName, {folder.empty() ? "." : folder}));
}

}  // namespace galo

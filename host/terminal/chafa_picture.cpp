#include "host/terminal/chafa_picture.h"

#include <chafa.h>

#include <algorithm>

#include "host/terminal/picture_scaling.h"
#include "platform/display/display.h"
#include "platform/numbers.h"

namespace galo {
namespace {

int ceilDivide(int value, int divisor) {
  return static_cast<int>((int64_t{value} + divisor - 1) / divisor);
}

// The framebuffer's picture at width x height (repeated pixels, or the
// area average below the framebuffer's size) as RGBA on a black canvas of
// canvasWidth x canvasHeight.
void scaleFramebuffer(const Display& display, int width, int height, int canvasWidth,
                      int canvasHeight, std::vector<uint8_t>& rgba) {
  rgba.assign(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight) * 4,
              0);
  for (std::size_t at = 3; at < rgba.size(); at += 4) rgba[at] = 255;
  std::vector<uint8_t> rgb;
  framebufferPicture(display, width, height, rgb);
  for (int y = 0; y < height && y < canvasHeight; ++y) {
    const uint8_t* in = rgb.data() + static_cast<std::ptrdiff_t>(y) * width * 3;
    uint8_t* out = rgba.data() + static_cast<std::ptrdiff_t>(y) * canvasWidth * 4;
    for (int x = 0; x < width && x < canvasWidth; ++x) {
      out[x * 4] = in[x * 3];
      out[x * 4 + 1] = in[x * 3 + 1];
      out[x * 4 + 2] = in[x * 3 + 2];
    }
  }
}

ChafaCanvasMode canvasModeOf(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ColourDepth::Ansi256:
      // The cube and greys: the first 16 follow the terminal's theme.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::Ansi16:
      break;
  }
  return CHAFA_CANVAS_MODE_INDEXED_16;
}

}  // namespace

PictureLayout pictureLayout(PictureKind kind, TerminalSize terminal, CellSize cell,
                            int framebufferWidth, int framebufferHeight) {
  if (terminal.columns < 1 || terminal.rows < 1 || cell.width < 1 || cell.height < 1 ||
      framebufferWidth < 1 || framebufferHeight < 1 || kind == PictureKind::None) {
    return {};
  }
  // Every size below is worked out in 64 bits or doubles and capped before
  // it becomes an int: a terminal may say anything about its cells.
  PictureLayout layout;
  if (kind == PictureKind::Symbols) {
    // 4 wide for 3 high, in pixels of the terminal's cells.
    layout.rows = terminal.rows;
    const double columns =
        std::clamp(roundHalfEven(layout.rows * 4.0 * cell.height / (3.0 * cell.width)), 1.0,
                   static_cast<double>(terminal.columns) + 1);
    layout.columns = static_cast<int>(columns);
    if (layout.columns > terminal.columns) {
      layout.columns = terminal.columns;
      layout.rows = static_cast<int>(
          std::clamp(roundHalfEven(layout.columns * 3.0 * cell.width / (4.0 * cell.height)), 1.0,
                     static_cast<double>(terminal.rows)));
    }
    return layout;
  }
  const auto roomWidth = static_cast<int>(
      std::min<int64_t>(int64_t{terminal.columns} * cell.width, kLargestPictureSide));
  const auto roomHeight = static_cast<int>(std::min<int64_t>(
      int64_t{std::max(terminal.rows - 1, 1)} * cell.height, kLargestPictureSide * 3 / 4));
  // The largest whole multiple of the framebuffer's width whose 4:3 shape
  // fits; else the largest 4:3 picture that fits at all.
  int scale = 0;
  while (framebufferWidth * (scale + 1) <= roomWidth &&
         framebufferWidth * (scale + 1) * 3 / 4 <= roomHeight) {
    ++scale;
  }
  layout.width = scale > 0 ? framebufferWidth * scale : std::min(roomWidth, roomHeight * 4 / 3);
  layout.width = std::max(layout.width, 1);
  layout.height = std::max(1, static_cast<int>(roundHalfEven(layout.width * 3.0 / 4.0)));
  layout.columns = ceilDivide(layout.width, cell.width);
  layout.rows = ceilDivide(layout.height, cell.height);
  return layout;
}

ChafaPicture::ChafaPicture(PictureKind kind, ColourDepth depth) : kind_(kind), depth_(depth) {
  // Chafa would spread its work over every core; one thread keeps the
  // picture's cost where the presenter runs and off the timed tests'.
  chafa_set_n_threads(1);
  // The sequences of every protocol and colour form: which ones are used
  // is this class's choice, made from the terminal's abilities.
  termInfo_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  symbols_ = chafa_symbol_map_new();
  // Block elements only: halves, quadrants, eighths, the full block and
  // the space, which every terminal font has.
  chafa_symbol_map_add_by_tags(
      symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  chafa_symbol_map_remove_by_tags(symbols_, CHAFA_SYMBOL_TAG_STIPPLE);
}

ChafaPicture::~ChafaPicture() {
  chafa_symbol_map_unref(symbols_);
  chafa_term_info_unref(termInfo_);
}

std::vector<std::string> ChafaPicture::draw(const Display& display, const PictureLayout& layout,
                                            CellSize cell) {
  std::vector<std::string> out;
  if (layout.columns < 1 || layout.rows < 1 || kind_ == PictureKind::None ||
      kind_ == PictureKind::Sixel || kind_ == PictureKind::Kitty) {
    return out;
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  // Chafa's contrast boost would change the PC's colours.
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  int canvasWidth = 0;
  int canvasHeight = 0;
  if (kind_ == PictureKind::Symbols) {
    chafa_canvas_config_set_geometry(config, layout.columns, layout.rows);
    chafa_canvas_config_set_canvas_mode(config, canvasModeOf(depth_));
    chafa_canvas_config_set_symbol_map(config, symbols_);
    // The framebuffer goes in at its own size; Chafa fits it to the cells.
    canvasWidth = display.pixelWidth();
    canvasHeight = display.pixelHeight();
    scaleFramebuffer(display, canvasWidth, canvasHeight, canvasWidth, canvasHeight, rgba_);
  } else {
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2);
    // The protocol places the picture over whole cells; however large the
    // terminal says they are, the canvas stays within the largest picture.
    canvasWidth = static_cast<int>(
        std::min<int64_t>(int64_t{layout.columns} * cell.width, kLargestPictureSide));
    canvasHeight = static_cast<int>(
        std::min<int64_t>(int64_t{layout.rows} * cell.height, kLargestPictureSide));
    chafa_canvas_config_set_geometry(config, layout.columns, layout.rows);
    chafa_canvas_config_set_cell_geometry(config, std::max(1, canvasWidth / layout.columns),
                                          std::max(1, canvasHeight / layout.rows));
    scaleFramebuffer(display, std::min(layout.width, canvasWidth),
                     std::min(layout.height, canvasHeight), canvasWidth, canvasHeight, rgba_);
  }
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), canvasWidth,
                               canvasHeight, canvasWidth * 4);
  GString* printed = chafa_canvas_print(canvas, termInfo_);
  const std::string_view text(printed->str, printed->len);
  if (kind_ == PictureKind::Symbols) {
    // Chafa ends each row with a line feed, which in raw mode would not
    // return to the first column: the presenter places every row itself.
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      out.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
  } else {
    out.emplace_back(text);
  }
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return out;
}

}  // namespace galo

// Drawing the screen in the window: the video memory turned into XRGB
// pixels, then widened by whole numbers onto the window's surface.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "host/window/sdl_library.h"
#include "host/window/window_layout.h"
#include "host/window/window_presenter_sdl.h"
#include "platform/display/display.h"
#include "platform/display/glyphs.h"
#include "platform/display/palette.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 16;

// The window surface's usual layout: 32 bits, red, green and blue from the
// high byte down, the top byte unused.
uint32_t xrgb(const Rgb& rgb) {
  return 0xFF000000U | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 |
         rgb.b;
}

}  // namespace

void WindowPresenter::render(const Display& display) {
  const int width = display.isGraphics() ? display.pixelWidth() : 80 * kTextCellWidth;
  const int height = display.isGraphics() ? display.pixelHeight() : 25 * kTextCellHeight;
  if (width != frameWidth_ || height != frameHeight_) {
    if (frameSurface_ != nullptr) sdl().FreeSurface(frameSurface_);
    frameSurface_ = nullptr;
    frameWidth_ = width;
    frameHeight_ = height;
    frame_.assign(static_cast<std::size_t>(width * height), 0);
    // The picture's place in the window changes with its size: the bars
    // around it are drawn again.
    windowSurfaceWidth_ = windowSurfaceHeight_ = 0;
  }
  if (display.isGraphics()) {
    renderGraphics(display);
  } else {
    renderText(display);
  }
}

void WindowPresenter::renderGraphics(const Display& display) {
  // The 16-colour mode's pixels never exceed 15, and the default palette
  // starts with the 16 PC colours, so one table serves both modes.
  static const std::array<uint32_t, 256> colours = [] {
    std::array<uint32_t, 256> table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
      table[index] = xrgb(defaultVgaPalette()[index]);
    }
    return table;
  }();
  const std::span<const uint8_t> pixels = display.pixels();
  const std::size_t count = std::min(pixels.size(), frame_.size());
  for (std::size_t i = 0; i < count; ++i) frame_[i] = colours[pixels[i]];
}

// The text mode with the 8 x 16 glyphs, as a VGA shows it. The cursor is
// the PC's underline in the cell's foreground colour.
void WindowPresenter::renderText(const Display& display) {
  const int stride = frameWidth_;
  for (int row = 1; row <= Display::kTextModeRows; ++row) {
    for (int column = 1; column <= Display::kTextModeColumns; ++column) {
      const TextCell& cell = display.cell(row, column);
      const uint32_t foreground = xrgb(pcColours()[cell.attribute & 15]);
      const uint32_t background = xrgb(pcColours()[(cell.attribute >> 4) & 7]);
      const auto& glyph = kGlyphs8x16[cell.code];
      const bool cursorHere =
          display.cursorVisible() && display.cursorRow() == row && display.cursorColumn() == column;
      for (int y = 0; y < kTextCellHeight; ++y) {
        uint8_t bits = glyph[static_cast<std::size_t>(y)];
        if (cursorHere && y >= kTextCellHeight - 2) bits = 0xFF;
        uint32_t* out = frame_.data() + ((row - 1) * kTextCellHeight + y) * stride +
                        (column - 1) * kTextCellWidth;
        for (int x = 0; x < kTextCellWidth; ++x) {
          out[x] = (bits & (0x80 >> x)) != 0 ? foreground : background;
        }
      }
    }
  }
}

// Copies the frame into the window's surface, each pixel widened to a
// whole number of window pixels, and hands the surface to the display.
void WindowPresenter::present() {
  if (window_ == nullptr || frame_.empty()) return;
  SDL_Surface* surface = sdl().GetWindowSurface(window_);
  if (surface == nullptr) {
    throw PlatformFailure(std::string("cannot draw in the window: ") + sdl().GetError());
  }
  const WindowLayout layout = layoutPicture(surface->w, surface->h, frameWidth_, frameHeight_);
  if (surface != windowSurface_ || surface->w != windowSurfaceWidth_ ||
      surface->h != windowSurfaceHeight_) {
    // A new surface (the window was resized) starts with undefined pixels:
    // the bars are black once, the picture covers the rest every time.
    sdl().FillRect(surface, nullptr, 0);
    windowSurface_ = surface;
    windowSurfaceWidth_ = surface->w;
    windowSurfaceHeight_ = surface->h;
  }
  const uint32_t format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_MUSTLOCK(surface) && sdl().LockSurface(surface) != 0) return;
    copyScaled(layout, static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w,
               surface->h);
    if (SDL_MUSTLOCK(surface)) sdl().UnlockSurface(surface);
  } else {
    // A screen of another depth: SDL converts the frame as it scales it.
    if (frameSurface_ == nullptr) {
      frameSurface_ = sdl().CreateRGBSurfaceWithFormatFrom(
          frame_.data(), frameWidth_, frameHeight_, 32, frameWidth_ * 4, SDL_PIXELFORMAT_RGB888);
    }
    SDL_Rect target{layout.x, layout.y, layout.width(), layout.height()};
    if (frameSurface_ == nullptr ||
        sdl().UpperBlitScaled(frameSurface_, nullptr, surface, &target) != 0) {
      throw PlatformFailure(std::string("cannot draw in the window: ") + sdl().GetError());
    }
  }
  if (sdl().UpdateWindowSurface(window_) != 0) {
    throw PlatformFailure(std::string("cannot draw in the window: ") + sdl().GetError());
  }
}

void WindowPresenter::copyScaled(const WindowLayout& layout, uint8_t* pixels, int pitch, int width,
                                 int height) {
  // Only the part of the picture inside the window: a window made smaller
  // than the picture cuts it.
  const int left = std::max(0, layout.x);
  const int right = std::min(width, layout.x + layout.width());
  const int top = std::max(0, layout.y);
  const int bottom = std::min(height, layout.y + layout.height());
  if (left >= right || top >= bottom) return;
  scaledRow_.resize(static_cast<std::size_t>(layout.width()));
  const auto rowBytes = static_cast<std::size_t>(right - left) * 4;
  int sourceRow = -1;
  for (int y = top; y < bottom; ++y) {
    const int wanted = (y - layout.y) / layout.scaleY;
    if (wanted != sourceRow) {
      sourceRow = wanted;
      const uint32_t* source = frame_.data() + static_cast<std::size_t>(sourceRow * frameWidth_);
      uint32_t* out = scaledRow_.data();
      for (int x = 0; x < frameWidth_; ++x) {
        for (int repeat = 0; repeat < layout.scaleX; ++repeat) *out++ = source[x];
      }
    }
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * pitch + left * 4,
                scaledRow_.data() + (left - layout.x), rowBytes);
  }
}

}  // namespace galo

#include "host/window/window_presenter_sdl.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/window/sdl_library.h"
#include "host/window/window_keys.h"
#include "host/window/window_layout.h"
#include "host/window/x11_window_watch.h"
#include "host/window/x_display_probe.h"
#include "platform/cp437.h"
#include "platform/display/display.h"
#include "platform/display/glyphs.h"
#include "platform/display/palette.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

// Every call below comes after available() has loaded the library.
const SdlLibrary& sdl() {
  return *sdlLibrary();
}

constexpr const char* kTitle = "GALO";
constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 16;
// How long a note stays in the window's title.
constexpr uint64_t kNoteMilliseconds = 3000;
// How long an X server may take to answer a new connection. A server on
// the same machine answers in milliseconds, one across a slow link in well
// under a second.
constexpr int kDisplayAnswerMilliseconds = 3000;
// How often the events are looked at where there is no connection to
// sleep on: a key waits this long at most.
constexpr int64_t kEventLookNanoseconds = 20'000'000;

// The window surface's usual layout: 32 bits, red, green and blue from the
// high byte down, the top byte unused.
uint32_t xrgb(const Rgb& rgb) {
  return 0xFF000000U | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 |
         rgb.b;
}

// Ends the program the way Ctrl+C in the terminal does: the terminal's
// handler gives the terminal back and the process ends with status 130.
// Should SIGINT be ignored (the program was started that way), it still
// ends, through the normal exit.
[[noreturn]] void endAsByCtrlC() {
  std::raise(SIGINT);
  throw ProgramExit{130};
}

}  // namespace

WindowPresenter::~WindowPresenter() {
  close();
}

bool WindowPresenter::displayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool WindowPresenter::available() {
  if (availability_ >= 0) return availability_ == 1;
  availability_ = 0;
  if (!displayNamed()) return false;
  // SDL waits for an X server's first answer without any limit: one that
  // takes the connection and never answers would hang the program here,
  // deaf to every key.
  const char* x11 = std::getenv("DISPLAY");
  // Open until SDL has its own connection (this function's end): a server
  // we are the only client of would otherwise reset as the check leaves.
  HeldXConnection check;
  if (x11 != nullptr && *x11 != '\0' &&
      probeXDisplay(x11, kDisplayAnswerMilliseconds, &check) == DisplayAnswer::Silent) {
    trouble_ = std::string("the display ") + x11 + " does not answer";
    return false;
  }
  if (sdlLibrary() == nullptr) return false;
  // The terminal's own handlers give the terminal back on Ctrl+C; SDL's
  // would turn the signal into a quit event that nobody reads.
  sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is copied to the X server as it is. Without this
  // SDL backs the surface with an OpenGL renderer, which on a machine
  // without a graphics processor is Mesa's software rasteriser: a hundred
  // megabytes and thirty threads to show a picture we have already drawn.
  sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted_ = true;
  // Without a usable display SDL quietly picks a driver that shows
  // nothing: that is no display.
  const char* driver = sdl().GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0) {
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    return false;
  }
  if (std::strcmp(driver, "x11") == 0) watchForLostX11Windows();
  availability_ = 1;
  return true;
}

void WindowPresenter::open() {
  int width = 640;
  int height = 480;
  SDL_Rect desktop{};
  if (sdl().GetDisplayUsableBounds(0, &desktop) == 0) {
    initialWindowSize(desktop.w, desktop.h, width, height);
  }
  window_ = sdl().CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr)
    throw PlatformFailure(std::string("cannot open a window: ") + sdl().GetError());
  if (sdl().GetWindowSurface(window_) == nullptr) {
    const std::string message = std::string("cannot draw in the window: ") + sdl().GetError();
    close();
    throw PlatformFailure(message);
  }
  watchX11Window(window_);
  x11Events_.attach(window_);
  sdl().StartTextInput();
}

void WindowPresenter::close() {
  if (frameSurface_ != nullptr) sdl().FreeSurface(frameSurface_);
  frameSurface_ = nullptr;
  // The window's own surface belongs to the window.
  windowSurface_ = nullptr;
  windowSurfaceWidth_ = windowSurfaceHeight_ = 0;
  if (window_ != nullptr) {
    sdl().DestroyWindow(window_);
    settleX11Errors();
  }
  window_ = nullptr;
  x11Events_.detach();
  frameWidth_ = frameHeight_ = 0;
  shown_ = false;
  if (videoStarted_) {
    // The window is the program's only use of SDL: give all of it back.
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    sdl().Quit();
    videoStarted_ = false;
    availability_ = -1;
  }
}

void WindowPresenter::refresh(const Display& display) {
  if (!available()) return;
  throwDrawingFailure();
  if (window_ == nullptr) open();
  if (!shown_) {
    sdl().ShowWindow(window_);
    sdl().RaiseWindow(window_);
    shown_ = true;
  }
  render(display);
  present();
  pumpEvents();
}

void WindowPresenter::finish(const Display&) {
  close();
}

void WindowPresenter::hide() {
  if (window_ != nullptr && shown_) sdl().HideWindow(window_);
  shown_ = false;
}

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

void WindowPresenter::pumpEvents() {
  readEvents();
  if (endRequested_) endAsByCtrlC();
}

void WindowPresenter::poll() {
  pumpEvents();
  throwDrawingFailure();
}

void WindowPresenter::throwDrawingFailure() {
  if (drawingFailure_.empty()) return;
  std::string message;
  message.swap(drawingFailure_);
  throw PlatformFailure(message);
}

bool WindowPresenter::endRequested() {
  readEvents();
  return endRequested_;
}

void WindowPresenter::readEvents() {
  if (!videoStarted_) return;
  if (noteEndsAtMilliseconds_ != 0 && sdl().GetTicks64() >= noteEndsAtMilliseconds_) {
    noteEndsAtMilliseconds_ = 0;
    if (window_ != nullptr) sdl().SetWindowTitle(window_, kTitle);
  }
  SDL_Event event;
  while (!endRequested_ && sdl().PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        endRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) endRequested_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Key polls read events too, and must not fail: a failure to
          // draw is kept for the next refresh or poll to report.
          try {
            present();
          } catch (const PlatformFailure& failure) {
            if (drawingFailure_.empty()) drawingFailure_ = failure.what();
          }
        }
        break;
      case SDL_TEXTINPUT:
        for (char code : utf8ToCp437(event.text.text)) keys_.emplace_back(1, code);
        break;
      case SDL_KEYDOWN:
        handleKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        break;
      default:
        break;
    }
  }
  // A window that another client destroyed can never be closed by the
  // user: its loss is taken as the close button.
  if (window_ != nullptr && x11WindowLost()) endRequested_ = true;
}

void WindowPresenter::handleKeyDown(int32_t keycode, uint16_t modifiers) {
  if ((modifiers & KMOD_CTRL) != 0 && keycode == SDLK_c) {
    endRequested_ = true;
    return;
  }
  std::string key = pcKeyOf(keycode, modifiers);
  if (!key.empty()) keys_.push_back(std::move(key));
}

WakeWait WindowPresenter::eventWait() const {
  if (!shown_) return {};
  int64_t timeout = -1;
  if (noteEndsAtMilliseconds_ != 0) {
    const uint64_t now = sdl().GetTicks64();
    timeout = now >= noteEndsAtMilliseconds_
                  ? 0
                  : static_cast<int64_t>(noteEndsAtMilliseconds_ - now) * 1'000'000;
  }
  const int fd = x11Events_.fd();
  if (fd < 0) {
    return {timeout < 0 ? kEventLookNanoseconds : std::min(timeout, kEventLookNanoseconds), -1};
  }
  // Events Xlib has read already are read at once.
  if (x11Events_.eventsQueued()) return {0, fd};
  return {timeout, fd};
}

std::deque<std::string> WindowPresenter::takeKeys() {
  std::deque<std::string> out;
  out.swap(keys_);
  return out;
}

void WindowPresenter::showNote(const std::string& note) {
  if (window_ == nullptr) return;
  const std::string title = std::string(kTitle) + " - " + note;
  sdl().SetWindowTitle(window_, title.c_str());
  noteEndsAtMilliseconds_ = sdl().GetTicks64() + kNoteMilliseconds;
}

void WindowKeySource::pump(Keyboard& keyboard, double) {
  window_.pumpEvents();
  for (std::string& key : window_.takeKeys()) keyboard.pushKey(std::move(key));
}

std::string WindowPresenter::videoDriver() const {
  if (!videoStarted_ || sdl().GetCurrentVideoDriver == nullptr) return {};
  const char* driver = sdl().GetCurrentVideoDriver();
  return driver == nullptr ? std::string() : std::string(driver);
}

}  // namespace galo

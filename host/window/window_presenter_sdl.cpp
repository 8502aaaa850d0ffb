#include "host/window/window_presenter_sdl.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/window/sdl_library.h"
#include "host/window/window_keys.h"
#include "host/window/window_layout.h"
#include "platform/cp437.h"
#include "platform/display.h"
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

uint32_t argb(const Rgb& rgb) {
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
  if (!displayNamed() || sdlLibrary() == nullptr) return false;
  // The terminal's own handlers give the terminal back on Ctrl+C; SDL's
  // would turn the signal into a quit event that nobody reads.
  sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Whole-number scaling with nearest pixels keeps every pixel sharp.
  sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // A refresh must never wait for the screen's vertical retrace.
  sdl().SetHint(SDL_HINT_RENDER_VSYNC, "0");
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
  // No SDL_RENDERER_PRESENTVSYNC: presenting must not block.
  renderer_ = sdl().CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = sdl().CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    const std::string message = std::string("cannot draw in the window: ") + sdl().GetError();
    close();
    throw PlatformFailure(message);
  }
  sdl().StartTextInput();
}

void WindowPresenter::close() {
  if (texture_ != nullptr) sdl().DestroyTexture(texture_);
  if (renderer_ != nullptr) sdl().DestroyRenderer(renderer_);
  if (window_ != nullptr) sdl().DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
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
  if (texture_ == nullptr || width != textureWidth_ || height != textureHeight_) {
    if (texture_ != nullptr) sdl().DestroyTexture(texture_);
    texture_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   width, height);
    if (texture_ == nullptr) {
      throw PlatformFailure(std::string("cannot draw in the window: ") + sdl().GetError());
    }
    textureWidth_ = width;
    textureHeight_ = height;
    frame_.assign(static_cast<std::size_t>(width * height), 0);
  }
  if (display.isGraphics()) {
    renderGraphics(display);
  } else {
    renderText(display);
  }
  sdl().UpdateTexture(texture_, nullptr, frame_.data(), width * 4);
}

void WindowPresenter::renderGraphics(const Display& display) {
  // The 16-colour mode's pixels never exceed 15, and the default palette
  // starts with the 16 PC colours, so one table serves both modes.
  std::array<uint32_t, 256> colours{};
  for (std::size_t index = 0; index < colours.size(); ++index) {
    colours[index] = argb(defaultVgaPalette()[index]);
  }
  const std::span<const uint8_t> pixels = display.pixels();
  for (std::size_t i = 0; i < pixels.size() && i < frame_.size(); ++i) {
    frame_[i] = colours[pixels[i]];
  }
}

// The text mode with the 8 x 16 glyphs, as a VGA shows it. The cursor is
// the PC's underline in the cell's foreground colour.
void WindowPresenter::renderText(const Display& display) {
  const int stride = textureWidth_;
  for (int row = 1; row <= Display::kTextModeRows; ++row) {
    for (int column = 1; column <= Display::kTextModeColumns; ++column) {
      const TextCell& cell = display.cell(row, column);
      const uint32_t foreground = argb(pcColours()[cell.attribute & 15]);
      const uint32_t background = argb(pcColours()[(cell.attribute >> 4) & 7]);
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

void WindowPresenter::present() {
  if (renderer_ == nullptr || texture_ == nullptr) return;
  int outputWidth = 0;
  int outputHeight = 0;
  sdl().GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const WindowLayout layout =
      layoutPicture(outputWidth, outputHeight, textureWidth_, textureHeight_);
  sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl().RenderClear(renderer_);
  const SDL_Rect target{layout.x, layout.y, layout.width(), layout.height()};
  sdl().RenderCopy(renderer_, texture_, nullptr, &target);
  sdl().RenderPresent(renderer_);
}

void WindowPresenter::pumpEvents() {
  if (!videoStarted_) return;
  if (noteEndsAtMilliseconds_ != 0 && sdl().GetTicks64() >= noteEndsAtMilliseconds_) {
    noteEndsAtMilliseconds_ = 0;
    if (window_ != nullptr) sdl().SetWindowTitle(window_, kTitle);
  }
  SDL_Event event;
  while (sdl().PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        endAsByCtrlC();
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) endAsByCtrlC();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          present();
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
}

void WindowPresenter::handleKeyDown(int32_t keycode, uint16_t modifiers) {
  if ((modifiers & KMOD_CTRL) != 0 && keycode == SDLK_c) endAsByCtrlC();
  std::string key = pcKeyOf(keycode, modifiers);
  if (!key.empty()) keys_.push_back(std::move(key));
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

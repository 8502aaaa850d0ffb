#pragma once
// SDL2, loaded when a window is first wanted. Linking it would load SDL and
// the fifty libraries it needs (X11, Wayland, D-Bus, sound) into every run,
// which makes even `galo_en /H` slow to start; most runs never open a window.
// Only the window's own files include this header.
#include <SDL.h>

namespace galo {

struct SdlLibrary {
  decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom;
  decltype(&::SDL_CreateWindow) CreateWindow;
  decltype(&::SDL_DestroyWindow) DestroyWindow;
  decltype(&::SDL_FillRect) FillRect;
  decltype(&::SDL_FreeSurface) FreeSurface;
  decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
  decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
  decltype(&::SDL_GetError) GetError;
  decltype(&::SDL_GetTicks64) GetTicks64;
  decltype(&::SDL_GetWindowSurface) GetWindowSurface;
  decltype(&::SDL_HideWindow) HideWindow;
  decltype(&::SDL_InitSubSystem) InitSubSystem;
  decltype(&::SDL_LockSurface) LockSurface;
  decltype(&::SDL_PollEvent) PollEvent;
  decltype(&::SDL_Quit) Quit;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem;
  decltype(&::SDL_RaiseWindow) RaiseWindow;
  decltype(&::SDL_SetHint) SetHint;
  decltype(&::SDL_SetWindowTitle) SetWindowTitle;
  decltype(&::SDL_ShowWindow) ShowWindow;
  decltype(&::SDL_StartTextInput) StartTextInput;
  decltype(&::SDL_UnlockSurface) UnlockSurface;
  decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface;
  decltype(&::SDL_UpperBlitScaled) UpperBlitScaled;
};

// The loaded library, or nullptr when SDL2 cannot be loaded (then there is
// no window). Loads it on the first call.
const SdlLibrary* sdlLibrary();

// The library for code that runs only once the window was found available,
// which has loaded it.
inline const SdlLibrary& sdl() {
  return *sdlLibrary();
}

}  // namespace galo

/*
 * Fills a table of SDL2 function pointers at run time through dlopen and dlsym, and hands it out
 * only if every listed symbol was found, so callers never meet a half-filled table.
 */
#include "host/window/sdl_library.h"

#include <dlfcn.h>

namespace galo {
namespace {

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

bool load(SdlLibrary& sdl) {
  // RTLD_NOW makes a library with unresolvable functions fail here, not at a later call.
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  // The chain stops at the first missing symbol and leaves later fields null: an SDL2 without
  // SDL_GetTicks64 counts as no SDL2.
  const bool complete =
      resolve(handle, "SDL_CreateRGBSurfaceWithFormatFrom", sdl.CreateRGBSurfaceWithFormatFrom) &&
      resolve(handle, "SDL_CreateWindow", sdl.CreateWindow) &&
      resolve(handle, "SDL_DestroyWindow", sdl.DestroyWindow) &&
      resolve(handle, "SDL_FillRect", sdl.FillRect) &&
      resolve(handle, "SDL_FreeSurface", sdl.FreeSurface) &&
      resolve(handle, "SDL_GetCurrentVideoDriver", sdl.GetCurrentVideoDriver) &&
      resolve(handle, "SDL_GetDisplayUsableBounds", sdl.GetDisplayUsableBounds) &&
      resolve(handle, "SDL_GetError", sdl.GetError) &&
      resolve(handle, "SDL_GetTicks64", sdl.GetTicks64) &&
      resolve(handle, "SDL_GetWindowSurface", sdl.GetWindowSurface) &&
      resolve(handle, "SDL_HideWindow", sdl.HideWindow) &&
      resolve(handle, "SDL_InitSubSystem", sdl.InitSubSystem) &&
      resolve(handle, "SDL_LockSurface", sdl.LockSurface) &&
      resolve(handle, "SDL_PollEvent", sdl.PollEvent) && resolve(handle, "SDL_Quit", sdl.Quit) &&
      resolve(handle, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
      resolve(handle, "SDL_RaiseWindow", sdl.RaiseWindow) &&
      resolve(handle, "SDL_SetHint", sdl.SetHint) &&
      resolve(handle, "SDL_SetWindowTitle", sdl.SetWindowTitle) &&
      resolve(handle, "SDL_ShowWindow", sdl.ShowWindow) &&
      resolve(handle, "SDL_StartTextInput", sdl.StartTextInput) &&
      resolve(handle, "SDL_UnlockSurface", sdl.UnlockSurface) &&
      resolve(handle, "SDL_UpdateWindowSurface", sdl.UpdateWindowSurface) &&
      resolve(handle, "SDL_UpperBlitScaled", sdl.UpperBlitScaled);
  // The library stays loaded for the rest of the run, like a linked one.
  return complete;
}

}  // namespace

const SdlLibrary* sdlLibrary() {
  static SdlLibrary sdl{};
  // Initialised once, even with concurrent callers, so a failed load is remembered and not
  // retried.
  static const bool loaded = load(sdl);
  return loaded ? &sdl : nullptr;
}

}  // namespace galo

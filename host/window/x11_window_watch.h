#pragma once
// Another X client can destroy the window under the program (xdotool
// windowclose, a window manager's "kill window"). Every later request on it
// then fails with BadWindow or BadDrawable, and Xlib's default handler for
// such errors ends the process on the spot, taking the results with it.
// These calls put a handler of ours next to SDL's use of Xlib, reached
// through the libraries SDL has loaded, so the program needs no link to
// Xlib: errors about the program's own window are noted as its loss, any
// other error goes to the handler that was there before.
struct SDL_Window;

namespace galo {

// Installs the handler, once, after SDL's X11 video has started.
void watchForLostX11Windows();
// The window whose loss is watched; forgets an earlier loss.
void watchX11Window(SDL_Window* window);
// Whether the watched window was destroyed by someone else.
bool x11WindowLost();

}  // namespace galo

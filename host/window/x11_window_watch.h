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

// Installs the handler after SDL's X11 video has started, each time it
// starts: stopping the video puts back the handler SDL found at its start.
void watchForLostX11Windows();
// The window whose loss is watched; forgets an earlier loss.
void watchX11Window(SDL_Window* window);
// Whether the watched window was destroyed by someone else.
bool x11WindowLost();
// Waits for the server's answers to every request sent so far, so that
// the errors about a lost window come while the handler is still there.
// Call it after the window is destroyed and before SDL's video stops:
// SDL puts Xlib's own handler back first and closes the connection after,
// and the errors read then would end the process.
void settleX11Errors();

}  // namespace galo

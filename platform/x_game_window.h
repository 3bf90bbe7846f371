#pragma once

struct SDL_Window;
union SDL_Event;

// The game window as the X server has it. Another program may destroy it (or a
// window it was put into) at any moment; the window system's library then waits
// for ever on some requests about it (to show it, hide it, or change its frame),
// so the window thread asks here first.
namespace plat {

// The X window under an SDL window; 0 when it is on no X display.
unsigned long XWindowOf(SDL_Window* window);

// Whether the X server still has the window (a round trip; true off X).
bool XWindowStillThere(SDL_Window* window);

// Whether the event is the X server's word that the window `xwindow` has been
// destroyed (SDL passes it on as a window-system event when those are enabled).
bool IsXWindowDestroyed(const SDL_Event& event, unsigned long xwindow);

// Registers the window with the watch of refused requests (display_loss.h).
void WatchXGameWindow(unsigned long xwindow);

}  // namespace plat

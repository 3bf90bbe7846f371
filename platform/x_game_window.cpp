/*
 * Reaches the X window under an SDL window through SDL's window-manager info, so callers can ask
 * whether the server still has it, recognise its DestroyNotify among SDL events, and register its
 * id with the refused-request watch for BadWindow and BadDrawable. When the window is not on X,
 * the helpers give neutral answers: 0, true or false.
 */
#include "platform/x_game_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/display_loss.h"

namespace plat {
namespace {

bool X11Info(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

}  // namespace

unsigned long XWindowOf(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  return X11Info(window, &display, &xwindow) ? xwindow : 0;
}

bool XWindowStillThere(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  // Off X the answer is true, so callers go on as though the window were there.
  if (!X11Info(window, &display, &xwindow)) return true;
  XWindowAttributes attributes;
  // A window that is gone is refused with BadWindow, which the watch takes quietly.
  return XGetWindowAttributes(display, xwindow, &attributes) != 0;
}

bool IsXWindowDestroyed(const SDL_Event& event, unsigned long xwindow) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.window == xwindow;
}

void WatchXGameWindow(unsigned long xwindow) {
  if (xwindow == 0) return;
  // Both codes are watched, since requests on a destroyed window may be refused as either.
  WatchGameWindowResource(xwindow, BadWindow);
  WatchGameWindowResource(xwindow, BadDrawable);
}

}  // namespace plat

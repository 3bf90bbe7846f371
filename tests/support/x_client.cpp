/*
 * Each helper except SendRequests runs through OnConnection. OnConnection opens a connection of
 * its own, swaps in a handler that counts refusals in the shared gRefused, runs the requests, then
 * syncs so the server has answered all of them. Only after that does it restore the earlier
 * handler and close. A helper succeeds only when its requests returned true and nothing was
 * refused. SendRequests installs no handler, so refusals reach whichever handler the process
 * already has.
 */
#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Refused requests of this client, counted where the client's own handler is in
// place (the process may hold the game's handler too: it is put back after).
int gRefused = 0;
// Counting takes the place of reporting, so a refused request does not reach the handler the
// process had before. Xlib ignores the return value.
int CountRefusal(Display*, XErrorEvent*) {
  ++gRefused;
  return 0;
}

// Runs `requests` on a connection of its own to `display`; true when the server
// took them all.
template <class Requests>
bool OnConnection(const std::string& display, Requests requests) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  // The connection is settled before the count is reset and the handler swapped, so only the
  // requests' own refusals are counted.
  XSync(d, False);
  gRefused = 0;
  auto* before = XSetErrorHandler(&CountRefusal);
  const bool done = requests(d);
  // XSync waits for the server's answer to every request sent, so every refusal is counted before
  // the earlier handler is put back.
  XSync(d, False);
  XSetErrorHandler(before);
  // A refusal makes the call fail even when the requests themselves returned true.
  const bool taken = done && gRefused == 0;
  XCloseDisplay(d);
  return taken;
}

// Base 0 takes the decimal id xdotool prints as well as a "0x" hex form. Text that is not a number
// yields window 0.
Window WindowId(const std::string& window) { return static_cast<Window>(std::strtoul(window.c_str(), nullptr, 0)); }

}  // namespace

bool DestroyWindowOf(const std::string& display, const std::string& window) {
  return OnConnection(display, [&](Display* d) {
    XDestroyWindow(d, WindowId(window));
    return true;
  });
}

bool MoveThenDestroyWindowOf(const std::string& display, const std::string& window) {
  return OnConnection(display, [&](Display* d) {
    XMoveWindow(d, WindowId(window), 37, 41);
    XDestroyWindow(d, WindowId(window));
    return true;
  });
}

bool DestroyParentOf(const std::string& display, const std::string& window) {
  return OnConnection(display, [&](Display* d) {
    // The parent is an 800×600 window at the root's origin. The game's window is placed at (10,
    // 10) inside it.
    const Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow(d, parent);
    XReparentWindow(d, WindowId(window), parent, 10, 10);
    // The sync makes a refused reparent known before anything is destroyed. On a refusal the
    // parent is left in place and the call fails.
    XSync(d, False);
    if (gRefused != 0) return false;
    // Destroying the parent destroys the game's window with it, as its child.
    XDestroyWindow(d, parent);
    return true;
  });
}

std::vector<std::string> ShownTopWindows(const std::string& display) {
  std::vector<std::string> shown;
  OnConnection(display, [&](Display* d) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A failed query ends the walk, and the list stays empty. OnConnection's result is not used
    // here.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
        shown.push_back(std::to_string(children[i]));
    }
    if (children) XFree(children);
    return true;
  });
  return shown;
}

bool ServerWindowSize(const std::string& display, const std::string& window, int* width, int* height) {
  int x = 0, y = 0;
  return ServerWindowRect(display, window, &x, &y, width, height);
}

bool ServerWindowRect(const std::string& display, const std::string& window, int* x, int* y, int* width,
                      int* height) {
  return OnConnection(display, [&](Display* d) {
    XWindowAttributes attributes{};
    // On failure the four outputs are left untouched.
    if (!XGetWindowAttributes(d, WindowId(window), &attributes)) return false;
    *x = attributes.x;
    *y = attributes.y;
    *width = attributes.width;
    *height = attributes.height;
    return true;
  });
}

namespace {

// A window's property as bytes; empty when it has none.
std::string PropertyText(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // At most 1024 32-bit units (4096 bytes) are read, and any longer remainder is ignored. A
  // property whose format is not 8 gives empty text.
  if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &left, &data) !=
          Success ||
      !data)
    return std::string();
  const std::string text = format == 8 ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
  XFree(data);
  return text;
}

}  // namespace

std::string ShownWindowTitled(const std::string& display, const std::string& title) {
  std::string found;
  OnConnection(display, [&](Display* d) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    // The children come in stacking order from bottom to top, and the walk stops at the first
    // match.
    for (unsigned i = 0; i < count && found.empty(); ++i) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      // _NET_WM_NAME is compared first and WM_NAME second, so a window naming itself in either
      // form is found.
      if (PropertyText(d, children[i], netName) == title || PropertyText(d, children[i], XA_WM_NAME) == title)
        found = std::to_string(children[i]);
    }
    if (children) XFree(children);
    return true;
  });
  return found;
}

bool SendRequests(const std::string& display, eRefusedRequest request, unsigned long window, int times) {
  static_assert(kXBadWindow == BadWindow, "the protocol's code");
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  // A count of zero or less sends nothing and still syncs and returns true.
  for (int i = 0; i < times; ++i) {
    switch (request) {
      case eRefusedRequest::kMap: XMapWindow(d, window); break;
      case eRefusedRequest::kDestroy: XDestroyWindow(d, window); break;
      case eRefusedRequest::kResizeToNothing: XResizeWindow(d, window, 0, 0); break;
    }
  }
  // True is returned even when every request was refused. Only a display that cannot be opened
  // gives false.
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}

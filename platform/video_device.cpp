#include "platform/video_device.h"

#include <SDL.h>

#include <string>

#include "platform/display_loss.h"
#include "platform/env_value.h"
#include "platform/test_controls.h"
#include "platform/window.h"
#include "platform/x_display_probe.h"

namespace plat {
namespace {

bool gVideoStarted = false;
// The X display named by DISPLAY as it was found before the device opened, and
// why it could not be opened (empty when it could, or none is named).
XDisplayFacts gXFacts;
std::string gXProblem;

// The drivers the session's displays need, in the order SDL itself tries them: X
// first (the game's own way to an X display), then Wayland. Empty when the session
// names neither, or only an X display found unusable.
std::string SessionDrivers(bool xUsable) {
  std::string drivers;
  if (!EnvValue("DISPLAY").empty() && xUsable) drivers = "x11";
  if (!EnvValue("WAYLAND_DISPLAY").empty()) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// Why the session's displays could not be had by the device, once SDL has said it
// could not: the X display looked at again (it may have ended since the look
// before the device opened), and the Wayland display with SDL's words.
std::string WhySessionDisplaysFailed(const std::string& sdlError) {
  std::string why;
  const std::string x = EnvValue("DISPLAY"), wayland = EnvValue("WAYLAND_DISPLAY");
  if (!x.empty()) {
    const XDisplayFacts again = gXFacts.opened ? ProbeXDisplay(x) : gXFacts;
    why = "the X display " + x + " cannot be opened: " +
          (again.opened ? "the media library could not use it (SDL: " + sdlError + ")" : again.problem);
  }
  if (!wayland.empty()) {
    if (!why.empty()) why += "; ";
    why += "the Wayland display " + wayland + " cannot be opened (SDL: " + sdlError + ")";
  }
  return why;
}

}  // namespace

bool OpenVideoDevice(std::string& why) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The display may go away while the video device starts, and again at any
  // moment after (the library may have put its own handler in place meanwhile).
  WatchDisplayConnection();
  gXFacts = XDisplayFacts();
  gXProblem.clear();
  const std::string display = EnvValue("DISPLAY");
  // Open until the device has its own connection (the server stays as it is).
  cXDisplayKept probeConnection;
  if (!display.empty()) {
    gXFacts = ProbeXDisplay(display, &probeConnection);
    if (!gXFacts.opened) gXProblem = "the X display " + display + " cannot be opened: " + gXFacts.problem;
    // Several screens: SDL would list the monitors of every screen in one plane and
    // make the window on the first screen's, whichever screen the name chose.
    // Without that list it keeps to the chosen screen, taken whole.
    if (gXFacts.opened && gXFacts.screens > 1)
      SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    else
      SDL_ResetHint(SDL_HINT_VIDEO_X11_XRANDR);
  }
  // The device is asked for the drivers of the displays the session names, and
  // only those: left to choose, SDL falls back on a driver that shows nothing
  // when they fail (the X server ending while the device connects, say), and the
  // display's own failure would go unsaid. A driver named by SDL_VIDEODRIVER is
  // the user's choice and taken as it is.
  const bool driverNamed = !EnvValue("SDL_VIDEODRIVER").empty();
  if (!driverNamed) {
    const std::string drivers = SessionDrivers(gXFacts.opened);
    if (drivers.empty()) {
      why = !gXProblem.empty() ? gXProblem : "no display can be opened: neither DISPLAY nor WAYLAND_DISPLAY names one";
      return false;
    }
    // Over an empty SDL_VIDEODRIVER in the environment, which a plain hint would
    // give way to.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const std::string sdlError = started ? std::string() : SDL_GetError();
  probeConnection.Close();
  if (!driverNamed) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!started) {
    if (driverNamed)
      why = gXProblem.empty() ? "no display can be opened (SDL: " + sdlError + ")" : gXProblem + " (SDL: " + sdlError + ")";
    else
      why = WhySessionDisplaysFailed(sdlError);
    return false;
  }
  gVideoStarted = true;
  WatchDisplayConnection();
  return true;
}

std::string DisplayDepthText() {
  if (!gXFacts.opened) return "";
  return "; the display " + EnvValue("DISPLAY") + " shows " + std::to_string(gXFacts.depth) + " bits a pixel (" +
         gXFacts.visual + ")";
}

bool StartVideo(std::string& why) {
  if (IsHeadless() || gVideoStarted) return true;
  return OpenVideoDevice(why);
}

bool VideoDeviceOpen() { return gVideoStarted; }

void CloseVideoDevice(bool lostWindowKept) {
  if (gVideoStarted && !lostWindowKept) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  gVideoStarted = false;
}

}  // namespace plat

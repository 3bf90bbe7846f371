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

}  // namespace

bool OpenVideoDevice(std::string& why) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The display may go away while the video device starts, and again at any
  // moment after (the library may have put its own handler in place meanwhile).
  WatchDisplayConnection();
  gXFacts = XDisplayFacts();
  gXProblem.clear();
  const std::string display = EnvValue("DISPLAY");
  if (!display.empty()) {
    gXFacts = ProbeXDisplay(display);
    if (!gXFacts.opened) gXProblem = "the X display " + display + " cannot be opened: " + gXFacts.problem;
    // Several screens: SDL would list the monitors of every screen in one plane and
    // make the window on the first screen's, whichever screen the name chose.
    // Without that list it keeps to the chosen screen, taken whole.
    if (gXFacts.opened && gXFacts.screens > 1)
      SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    else
      SDL_ResetHint(SDL_HINT_VIDEO_X11_XRANDR);
    // Nothing else to try: SDL could only fall back on a driver that shows nothing.
    if (!gXFacts.opened && EnvValue("WAYLAND_DISPLAY").empty() && EnvValue("SDL_VIDEODRIVER").empty()) {
      why = gXProblem;
      return false;
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = gXProblem.empty() ? std::string("no display can be opened (SDL: ") + SDL_GetError() + ")"
                            : gXProblem + " (SDL: " + SDL_GetError() + ")";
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
  if (!OpenVideoDevice(why)) return false;
  // Without a display SDL may fall back to a driver that shows nothing: a game
  // nobody sees, and boxes nobody can answer. Only a driver asked for by name
  // (SDL_VIDEODRIVER) may be one of those.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if (EnvValue("SDL_VIDEODRIVER").empty() &&
      (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoStarted = false;
    // An X display that answered the probe and then failed SDL's own open has
    // ended under the start (its server went between the two): said as one that
    // cannot be opened, whatever moment it went at.
    const std::string display = EnvValue("DISPLAY");
    if (gXProblem.empty() && gXFacts.opened) {
      const XDisplayFacts now = ProbeXDisplay(display);
      if (!now.opened) gXProblem = "the X display " + display + " cannot be opened: " + now.problem;
    }
    if (!gXProblem.empty())
      why = gXProblem;
    else if (display.empty() && EnvValue("WAYLAND_DISPLAY").empty())
      why = "no display can be opened: neither DISPLAY nor WAYLAND_DISPLAY names one";
    else
      why = "no display can be opened: " +
            (name.empty() ? std::string("no video driver") : "only the video driver \"" + name + "\", which shows nothing");
    return false;
  }
  return true;
}

bool VideoDeviceOpen() { return gVideoStarted; }

void CloseVideoDevice(bool lostWindowKept) {
  if (gVideoStarted && !lostWindowKept) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  gVideoStarted = false;
}

}  // namespace plat

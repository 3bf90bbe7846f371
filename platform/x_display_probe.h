#pragma once
#include <string>

// The X display that DISPLAY names, looked at on a connection of its own before
// the video device starts: whether it can be opened (and why not, in words a
// player can act on, where the window system's library says only that it could
// not), how many screens it has, and the depth of the screen the name chooses.
namespace plat {

struct XDisplayFacts {
  bool opened = false;
  std::string problem;  // why it cannot be opened, when it cannot
  int screens = 0;      // the server's screens
  int screen = 0;       // the one the name chooses (":0.1" the second)
  int depth = 0;        // that screen's bits a pixel
  int width = 0;        // and its width in pixels
  std::string visual;   // the class of its default visual ("TrueColor", "PseudoColor", ...)
};

XDisplayFacts ProbeXDisplay(const std::string& name);

// Why the display `name` could not be opened by the window system's library: the
// name is no display's, no server listens where it names, the server has no such
// screen, or the server refused this client.
std::string WhyXDisplayCannotBeOpened(const std::string& name);

}  // namespace plat

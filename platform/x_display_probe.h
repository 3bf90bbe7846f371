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

// The probe's connection, kept open until the one who asked for it is through
// with what comes next: an X server that has no other client resets when its last
// client leaves, and drops a connection made while it resets, so the video
// device's own connection, made a moment after the probe's closed, failed now and
// then on a bare server (one the game is the only client of).
class cXDisplayKept {
 public:
  cXDisplayKept() = default;
  cXDisplayKept(const cXDisplayKept&) = delete;
  cXDisplayKept& operator=(const cXDisplayKept&) = delete;
  ~cXDisplayKept() { Close(); }
  void Close();

 private:
  friend XDisplayFacts ProbeXDisplay(const std::string& name, cXDisplayKept* keep);
  void* m_pDisplay = nullptr;
};

// The facts of the display `name`; with `keep`, its connection stays open in it.
XDisplayFacts ProbeXDisplay(const std::string& name, cXDisplayKept* keep = nullptr);

// Why the display `name` could not be opened by the window system's library: the
// name is no display's, no server listens where it names, the server has no such
// screen, or the server refused this client.
std::string WhyXDisplayCannotBeOpened(const std::string& name);

}  // namespace plat

/*
 * Opens an X display on a connection of its own to read its screen facts, and finds a reason when
 * Xlib cannot open it. ParseDisplayName splits the name, and WhyXDisplayCannotBeOpened then checks
 * in order: a malformed name, a server that is not local (nothing more is tested there), no
 * listener on the local socket, a screen number past the server's count, and otherwise a refused
 * client. ProbeXDisplay reads the default screen's facts. It then either closes the connection or
 * hands it to a cXDisplayKept, which closes whatever it held first and closes again on Close or
 * destruction.
 */
#include "platform/x_display_probe.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace plat {
namespace {

// A display name taken apart: [PROTOCOL/][HOST]:NUMBER[.SCREEN].
struct DisplayName {
  bool valid = false;
  bool local = false;  // a server of this machine, reached through its socket
  std::string number;
  int screen = 0;
};

bool AllDigits(const std::string& s) {
  // At most nine digits, so std::stoi cannot overflow: 999999999 is below the largest int.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

DisplayName ParseDisplayName(const std::string& name) {
  DisplayName d;
  // The last colon splits the name, so "node::0" leaves host "node:", which the DECnet test below
  // catches; "unix/:1.2" gives protocol "unix", empty host, number "1" and screen 2.
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos) return d;
  std::string host = name.substr(0, colon);
  std::string rest = name.substr(colon + 1);
  const size_t slash = host.find('/');
  const std::string protocol = slash == std::string::npos ? "" : host.substr(0, slash);
  if (slash != std::string::npos) host = host.substr(slash + 1);
  const size_t dot = rest.find('.');
  std::string screen;
  if (dot != std::string::npos) {
    screen = rest.substr(dot + 1);
    rest = rest.substr(0, dot);
    if (!AllDigits(screen)) return d;
  }
  if (!AllDigits(rest)) return d;
  // HOST::NUMBER is a DECnet node's: never this machine's socket.
  const bool decnet = !host.empty() && host.back() == ':';
  d.valid = true;
  d.number = rest;
  d.screen = screen.empty() ? 0 : std::stoi(screen);
  // Only an empty host or "unix", over no protocol or "unix", counts as local; "localhost:0" does
  // not, and gets no socket check.
  d.local = !decnet && (protocol.empty() || protocol == "unix") && (host.empty() || host == "unix");
  return d;
}

// Connects to a local server's socket (the abstract one first, as the library
// does): true when something listens; else errno says why the named file could
// not be reached.
bool LocalServerListens(const std::string& path) {
  // The zeroed sun_path[0] marks the abstract name, so the path goes in at offset 1 and the length
  // counts no terminator; when both tries fail, errno is the file socket's.
  for (const bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
      close(fd);
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    // Saved before close, which may change errno.
    const int error = errno;
    close(fd);
    if (connected) return true;
    errno = error;
  }
  return false;
}

const char* VisualClassName(int c) {
  switch (c) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "an unknown visual class";
  }
}

}  // namespace

std::string WhyXDisplayCannotBeOpened(const std::string& name) {
  const DisplayName d = ParseDisplayName(name);
  if (!d.valid) return "\"" + name + "\" is no display's name (the form is [HOST]:NUMBER[.SCREEN])";
  if (!d.local) return "no X server there could be reached, or it refused this client";
  const std::string socketPath = "/tmp/.X11-unix/X" + d.number;
  if (!LocalServerListens(socketPath)) {
    // Copied at once, since building the message may overwrite errno.
    const int error = errno;
    return "no X server listens there (" + socketPath + ": " + std::strerror(error) + ")";
  }
  // The server is there: a screen it does not have, or a client it does not let in.
  if (d.screen > 0) {
    // Screen 0 always exists, so the count is fetched only for a higher screen, on the default
    // screen ":N"; if this open fails as well, the refusal message is returned.
    if (Display* first = XOpenDisplay((":" + d.number).c_str())) {
      const int screens = ScreenCount(first);
      XCloseDisplay(first);
      if (d.screen >= screens)
        return "the X server there has " + std::to_string(screens) + (screens == 1 ? " screen" : " screens") +
               ", and no screen " + std::to_string(d.screen);
    }
  }
  return "the X server there refused this client (most often a user it does not let in: see XAUTHORITY and "
         "xhost)";
}

void cXDisplayKept::Close() {
  // Safe to call twice: the pointer is cleared, so the destructor after a Close does nothing.
  if (m_pDisplay) XCloseDisplay(static_cast<Display*>(m_pDisplay));
  m_pDisplay = nullptr;
}

XDisplayFacts ProbeXDisplay(const std::string& name, cXDisplayKept* keep) {
  XDisplayFacts facts;
  Display* display = XOpenDisplay(name.c_str());
  if (!display) {
    facts.problem = WhyXDisplayCannotBeOpened(name);
    return facts;
  }
  facts.opened = true;
  facts.screens = ScreenCount(display);
  facts.screen = DefaultScreen(display);
  facts.depth = DefaultDepth(display, facts.screen);
  facts.width = DisplayWidth(display, facts.screen);
  // The class name comes from the default visual's c_class; any value outside the six known
  // classes reads as unknown.
  facts.visual = VisualClassName(DefaultVisual(display, facts.screen)->c_class);
  if (keep) {
    // A keeper used again closes its earlier connection first, so that one is not leaked.
    keep->Close();
    keep->m_pDisplay = display;
  } else {
    XCloseDisplay(display);
  }
  return facts;
}

}  // namespace plat

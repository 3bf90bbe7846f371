#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/helper_process.h"

namespace plat {
namespace {

std::atomic<DisplayLostNotice> gNotice{nullptr};
std::atomic<DisplayErrorNotice> gErrorNotice{nullptr};
std::atomic<bool> gLost{false};
std::atomic<int> gErrorsSeen{0};

// The game window's resources and the error that says each is gone (the
// protocol error handler reads them on whichever thread met the error).
struct WatchedResource {
  std::atomic<unsigned long> id{0};
  std::atomic<int> goneError{0};
};
WatchedResource gWindowResources[4];
std::atomic<bool> gWindowGone{false};

bool GameWindowResourceGone(const XErrorEvent& e) {
  if (e.resourceid == 0) return false;
  for (const WatchedResource& r : gWindowResources)
    if (r.id.load() == e.resourceid && r.goneError.load() == e.error_code) return true;
  return false;
}

[[noreturn]] int OnConnectionLost(Display* display) {
  // A helper process (the desktop's box) only ends: the game tells of the loss.
  if (InHelperProcess()) _exit(1);
  // Another thread meeting the loss at the same moment waits for the first to end the process.
  if (gLost.exchange(true)) {
    for (;;) pause();
  }
  const std::string name = display && DisplayString(display) ? DisplayString(display) : "";
  if (DisplayLostNotice notice = gNotice.load()) {
    notice(name);
  } else {
    std::fprintf(stderr, "korvane: the display %s was lost: the game ends\n", name.c_str());
  }
  std::fflush(stderr);
  // No destructors: other threads may still be inside the game's objects.
  std::_Exit(1);
}

void TellDisplayError(const std::string& text) {
  if (DisplayErrorNotice notice = gErrorNotice.load()) {
    notice(text);
  } else {
    std::fprintf(stderr, "korvane: %s\n", text.c_str());
    std::fflush(stderr);
  }
}

// The server's answer to a request it refused. What the library's own handler
// would have printed before ending the process: the error, the request and the
// resource. Both names come from the library's tables, without a request.
std::string DescribeError(Display* display, const XErrorEvent& e) {
  char error[256] = "";
  XGetErrorText(display, e.error_code, error, sizeof error);
  char number[16];
  std::snprintf(number, sizeof number, "%u", e.request_code);
  char request[128] = "";
  XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
  char text[640];
  std::snprintf(text, sizeof text,
                "the X server refused a request (%s; request %u%s%s%s, minor %u, resource 0x%lx): the game goes on",
                error, e.request_code, request[0] ? " (" : "", request, request[0] ? ")" : "", e.minor_code,
                e.resourceid);
  return text;
}

// Once the game window is gone, the media library's requests about the windows
// that went with it (a window it was put into, or a value a query of the gone
// window never filled) are refused as well: part of the same end, not told.
bool AfterTheGameWindow(const XErrorEvent& e) {
  return gWindowGone.load() && (e.error_code == BadWindow || e.error_code == BadDrawable);
}

int OnProtocolError(Display* display, XErrorEvent* e) {
  // A helper's box goes on as well; the game says what it meets itself.
  if (InHelperProcess() || !e) return 0;
  if (GameWindowResourceGone(*e) || AfterTheGameWindow(*e)) {
    gWindowGone.store(true);
    return 0;
  }
  const int seen = gErrorsSeen.fetch_add(1);
  if (seen < kDisplayErrorsTold)
    TellDisplayError(DescribeError(display, *e));
  else if (seen == kDisplayErrorsTold)
    TellDisplayError("the X server refused more requests; they are not told one by one: the game goes on");
  return 0;
}

}  // namespace

void SetDisplayLostNotice(DisplayLostNotice notice) { gNotice.store(notice); }

void SetDisplayErrorNotice(DisplayErrorNotice notice) { gErrorNotice.store(notice); }

void WatchGameWindowResource(unsigned long id, int goneError) {
  for (WatchedResource& r : gWindowResources) {
    if (r.id.load() != 0) continue;
    r.goneError.store(goneError);
    r.id.store(id);
    return;
  }
}

void ForgetGameWindowResources() {
  for (WatchedResource& r : gWindowResources) r.id.store(0);
  gWindowGone.store(false);
}

bool GameWindowGoneSeen() { return gWindowGone.load(); }

void WatchDisplayConnection() {
  XSetIOErrorHandler(&OnConnectionLost);
  XSetErrorHandler(&OnProtocolError);
}

}  // namespace plat

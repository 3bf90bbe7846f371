#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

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

bool WatchingGameWindow() {
  for (const WatchedResource& r : gWindowResources)
    if (r.id.load() != 0) return true;
  return false;
}

// Refusals met while the game window is watched, waiting for the window thread to
// say whether the window still stands (RefusalsHeld).
struct HeldRefusals {
  std::mutex mutex;
  std::vector<std::string> texts;  // at most kDisplayErrorsTold + 1
  int count = 0;
};
HeldRefusals gHeld;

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

// One refused request told: the first few one by one, then once that later ones are not.
void TellRefusal(const std::string& text) {
  const int seen = gErrorsSeen.fetch_add(1);
  if (seen < kDisplayErrorsTold)
    TellDisplayError(text);
  else if (seen == kDisplayErrorsTold)
    TellDisplayError("the X server refused more requests; they are not told one by one: the game goes on");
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

int OnProtocolError(Display* display, XErrorEvent* e) {
  if (!e) return 0;
  // A helper's box goes on as well; the game says what it meets itself. But the
  // box's window gone (another program destroyed it: the box draws itself again
  // on the news, and that is refused) nobody can answer it any more.
  if (InHelperProcess()) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) EndHelperForLostWindow();
    return 0;
  }
  if (GameWindowResourceGone(*e)) {
    gWindowGone.store(true);
    return 0;
  }
  if (WatchingGameWindow()) {
    std::lock_guard<std::mutex> lock(gHeld.mutex);
    if (gHeld.texts.size() <= static_cast<size_t>(kDisplayErrorsTold)) gHeld.texts.push_back(DescribeError(display, *e));
    ++gHeld.count;
    return 0;
  }
  TellRefusal(DescribeError(display, *e));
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

bool RefusalsHeld() {
  std::lock_guard<std::mutex> lock(gHeld.mutex);
  return gHeld.count > 0;
}

void SettleHeldRefusals(bool windowGone) {
  std::vector<std::string> texts;
  int count = 0;
  {
    std::lock_guard<std::mutex> lock(gHeld.mutex);
    texts.swap(gHeld.texts);
    count = gHeld.count;
    gHeld.count = 0;
  }
  if (windowGone) return;
  for (int i = 0; i < count; ++i)
    TellRefusal(static_cast<size_t>(i) < texts.size() ? texts[static_cast<size_t>(i)] : std::string());
}

void WatchDisplayConnection() {
  XSetIOErrorHandler(&OnConnectionLost);
  XSetErrorHandler(&OnProtocolError);
}

}  // namespace plat

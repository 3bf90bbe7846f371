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
std::atomic<bool> gLost{false};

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

}  // namespace

void SetDisplayLostNotice(DisplayLostNotice notice) { gNotice.store(notice); }

void WatchDisplayConnection() { XSetIOErrorHandler(&OnConnectionLost); }

}  // namespace plat

#include "platform/termination.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>

#include "platform/messages.h"

namespace plat {
namespace {

std::atomic<bool> gTermRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// The window thread's pump takes the request; it may be blocked waiting for work.
void OnTerminate(int) {
  gTermRequested.store(true);
  WakeEventPumpFromSignal();
}

}  // namespace

void InstallTerminationHandler() {
  // SDL must not put handlers of its own on these signals: they would turn them
  // into events that a headless game never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  // A file read or write that the signal interrupts goes on: the close comes from
  // the window thread, in order.
  sa.sa_flags = SA_RESTART;
  // Ctrl-C and a closed terminal close the game as the request of a second copy does.
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  // Standard error into a pipe whose reader has gone: the line is lost, not the game.
  signal(SIGPIPE, SIG_IGN);
}

bool TakeTerminationRequest() { return gTermRequested.exchange(false); }

bool TerminationRequested() { return gTermRequested.load(); }

}  // namespace plat

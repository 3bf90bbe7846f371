/*
 * Defines the shell's shared flags and the fatal-error close: RequestClose marks the run failed,
 * and FailureExitCode reports that until ClearFailure resets it.
 */
#include "app/base/shell_globals.h"

#include "platform/window.h"

std::atomic<plat::HWND> hMainWnd{0};
int bTestPlay = 0;
int bStartupStage = 0;
std::atomic<int> bInitialised{0};
std::atomic<int> bActive{1};
std::atomic<int> bStarting{0};
std::atomic<int> bCloseAfterStart{0};

namespace {
std::atomic<int> gFailed{0};
}

void RequestClose() {
  gFailed.store(1);
  // The failure is stored first, so the exit code is 1 even when no window exists.
  if (plat::HWND w = hMainWnd.load()) plat::PostMessage(w, plat::WM_CLOSE, 0, 0);
}

int FailureExitCode() { return gFailed.load() ? 1 : 0; }

void ClearFailure() { gFailed.store(0); }

bool CloseAskedDuringStart() { return bStarting.load() && (bCloseAfterStart.load() || plat::GameWindowCloseAsked()); }

#include "tests/support/game_window.h"

#include "app/base/shell_globals.h"
#include "platform/messages.h"

void OpenStandInWindow() {
  ClearFailure();
  hMainWnd = plat::RegisterWindow();
}

void CloseStandInWindow() {
  plat::UnregisterWindow(hMainWnd);
  hMainWnd = 0;
}

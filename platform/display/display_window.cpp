/*
 * Passes the display side's window requests to hooks the window side installs, and records each
 * request in one shared state guarded by one mutex. Each function copies its hook pointer and
 * updates the state under the lock, then calls the hook after releasing it, so the mutex is never
 * held while window code runs. Tests read the state with GetDisplayWindowState and clear it with
 * ResetDisplayWindowState.
 */
#include "platform/display/display_window.h"

#include <mutex>

#include "platform/display/display_control.h"
#include "platform/message_box.h"

namespace plat {
namespace {
std::mutex gDisplayWindowMutex;
DisplayWindowHooks gHooks;
DisplayWindowState gState;
}  // namespace

void SetDisplayWindowHooks(const DisplayWindowHooks& hooks) {
  std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
  gHooks = hooks;
}

Rect WindowClientRect(uint32_t window) {
  Rect (*fn)(uint32_t) = nullptr;
  {
    std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
    fn = gHooks.clientRect;
  }
  return fn ? fn(window) : Rect{0, 0, 640, 480};
}

void SetWindowFullScreen(uint32_t window, bool on) {
  void (*fn)(uint32_t, bool) = nullptr;
  {
    std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
    gState.fullScreen = on;
    fn = gHooks.setFullScreen;
  }
  if (fn) fn(window, on);
}

int ShowCursor(bool show) {
  void (*fn)(bool) = nullptr;
  int count;
  {
    std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
    // The count can go below zero, and the hook is told only the sign: from 0, a hide gives -1 and
    // the hook gets false.
    count = gState.cursorCount += show ? 1 : -1;
    fn = gHooks.showCursor;
  }
  if (fn) fn(count >= 0);
  return count;
}

void HideCursorFully() {
  // Hides one step at a time until the count is negative; from 2 that takes three calls (1, 0,
  // -1), and each call reaches the hook.
  while (ShowCursor(false) >= 0) {
  }
}

void ShowCursorFully() {
  // Stops as soon as the count reaches 0; from -2 that takes two calls.
  while (ShowCursor(true) < 0) {
  }
}

void ShowGameWindow(uint32_t window, int command) {
  void (*fn)(uint32_t, int) = nullptr;
  {
    std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
    gState.lastShowCommand = command;
    fn = gHooks.showWindow;
  }
  if (fn) fn(window, command);
}

int ShowMessageBox(uint32_t window, const char* text, const char* caption, unsigned type) {
  int (*fn)(uint32_t, const char*, const char*, unsigned) = nullptr;
  {
    std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
    ++gState.messageBoxes;
    // A null text or caption is recorded as an empty string, but the hook still receives the
    // original pointer.
    gState.lastBoxText = text ? text : "";
    gState.lastBoxCaption = caption ? caption : "";
    fn = gHooks.messageBox;
  }
  if (fn) return fn(window, text, caption, type);
  return UnansweredAnswer(type, Unanswered::kNotLookedAt);
}

bool ChangeDesktopRefresh(int hz, bool testOnly) {
  DisplayMachine& m = DisplayControl().Machine();
  // Only the current desktop rate passes, or 60 when the machine can do 60 Hz; at 75 Hz with 60
  // available, 60 passes and 72 fails.
  if (hz != m.desktopRefresh && !(hz == 60 && m.desktopCan60Hz)) return false;
  if (!testOnly) m.desktopRefresh = hz;
  return true;
}

DisplayWindowState GetDisplayWindowState() {
  std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
  return gState;
}

void ResetDisplayWindowState() {
  std::lock_guard<std::mutex> lock(gDisplayWindowMutex);
  // Only the recorded requests are cleared; installed hooks stay.
  gState = DisplayWindowState{};
}

}  // namespace plat

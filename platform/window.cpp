#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "platform/display_loss.h"
#include "platform/env_value.h"
#include "platform/frame_presenter.h"
#include "platform/key_state.h"
#include "platform/present_slot.h"
#include "platform/scripted_input.h"
#include "platform/sjis.h"
#include "platform/termination.h"
#include "platform/test_controls.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/user.h"
#include "platform/video_device.h"
#include "platform/x_game_window.h"

namespace plat {
namespace {

// Everything here is touched by the window thread only, except the atomics.
struct GameWindowState {
  HWND hwnd = 0;
  bool headless = true;
  // The window's geometry as the headless desktop keeps it.
  int x = 0, y = 0, width = 0, height = 0;
  bool minimised = false, maximised = false, fullScreen = false;
  // The real window, and the X window under it (0 off X).
  SDL_Window* sdl = nullptr;
  unsigned long xwindow = 0;
  // Destroyed by another program: asked nothing more (window.h).
  bool lost = false;
  // Shows the frames (and the dialogs' picture) in the window.
  std::unique_ptr<FramePresenter> presenter;
  PresentedFrame frame;
  // The style bits the window was given (user.h).
  uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  bool shown = false;  // headless: as it would be
  // The in-window dialogs.
  bool dialogInput = false;
  std::vector<uint32_t> dialogPicture;
  int pictureWidth = 0, pictureHeight = 0;
  bool pictureFresh = false;
  bool presenterHoldsPicture = false;
  bool warpPending = false;
  int warpX = 0, warpY = 0;
  int cursorX = 0, cursorY = 0;
  bool cursorKnown = false;
};

GameWindowState* gWin = nullptr;
// Why the last window (or the video device for it) could not be made.
std::string gWindowProblem;
std::atomic<WindowLostNotice> gLostNotice{nullptr};
// A lost window is never handed back to the library (it would try to hide it
// first, and could wait for ever): the video device, which would hand it back as
// it ends, is left to the end of the process.
bool gLostWindowKept = false;
std::atomic<HWND> gWindowHandle{0};
std::atomic<ThreadId> gWindowThread{0};
// The SDL event that ends the window thread's wait for events.
std::atomic<uint32_t> gWakeEventType{0};

void PumpWindowEvents();
bool PollWindowEvents(int);

// The game window while it can be asked things: none once another program has
// destroyed it.
GameWindowState* Win(HWND window) { return gWin && gWin->hwnd == window && !gWin->lost ? gWin : nullptr; }

// The window is gone from the X server: nothing more is asked of it (the library
// waits for ever on some requests about a window that is gone), the thread stops
// waiting in the library's event wait (whose wake is an event sent to that
// window), and the shell is told, once, so that the game ends in order.
void LoseWindow() {
  if (!gWin || gWin->lost) return;
  gWin->lost = true;
  SetEventPump(&PumpWindowEvents, &PollWindowEvents);
  if (WindowLostNotice notice = gLostNotice.load()) notice(EnvValue("DISPLAY"));
}

// Whether the window is still there, asked before a request the library could
// wait on for ever were it gone; a window found gone is lost.
bool StillThere(GameWindowState& w) {
  if (w.lost) return false;
  if (!w.sdl || XWindowStillThere(w.sdl)) return true;
  LoseWindow();
  return false;
}

// What the refused requests met since the last look were: the window's end when
// it is gone (seen in a refusal, or found so now), else refusals to tell.
void SettleRefusals(GameWindowState& w) {
  if (GameWindowGoneSeen()) LoseWindow();
  if (!RefusalsHeld()) return;
  const bool gone = !StillThere(w);
  SettleHeldRefusals(gone);
}

LPARAM MakeLong(int lo, int hi) {
  return static_cast<LPARAM>((static_cast<uint32_t>(lo) & 0xFFFF) | ((static_cast<uint32_t>(hi) & 0xFFFF) << 16));
}

void PostToGameWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  if (gWin) PostMessage(gWin->hwnd, message, wParam, lParam);
}

void PostSize() {
  int w = 0, h = 0;
  GetClientSize(gWin->hwnd, &w, &h);
  WPARAM kind = IsIconic(gWin->hwnd) ? SIZE_MINIMIZED : IsZoomed(gWin->hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  PostToGameWindow(WM_SIZE, kind, kind == SIZE_MINIMIZED ? 0 : MakeLong(w, h));
}

void PostMove() {
  int x = 0, y = 0;
  GetWindowPosition(gWin->hwnd, &x, &y);
  PostToGameWindow(WM_MOVE, 0, MakeLong(x, y));
}

// Shows the dialogs' newest picture; with force the last one again (after an expose).
void ShowPicture(bool force) {
  GameWindowState& w = *gWin;
  if (w.lost || (!w.pictureFresh && !force)) return;
  w.pictureFresh = false;
  if (w.pictureWidth <= 0 || w.pictureHeight <= 0) return;
  w.presenter->Upload(w.dialogPicture.data(), w.pictureWidth, w.pictureHeight);
  w.presenterHoldsPicture = true;
  w.presenter->Show(force);
}

// Shows the newest presented frame; with force the last one again, bars and all
// (after an expose).
void ShowFrame(bool force) {
  GameWindowState& w = *gWin;
  if (!w.presenter || w.lost) return;
  // While a dialog is open its picture is shown; new frames wait in their slot.
  if (w.dialogInput) {
    ShowPicture(force);
    return;
  }
  bool fresh = TakeFrame(w.frame);
  if (!fresh && !force) return;
  // After a dialog the presenter holds its picture: the frame goes back in.
  if (w.presenterHoldsPicture) {
    w.presenterHoldsPicture = false;
    if (!w.frame.pixels.empty())
      fresh = true;
    else
      w.presenter->Drop();
  }
  if (fresh && w.frame.width > 0 && w.frame.height > 0 &&
      w.frame.pixels.size() >= static_cast<size_t>(w.frame.width) * static_cast<size_t>(w.frame.height))
    w.presenter->Upload(w.frame.pixels.data(), w.frame.width, w.frame.height);
  w.presenter->Show(force);
}

// Key messages name the Shift, Control and Alt keys without their side, as the
// window's key messages always did.
int WindowMessageKey(int vk) {
  if (vk >= VK_LSHIFT && vk <= VK_RMENU) return VK_SHIFT + (vk - VK_LSHIFT) / 2;
  return vk;
}

// The frame position (x, y) in the window's own pixels (the frame is scaled with
// its aspect kept).
void FrameToWindow(int x, int y, int* wx, int* wy) {
  *wx = x, *wy = y;
  if (gWin->presenter) gWin->presenter->FrameToWindow(x, y, wx, wy);
}

void ApplyPendingWarp() {
  GameWindowState& w = *gWin;
  if (!w.warpPending || !w.shown) return;
  w.warpPending = false;
  w.cursorX = w.warpX;
  w.cursorY = w.warpY;
  w.cursorKnown = true;
  if (!w.sdl || w.lost) return;
  int wx = 0, wy = 0;
  FrameToWindow(w.warpX, w.warpY, &wx, &wy);
  SDL_WarpMouseInWindow(w.sdl, wx, wy);
}

// Asks the procedure for the window's track sizes (WM_GETMINMAXINFO: sizes of the
// whole window, the frames of its style included) and keeps its client area in them.
void ApplyTrackLimits() {
  GameWindowState& w = *gWin;
  if (w.lost) return;
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, w.style, false);
  const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  SDL_Rect desk{0, 0, kHeadlessDesktopWidth, kHeadlessDesktopHeight};
  if (w.sdl) SDL_GetDisplayUsableBounds(0, &desk);
  MINMAXINFO mmi;
  mmi.ptMinTrackSize = POINT{fw + 1, fh + 1};
  mmi.ptMaxTrackSize = POINT{desk.w + fw, desk.h + fh};
  mmi.ptMaxSize = mmi.ptMaxTrackSize;
  DispatchMessage(MSG{w.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)});
  if (!gWin || !w.sdl) return;
  if (w.fullScreen) {
    // Full screen covers the display: the limits are a window's.
    SDL_SetWindowMinimumSize(w.sdl, 1, 1);
    SDL_SetWindowMaximumSize(w.sdl, 16384, 16384);
    return;
  }
  const int minW = std::max(1, mmi.ptMinTrackSize.x - fw), minH = std::max(1, mmi.ptMinTrackSize.y - fh);
  const int maxW = std::max(minW, mmi.ptMaxTrackSize.x - fw), maxH = std::max(minH, mmi.ptMaxTrackSize.y - fh);
  SDL_SetWindowMinimumSize(w.sdl, minW, minH);
  SDL_SetWindowMaximumSize(w.sdl, maxW, maxH);
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_SYSWMEVENT:
      if (IsXWindowDestroyed(e, gWin->xwindow)) LoseWindow();
      break;
    case SDL_QUIT:
      PostToGameWindow(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != SDL_GetWindowID(gWin->sdl)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: PostToGameWindow(WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: PostToGameWindow(WM_ACTIVATEAPP, 1, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The key-up events of keys held now go to another window: nothing may stay held.
          if (!IsScriptedInput()) ReleaseAllKeys();
          PostToGameWindow(WM_ACTIVATEAPP, 0, 0);
          break;
        case SDL_WINDOWEVENT_MOVED: PostToGameWindow(WM_MOVE, 0, MakeLong(e.window.data1, e.window.data2)); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: PostSize(); break;
        case SDL_WINDOWEVENT_SHOWN: ApplyTrackLimits(); break;
        case SDL_WINDOWEVENT_EXPOSED:
          ShowFrame(true);
          PostToGameWindow(WM_PAINT, 0, 0);
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      // The key table the game samples each frame, then the window's own key message
      // (or the open dialog's key).
      OnSdlKeyEvent(e.key.keysym.scancode, down);
      int vk = WindowMessageKey(VirtualKeyFromScancode(e.key.keysym.scancode));
      if (vk == 0) break;
      // A scripted run takes its key messages from the script alone.
      if (IsScriptedInput() && !gWin->dialogInput) break;
      LPARAM lParam = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
      if (e.key.repeat || !down) lParam |= static_cast<LPARAM>(1) << 30;
      if (!down) lParam |= static_cast<LPARAM>(1) << 31;
      if (gWin->dialogInput) {
        UiEvent u;
        u.kind = down ? UiEvent::Kind::kKeyDown : UiEvent::Kind::kKeyUp;
        u.vk = vk;
        u.keyData = static_cast<uint32_t>(lParam);
        PostUiEvent(u);
        break;
      }
      PostToGameWindow(down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), lParam);
      break;
    }
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: {
      if (!gWin->dialogInput) break;
      UiEvent u;
      u.kind = e.type == SDL_TEXTINPUT ? UiEvent::Kind::kText : UiEvent::Kind::kComposition;
      u.text = e.type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
      PostUiEvent(u);
      break;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool motion = e.type == SDL_MOUSEMOTION;
      if (motion ? e.motion.windowID != SDL_GetWindowID(gWin->sdl) : e.button.windowID != SDL_GetWindowID(gWin->sdl))
        break;
      gWin->cursorX = motion ? e.motion.x : e.button.x;
      gWin->cursorY = motion ? e.motion.y : e.button.y;
      if (gWin->presenter) gWin->presenter->MouseEventToFrame(&gWin->cursorX, &gWin->cursorY);
      gWin->cursorKnown = true;
      int button = motion ? 0 : e.button.button;
      if (!motion && !IsScriptedInput()) {
        const int vk = button == SDL_BUTTON_LEFT ? 0x01 : button == SDL_BUTTON_RIGHT ? 0x02
                       : button == SDL_BUTTON_MIDDLE ? 0x04 : 0;
        if (vk) SetKeyDown(vk, e.type == SDL_MOUSEBUTTONDOWN);
      }
      if (!gWin->dialogInput) break;
      UiEvent u;
      u.kind = motion ? UiEvent::Kind::kMouseMove
                      : e.type == SDL_MOUSEBUTTONDOWN ? UiEvent::Kind::kMouseDown : UiEvent::Kind::kMouseUp;
      u.x = gWin->cursorX;
      u.y = gWin->cursorY;
      u.button = button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : button == SDL_BUTTON_MIDDLE ? 3 : 0;
      u.clicks = motion ? 1 : e.button.clicks;
      PostUiEvent(u);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (!gWin->dialogInput || e.wheel.windowID != SDL_GetWindowID(gWin->sdl)) break;
      UiEvent u;
      u.kind = UiEvent::Kind::kWheel;
      u.x = gWin->cursorX;
      u.y = gWin->cursorY;
      u.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      PostUiEvent(u);
      break;
    }
    default: break;
  }
}

// The window thread's event pump (run by its peeks and waits).
void PumpWindowEvents() {
  if (!gWin) return;
  if (TakeTerminationRequest()) PostToGameWindow(WM_CLOSE, 0, 0);
  if (gWin->headless) return;
  SDL_Event e;
  // A lost window's events are read and dropped.
  while (gWin && SDL_PollEvent(&e))
    if (!gWin->lost) Translate(e);
  // A refused request can be the first word of the window's end.
  if (gWin) SettleRefusals(*gWin);
  if (gWin) ShowFrame(false);
}

void WakeWindowThread() {
  if (ThreadId t = gWindowThread.load()) WakeThread(t);
}

// The window thread's event wait: SDL's own, which the window system's events end.
bool WaitWindowEvents(int ms) {
  // With a joystick attached SDL would poll for its events every millisecond; the
  // queue's few-millisecond waits cost less.
  if (SDL_NumJoysticks() > 0) return false;
  SDL_WaitEventTimeout(nullptr, ms);
  return true;
}

// SDL's events when they cannot be waited for: the pump runs every few milliseconds.
bool PollWindowEvents(int) { return false; }

// Ends that wait from any thread (the event is skipped by the pump).
void WakeWindowEvents() {
  SDL_Event e{};
  e.type = gWakeEventType.load();
  SDL_PushEvent(&e);
}

SDL_Rect UsableBounds() {
  SDL_Rect r{0, 0, kHeadlessDesktopWidth, kHeadlessDesktopHeight};
  if (VideoDeviceOpen()) {
    int display = gWin && gWin->sdl ? SDL_GetWindowDisplayIndex(gWin->sdl) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) SDL_GetDisplayBounds(0, &r);
  }
  return r;
}

void FreeWindow() {
  if (!gWin) return;
  SetFrameWake(nullptr);
  // A window destroyed by another program that was not seen to go before (the
  // game closing for another reason meanwhile) is lost all the same.
  if (gWin->sdl) {
    StillThere(*gWin);
    SettleRefusals(*gWin);
  }
  gWin->presenter.reset();
  if (gWin->sdl && gWin->lost)
    gLostWindowKept = true;
  else if (gWin->sdl)
    SDL_DestroyWindow(gWin->sdl);
  delete gWin;
  gWin = nullptr;
  gWindowHandle.store(0);
  gWindowThread.store(0);
  SetEventPump(nullptr);
}

}  // namespace

void PostScriptedKeyMessage(int vk, bool down) {
  HWND window = gWindowHandle.load();
  int key = WindowMessageKey(vk);
  if (!window || key == 0) return;
  LPARAM lParam = 1;
  if (!down) lParam |= (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
  PostMessage(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(key), lParam);
}

const std::string& GameWindowProblem() { return gWindowProblem; }

void SetWindowLostNotice(WindowLostNotice notice) { gLostNotice.store(notice); }

HWND CreateGameWindow(WNDPROC proc, int x, int y, int width, int height) {
  if (gWin) return 0;
  auto* w = new GameWindowState;
  w->headless = IsHeadless();
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  if (!w->headless) {
    // SIGTERM is ours (an orderly close), and a box over a full-screen window must not minimise it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Without StartVideo before (the display may go away from here on, start-up included).
    std::string why;
    if (!VideoDeviceOpen() && !OpenVideoDevice(why)) {
      gWindowProblem = why;
      delete w;
      return 0;
    }
    ForgetGameWindowResources();
    w->sdl = SDL_CreateWindow("", x, y, width, height, SDL_WINDOW_HIDDEN);
    if (!w->sdl) {
      gWindowProblem = std::string("SDL cannot make it (") + SDL_GetError() + ")" + DisplayDepthText();
      delete w;
      return 0;
    }
    // Typed text is taken only while a dialog's edit field has the focus: an
    // input method must not catch the game's keys.
    SDL_StopTextInput();
    w->xwindow = XWindowOf(w->sdl);
    WatchXGameWindow(w->xwindow);
    // The X server's word that another program destroyed the window comes as a
    // window-system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_ClearError();
    w->presenter = CreateFramePresenter(w->sdl);
    if (!w->presenter) {
      gWindowProblem = std::string("SDL cannot show frames in it (") + SDL_GetError() + ")" + DisplayDepthText();
      SDL_DestroyWindow(w->sdl);
      delete w;
      return 0;
    }
  }
  gWin = w;
  w->hwnd = RegisterWindow(proc);
  gWindowHandle.store(w->hwnd);
  gWindowThread.store(CurrentThreadId());
  // Headless there are no system events to wait for: the thread blocks on its
  // queue, and a signal's request wakes it (WakeEventPumpFromSignal).
  if (w->headless) {
    SetEventPump(&PumpWindowEvents);
  } else {
    const uint32_t wakeType = gWakeEventType.load() != 0 ? gWakeEventType.load() : SDL_RegisterEvents(1);
    if (wakeType != static_cast<uint32_t>(-1)) {
      gWakeEventType.store(wakeType);
      SetEventPump(&PumpWindowEvents, &WaitWindowEvents, &WakeWindowEvents);
    } else {
      SetEventPump(&PumpWindowEvents, &PollWindowEvents);
    }
    SetFrameWake(&WakeWindowThread);
  }
  DispatchMessage(MSG{w->hwnd, WM_CREATE, 0, 0});
  if (gWin) {
    PostMove();
    PostSize();
  }
  return w->hwnd;
}

void DestroyGameWindow(HWND window) {
  if (!gWin || gWin->hwnd != window) return;
  DispatchMessage(MSG{window, WM_DESTROY, 0, 0});
  UnregisterWindow(window);
  FreeWindow();
}

HWND GameWindow() { return gWindowHandle.load(); }

bool GameWindowStillThere(HWND window) {
  GameWindowState* w = Win(window);
  return w && StillThere(*w);
}

bool GameWindowCloseAsked() {
  if (TerminationRequested() || (gWin && gWin->lost)) return true;
  const HWND game = GameWindow();
  return game != 0 && HasPostedMessage([game](const MSG& m) { return m.hwnd == game && m.message == WM_CLOSE; });
}

bool GameWindowLost() {
  if (gWin && !gWin->headless && !gWin->lost) PumpWindowEvents();
  return gWin && gWin->lost;
}

void ShutdownWindowSystem() {
  if (gWin) {
    UnregisterWindow(gWin->hwnd);
    FreeWindow();
  }
  CloseVideoDevice(gLostWindowKept);
}

void SetWindowTitle(HWND window, const std::string& sjisTitle) {
  GameWindowState* w = Win(window);
  if (w && w->sdl) SDL_SetWindowTitle(w->sdl, SjisToUtf8(sjisTitle).c_str());
}

void ShowMainWindow(HWND window, int showCommand) {
  GameWindowState* w = Win(window);
  if (!w) return;
  w->shown = showCommand != SW_HIDE;
  if (w->shown) ApplyTrackLimits();
  if (!gWin || !StillThere(*w)) return;
  if (w->sdl) {
    if (showCommand == SW_HIDE) {
      SDL_HideWindow(w->sdl);
      return;
    }
    SDL_ShowWindow(w->sdl);
    if (showCommand == SW_MAXIMIZE) SDL_MaximizeWindow(w->sdl);
    if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE) SDL_MinimizeWindow(w->sdl);
    if (showCommand == SW_RESTORE) SDL_RestoreWindow(w->sdl);
    ShowFrame(true);
    ApplyPendingWarp();
    return;
  }
  ApplyPendingWarp();
  w->minimised = showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE;
  w->maximised = showCommand == SW_MAXIMIZE;
  PostSize();
}

void SetFullScreen(HWND window, bool on) {
  GameWindowState* w = Win(window);
  if (!w || w->fullScreen == on) return;
  w->fullScreen = on;
  if (!w->sdl || !StillThere(*w)) return;
  // A borderless window over the whole display: it needs no window manager's help
  // (a bare X server has none) and changes no display mode.
  if (on) {
    SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
    SDL_GetWindowSize(w->sdl, &w->width, &w->height);
    int display = SDL_GetWindowDisplayIndex(w->sdl);
    SDL_Rect b{0, 0, 640, 480};
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &b);
    SDL_SetWindowBordered(w->sdl, SDL_FALSE);
    SDL_SetWindowPosition(w->sdl, b.x, b.y);
    SDL_SetWindowSize(w->sdl, b.w, b.h);
  } else {
    SDL_SetWindowBordered(w->sdl, SDL_TRUE);
    SDL_SetWindowSize(w->sdl, w->width, w->height);
    SDL_SetWindowPosition(w->sdl, w->x, w->y);
  }
}

void SetResizable(HWND window, bool on) {
  GameWindowState* w = Win(window);
  if (!w) return;
  SetGameWindowStyle(window, on ? (w->style | WS_THICKFRAME) : (w->style & ~WS_THICKFRAME));
}

bool IsGameWindowShown(HWND window) {
  GameWindowState* w = Win(window);
  if (!w) return false;
  return w->sdl ? (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) != 0 : w->shown;
}

uint32_t GameWindowStyle(HWND window) {
  GameWindowState* w = Win(window);
  return w ? w->style : 0;
}

void SetGameWindowStyle(HWND window, uint32_t style) {
  GameWindowState* w = Win(window);
  if (!w) return;
  w->style = style;
  if (w->sdl) SDL_SetWindowResizable(w->sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  if (w->shown) ApplyTrackLimits();
}

void SetDialogInput(bool on) {
  if (!gWin || gWin->dialogInput == on) return;
  gWin->dialogInput = on;
  if (!on) {
    gWin->dialogPicture.clear();
    if (gWin->sdl) {
      SDL_StopTextInput();
      // The game's frame again: the one shown before, or a newer one.
      if (gWin->presenter) ShowFrame(true);
    }
  }
}

void CopyShownFrame(std::vector<uint32_t>& pixels, int* width, int* height) {
  if (gWin && gWin->frame.width > 0 && gWin->frame.height > 0 && !gWin->frame.pixels.empty()) {
    pixels = gWin->frame.pixels;
    *width = gWin->frame.width;
    *height = gWin->frame.height;
    return;
  }
  *width = 640;
  *height = 480;
  pixels.assign(640 * 480, 0);
}

void ShowDialogPicture(const std::vector<uint32_t>& pixels, int width, int height) {
  if (!gWin || !gWin->dialogInput) return;
  gWin->dialogPicture = pixels;
  gWin->pictureWidth = width;
  gWin->pictureHeight = height;
  gWin->pictureFresh = true;
  if (gWin->presenter) ShowPicture(false);
}

void SetTextInput(bool on, const RECT& caret) {
  if (!gWin || !gWin->sdl || gWin->lost) return;
  if (!on) {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    return;
  }
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  FrameToWindow(caret.left, caret.top, &x0, &y0);
  FrameToWindow(caret.right, caret.bottom, &x1, &y1);
  SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  SDL_SetTextInputRect(&r);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void MoveCursorOnFrame(int x, int y) {
  if (!gWin) return;
  gWin->warpPending = true;
  gWin->warpX = x;
  gWin->warpY = y;
  ApplyPendingWarp();
}

bool CursorOnFrame(int* x, int* y) {
  if (!gWin || !gWin->cursorKnown) return false;
  *x = gWin->cursorX;
  *y = gWin->cursorY;
  return true;
}

void MoveGameWindow(HWND window, int x, int y) {
  GameWindowState* w = Win(window);
  if (!w) return;
  if (w->sdl) {
    SDL_SetWindowPosition(w->sdl, x, y);
    return;
  }
  w->x = x;
  w->y = y;
  PostMove();
}

void ResizeClient(HWND window, int width, int height) {
  // The X server takes sizes in 16 bits: a larger one would reach it cut (65536
  // as 0, which it refuses).
  constexpr int kLargestSide = 32767;
  GameWindowState* w = Win(window);
  if (!w || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return;
  if (w->sdl) {
    SDL_SetWindowSize(w->sdl, width, height);
    return;
  }
  w->width = width;
  w->height = height;
  PostSize();
}

void CentreOnDesktop(HWND window) {
  GameWindowState* w = Win(window);
  if (!w) return;
  int cw = 0, ch = 0;
  GetClientSize(window, &cw, &ch);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (w->sdl) SDL_GetWindowBordersSize(w->sdl, &top, &left, &bottom, &right);
  SDL_Rect b = UsableBounds();
  int outerX = b.x + (b.w - (cw + left + right)) / 2;
  int outerY = b.y + (b.h - (ch + top + bottom)) / 2;
  MoveGameWindow(window, outerX + left, outerY + top);
}

bool GetWindowPosition(HWND window, int* x, int* y) {
  GameWindowState* w = Win(window);
  if (!w) return false;
  if (w->sdl)
    SDL_GetWindowPosition(w->sdl, x, y);
  else
    *x = w->x, *y = w->y;
  return true;
}

bool GetClientSize(HWND window, int* width, int* height) {
  GameWindowState* w = Win(window);
  if (!w) return false;
  if (w->sdl)
    SDL_GetWindowSize(w->sdl, width, height);
  else
    *width = w->width, *height = w->height;
  return true;
}

bool GetClientScreenRect(HWND window, RECT* rect) {
  int x = 0, y = 0, cw = 0, ch = 0;
  if (!GetWindowPosition(window, &x, &y) || !GetClientSize(window, &cw, &ch)) return false;
  *rect = RECT{x, y, x + cw, y + ch};
  return true;
}

bool IsIconic(HWND window) {
  GameWindowState* w = Win(window);
  if (!w) return false;
  return w->sdl ? (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED) != 0 : w->minimised;
}

bool IsZoomed(HWND window) {
  GameWindowState* w = Win(window);
  if (!w) return false;
  return w->sdl ? (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0 : w->maximised;
}

Size FullScreenClientSize() {
  SDL_Rect b = UsableBounds();
  return Size{b.w, b.h};
}

RECT DesktopArea() {
  const RECT headless{0, 0, kHeadlessDesktopWidth, kHeadlessDesktopHeight};
  if (!VideoDeviceOpen()) return headless;
  SDL_Rect all{0, 0, 0, 0};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) != 0) continue;
    if (all.w == 0) {
      all = r;
    } else {
      SDL_UnionRect(&all, &r, &all);
    }
  }
  if (all.w <= 0 || all.h <= 0) return headless;
  return RECT{all.x, all.y, all.x + all.w, all.y + all.h};
}

int DesktopBitsPerPixel() {
  SDL_DisplayMode mode;
  if (VideoDeviceOpen() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    int bytes = SDL_BYTESPERPIXEL(mode.format);
    if (bytes > 0) return bytes * 8;
  }
  return 32;
}

void ShowMouseCursor(bool visible) {
  if (VideoDeviceOpen()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace plat

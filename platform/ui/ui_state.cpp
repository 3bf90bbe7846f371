// The window services of user.h over the in-window dialogs' own windows and the
// game window.
#include <algorithm>
#include <cstring>

#include "platform/sjis.h"
#include "platform/ui/ui_state.h"

namespace plat {
namespace ui {
namespace {

// The frames the in-window dialogs are drawn with.
constexpr int kCaptionHeight = 20;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kMenuHeight = 20;
// Serves as both the vertical bar's width and the horizontal bar's height.
constexpr int kScrollBarWidth = 16;

}  // namespace

// Every file of platform/ui reaches the windows, the dialog stack, the properties and the events
// through this one instance, created on first call.
State& S() {
  static State* state = new State;  // kept to the end: a dialog may outlive static destruction
  return *state;
}

// Null for the game window and for any handle not registered here.
Window* Find(HWND hwnd) {
  auto it = S().windows.find(hwnd);
  return it == S().windows.end() ? nullptr : it->second.get();
}

Window* FindDialog(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->dialog ? w : nullptr;
}

Window* FindControl(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !w->dialog ? w : nullptr;
}

// For a control, its parent dialog; null when that parent is not a registered dialog.
Window* DialogOf(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  return w->dialog ? w : FindDialog(w->parent);
}

// Null when no dialog is open, or when the last handle on the stack no longer names a dialog.
Window* TopDialog() { return S().dialogs.empty() ? nullptr : FindDialog(S().dialogs.back()); }

void Invalidate() { S().dirty = true; }

// Fonts are cached by face, including a null result from cFont::Create, so a face that could not
// be opened is not tried again. The cache is never freed, like S().
std::shared_ptr<cFont> DialogFont(const std::string& sjisFace) {
  static auto* fonts = new std::map<std::string, std::shared_ptr<cFont>>;
  auto it = fonts->find(sjisFace);
  if (it != fonts->end()) return it->second;
  FontDesc desc;
  desc.face = sjisFace;
  desc.height = -12;  // 9 points on a 96 dots-per-inch desktop
  desc.antiAliased = true;
  std::shared_ptr<cFont> font = cFont::Create(desc, nullptr);
  (*fonts)[sjisFace] = font;
  return font;
}

POINT FrameOrigin() {
  POINT p;
  HWND game = GameWindow();
  if (game) GetWindowPosition(game, &p.x, &p.y);
  return p;
}

void FrameSize(int* width, int* height) {
  // The dialogs are laid out on the game's 640x480 frame.
  *width = 640;
  *height = 480;
}

// AdjustWindowRect on an empty rectangle gives the frame as negative left/top and positive
// right/bottom. Removing that frame shrinks the dialog to its client area. For example, WS_CAPTION
// with WS_DLGFRAME gives a frame of {-3,-23,3,3}, so a dialog at {100,50,400,300} has client
// {103,73,397,297}.
RECT ClientRectOnFrame(const Window& d) {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, d.style, false);
  return RECT{d.rect.left - frame.left, d.rect.top - frame.top, d.rect.right - frame.right,
              d.rect.bottom - frame.bottom};
}

// A control's rectangle is stored relative to its dialog's client area, so it is shifted by the
// client's top-left corner. A control with no dialog is returned unchanged.
RECT ControlRectOnFrame(const Window& c) {
  const Window* d = FindDialog(c.parent);
  if (!d) return c.rect;
  RECT client = ClientRectOnFrame(*d);
  return RECT{client.left + c.rect.left, client.top + c.rect.top, client.left + c.rect.right,
              client.top + c.rect.bottom};
}

// The control id and the notice code are packed into wParam, and the control's own handle goes in
// lParam.
void Notify(const Window& control, unsigned code) {
  SendMessage(control.parent, WM_COMMAND, MakeWParam(control.id, code), static_cast<LPARAM>(control.hwnd));
}

// A dialog never counts as a push button, whatever its style.
bool IsPushButton(const Window& w) {
  if (w.dialog || w.itemClass != ItemClass::kButton) return false;
  const uint32_t kind = w.style & BS_TYPEMASK;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// The first BS_DEFPUSHBUTTON in template order wins, whether or not it is enabled or visible.
Window* DefaultButton(Window& dialog) {
  for (HWND h : dialog.controls) {
    Window* c = Find(h);
    if (c && c->itemClass == ItemClass::kButton && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return c;
  }
  return nullptr;
}

// Disabled windows, non-buttons and group boxes return without any notice. Push buttons change
// nothing and only send BN_CLICKED.
void ClickButton(Window& button) {
  if (!button.enabled || button.itemClass != ItemClass::kButton) return;
  const uint32_t kind = button.style & BS_TYPEMASK;
  if (kind == BS_GROUPBOX) return;
  if (kind == BS_AUTOCHECKBOX) button.check = button.check ? 0 : 1;
  if (kind == BS_AUTORADIOBUTTON) {
    // The other automatic radio buttons of its group go off.
    Window* d = FindDialog(button.parent);
    if (d) {
      // Walks back from the button to the nearest control with WS_GROUP, or to the first control.
      // It then walks forward until the next WS_GROUP control. For example, with controls
      // [A(group), B, C, D(group)], clicking C clears A, B and C and stops at D. Only automatic
      // radio buttons are cleared.
      auto self = std::find(d->controls.begin(), d->controls.end(), button.hwnd);
      auto first = self;
      while (first != d->controls.begin()) {
        Window* c = Find(*first);
        if (c && (c->style & WS_GROUP)) break;
        --first;
      }
      for (auto it = first; it != d->controls.end(); ++it) {
        Window* c = Find(*it);
        if (!c) continue;
        if (it != first && (c->style & WS_GROUP)) break;
        if (c->itemClass == ItemClass::kButton && (c->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) c->check = 0;
      }
    }
    // Set after the group is cleared, because the loop above also clears this button.
    button.check = 1;
  }
  Invalidate();
  Notify(button, BN_CLICKED);
}

namespace {

// Copies only whole Shift-JIS characters that fit in max-1 bytes, always adds the terminator, and
// returns the bytes copied. For example, with max 4 and a text of one single-byte character
// followed by double-byte ones, the limit is 3: 1 byte, then 3, then 5 would pass, so n = 3. A
// null buffer or max <= 0 copies nothing and returns 0.
int CopyText(const std::string& text, char* buffer, int max) {
  if (!buffer || max <= 0) return 0;
  // Never half a double-byte character.
  size_t n = 0;
  const size_t limit = static_cast<size_t>(max - 1);
  while (n < text.size()) {
    const int bytes = SjisCharBytes(text.data() + n, text.size() - n);
    if (n + bytes > limit) break;
    n += static_cast<size_t>(bytes);
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

// Serves registered controls only: an unknown handle, a dialog, or an unhandled message gets 0.
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* c = FindControl(hwnd);
  if (!c) return 0;
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      std::string s = text ? text : "";
      // Edit fields go through EditSetText with its notice; other controls just store the text and
      // ask for a redraw.
      if (c->itemClass == ItemClass::kEdit) {
        EditSetText(*c, s, true);
      } else {
        c->text = s;
        Invalidate();
      }
      return 1;
    }
    case WM_GETTEXT: return CopyText(c->text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    // A length in Shift-JIS bytes, without the terminator.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c->text.size());
    case BM_GETCHECK: return c->check;
    case BM_SETCHECK:
      c->check = static_cast<int>(wParam);
      Invalidate();
      return 0;
    case BM_CLICK: ClickButton(*c); return 0;
    case EM_GETSEL: {
      const int start = EditSelStart(*c), end = EditSelEnd(*c);
      if (wParam) *reinterpret_cast<int*>(wParam) = start;
      if (lParam) *reinterpret_cast<int*>(lParam) = end;
      // Optional int pointers in wParam and lParam receive the full offsets. The return value
      // packs both into 16 bits each, so offsets above 65535 are cut short there.
      return static_cast<LRESULT>((start & 0xFFFF) | ((end & 0xFFFF) << 16));
    }
    // wParam goes through intptr_t so that a start of -1 stays negative.
    case EM_SETSEL: EditSetSel(*c, static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam)); return 0;
    case LB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      c->list.items.push_back(text ? text : "");
      c->list.selected.push_back(false);
      Invalidate();
      // Items are always appended, whatever the style, and the new index is returned.
      return static_cast<LRESULT>(c->list.items.size() - 1);
    }
    case LB_RESETCONTENT:
      // Clears items, selection, caret, top and anchor in one step.
      c->list = ListState{};
      Invalidate();
      return 0;
    case LB_GETCOUNT: return static_cast<LRESULT>(c->list.items.size());
    // The current row, -1 when there is none. In an extended list, a Ctrl-click can leave that row
    // unselected.
    case LB_GETCURSEL: return c->list.caret;
    // A negative or out-of-range index clears the whole selection and the caret.
    case LB_SETCURSEL: ListSelectOnly(*c, static_cast<int>(static_cast<intptr_t>(wParam))); return 0;
    // A negative wParam becomes a huge size_t, fails the bounds check and yields 0.
    case LB_GETSEL: {
      const size_t i = static_cast<size_t>(wParam);
      return i < c->list.selected.size() && c->list.selected[i] ? 1 : 0;
    }
    // The index is in lParam and the state in wParam. Caret, anchor and notices are untouched; an
    // out-of-range index changes nothing but still asks for a redraw.
    case LB_SETSEL: {
      const size_t i = static_cast<size_t>(lParam);
      if (i < c->list.selected.size()) c->list.selected[i] = wParam != 0;
      Invalidate();
      return 0;
    }
    case LB_GETTEXT: {
      const size_t i = static_cast<size_t>(wParam);
      if (i >= c->list.items.size()) return -1;
      char* out = reinterpret_cast<char*>(lParam);
      // Copies the whole item with its terminator and no length bound, so the buffer must hold
      // size()+1 bytes.
      if (out) std::memcpy(out, c->list.items[i].c_str(), c->list.items[i].size() + 1);
      return static_cast<LRESULT>(c->list.items[i].size());
    }
    default: return 0;
  }
}

}  // namespace ui

// All fixed values except the screen size. An unknown index gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return FullScreenClientSize().width;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: return FullScreenClientSize().height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return ui::kScrollBarWidth;
    case SM_CYCAPTION: return ui::kCaptionHeight;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return ui::kDialogFrame;
    case SM_CYMENU: return ui::kMenuHeight;
    case SM_CXFRAME:
    case SM_CYFRAME: return ui::kSizingFrame;
    default: return 0;
  }
}

// Grows the rectangle outward by the frame. The caption and menu add only to the top, and a thick
// frame takes the place of a dialog frame. For example, WS_CAPTION|WS_THICKFRAME with a menu turns
// {0,0,640,480} into {-4,-44,644,484}.
void AdjustWindowRect(RECT* rect, uint32_t style, bool menu) {
  int left = 0, top = 0, right = 0, bottom = 0;
  if (style & WS_CAPTION) top += GetSystemMetrics(SM_CYCAPTION);
  if (style & WS_THICKFRAME) {
    left = right = GetSystemMetrics(SM_CXFRAME);
    top += GetSystemMetrics(SM_CYFRAME);
    bottom = GetSystemMetrics(SM_CYFRAME);
  } else if (style & WS_DLGFRAME) {
    left = right = GetSystemMetrics(SM_CXDLGFRAME);
    top += GetSystemMetrics(SM_CYDLGFRAME);
    bottom = GetSystemMetrics(SM_CYDLGFRAME);
  }
  if (menu) top += GetSystemMetrics(SM_CYMENU);
  rect->left -= left;
  rect->top -= top;
  rect->right += right;
  rect->bottom += bottom;
}

// Any other index reads as 0. IDs are kept only for controls, so a dialog's GWL_ID is 0.
intptr_t GetWindowLong(HWND window, int index) {
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<intptr_t>(GetWindowProc(window));
    case GWL_HINSTANCE: return IsWindow(window) ? 1 : 0;  // the program's one module
    case GWL_ID: {
      ui::Window* w = ui::FindControl(window);
      return w ? w->id : 0;
    }
    case GWL_STYLE: {
      // The stored style never holds WS_VISIBLE; the bit is rebuilt from the visible flag.
      if (ui::Window* w = ui::Find(window)) return static_cast<intptr_t>(w->style | (w->visible ? WS_VISIBLE : 0));
      if (window && window == GameWindow())
        return static_cast<intptr_t>(GameWindowStyle(window) | (IsGameWindowShown(window) ? WS_VISIBLE : 0));
      return 0;
    }
    default: return 0;
  }
}

// The old value is read before the change and returned. Only GWL_WNDPROC and GWL_STYLE are
// written.
intptr_t SetWindowLong(HWND window, int index, intptr_t value) {
  const intptr_t old = GetWindowLong(window, index);
  switch (index) {
    case GWL_WNDPROC: SetWindowProc(window, reinterpret_cast<WNDPROC>(value)); break;
    case GWL_STYLE:
      if (ui::Window* w = ui::Find(window)) {
        w->style = static_cast<uint32_t>(value) & ~WS_VISIBLE;
        w->visible = (value & WS_VISIBLE) != 0;
        ui::Invalidate();
      } else if (window && window == GameWindow()) {
        // For the game window, WS_VISIBLE is dropped and its showing is left as it is.
        SetGameWindowStyle(window, static_cast<uint32_t>(value) & ~WS_VISIBLE);
      }
      break;
    default: break;
  }
  return old;
}

// A dialog's title is stored directly; a control goes through WM_SETTEXT so that an edit field is
// handled as one.
bool SetWindowText(HWND window, const char* sjis) {
  if (ui::Window* w = ui::Find(window)) {
    if (w->dialog) {
      w->text = sjis ? sjis : "";
      ui::Invalidate();
      return true;
    }
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sjis)) != 0;
  }
  if (window && window == GameWindow()) {
    SetWindowTitle(window, sjis ? sjis : "");
    return true;
  }
  return false;
}

// An unregistered window, the game window included, gets an empty string and 0.
int GetWindowText(HWND window, char* buffer, int max) {
  ui::Window* w = ui::Find(window);
  if (!w) {
    if (buffer && max > 0) buffer[0] = 0;
    return 0;
  }
  if (w->dialog) return ui::CopyText(w->text, buffer, max);
  return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

// No length limit; empty for the game window or an unknown handle.
std::string WindowText(HWND window) {
  ui::Window* w = ui::Find(window);
  return w ? w->text : std::string();
}

bool IsWindow(HWND window) { return ui::Find(window) != nullptr || (window && window == GameWindow()); }

bool IsWindowVisible(HWND window) {
  if (ui::Window* w = ui::Find(window)) return w->visible;
  return window && window == GameWindow() && IsGameWindowShown(window);
}

// Returns whether the window was disabled before; false for unregistered handles, including the
// game window.
bool EnableWindow(HWND window, bool enable) {
  ui::Window* w = ui::Find(window);
  if (!w) return false;
  const bool wasDisabled = !w->enabled;
  w->enabled = enable;
  ui::Invalidate();
  return wasDisabled;
}

// The game window always reads as enabled.
bool IsWindowEnabled(HWND window) {
  ui::Window* w = ui::Find(window);
  return w ? w->enabled : IsWindow(window);
}

// Any command other than SW_HIDE shows a dialog or control. The return is the previous visibility.
bool ShowWindow(HWND window, int command) {
  if (ui::Window* w = ui::Find(window)) {
    const bool was = w->visible;
    w->visible = command != SW_HIDE;
    ui::Invalidate();
    return was;
  }
  if (window && window == GameWindow()) {
    const bool was = IsGameWindowShown(window);
    ShowMainWindow(window, command);
    return was;
  }
  return false;
}

// A dialog's parent is its owner; a control's is its dialog.
HWND GetParent(HWND window) {
  ui::Window* w = ui::Find(window);
  if (!w) return 0;
  return w->dialog ? w->owner : w->parent;
}

// Properties are kept per handle, then per name, and a second call with the same name overwrites
// the first.
bool SetProp(HWND window, const char* name, void* value) {
  if (!IsWindow(window) || !name) return false;
  ui::S().props[window][name] = value;
  return true;
}

void* GetProp(HWND window, const char* name) {
  auto it = ui::S().props.find(window);
  if (it == ui::S().props.end() || !name) return nullptr;
  auto p = it->second.find(name);
  return p == it->second.end() ? nullptr : p->second;
}

// A window's property map is erased once its last name is removed.
void* RemoveProp(HWND window, const char* name) {
  auto it = ui::S().props.find(window);
  if (it == ui::S().props.end() || !name) return nullptr;
  auto p = it->second.find(name);
  if (p == it->second.end()) return nullptr;
  void* value = p->second;
  it->second.erase(p);
  if (it->second.empty()) ui::S().props.erase(it);
  return value;
}

HWND GetActiveWindow() {
  if (ui::Window* d = ui::TopDialog()) return d->hwnd;
  return GameWindow();
}

// A focus of 0 means the dialog itself holds the focus.
HWND GetFocus() {
  ui::Window* d = ui::TopDialog();
  if (!d) return GameWindow();
  return d->focus ? d->focus : d->hwnd;
}

// The dialog itself is stored as focus 0. The return is the previous holder, and a window outside
// any dialog gets 0.
HWND SetFocus(HWND window) {
  ui::Window* d = ui::DialogOf(window);
  if (!d) return 0;
  const HWND old = d->focus ? d->focus : d->hwnd;
  const HWND now = window == d->hwnd ? 0 : window;
  if (d->focus == now) return old;
  ui::Window* before = ui::FindControl(d->focus);
  d->focus = now;
  ui::Invalidate();
  // The edit field that lost focus drops its unfinished composition and sends EN_KILLFOCUS after
  // the focus has moved.
  if (before && before->itemClass == ItemClass::kEdit) {
    before->edit.composition.clear();
    ui::Notify(*before, EN_KILLFOCUS);
  }
  return old;
}

// Rectangles on the frame are shifted by the frame's screen origin. The game window's client
// rectangle is grown by its frame.
bool GetWindowRect(HWND window, RECT* rect) {
  const POINT o = ui::FrameOrigin();
  if (ui::Window* w = ui::Find(window)) {
    RECT r = w->dialog ? w->rect : ui::ControlRectOnFrame(*w);
    *rect = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    return true;
  }
  if (window && window == GameWindow()) {
    RECT r;
    if (!GetClientScreenRect(window, &r)) return false;
    AdjustWindowRect(&r, GameWindowStyle(window), false);
    *rect = r;
    return true;
  }
  return false;
}

// The size only, at the origin: a dialog's client area, or a control's whole rectangle.
bool GetClientRect(HWND window, RECT* rect) {
  if (ui::Window* w = ui::Find(window)) {
    RECT r = w->dialog ? ui::ClientRectOnFrame(*w) : w->rect;
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return true;
  }
  int cw = 0, ch = 0;
  if (window && window == GameWindow() && GetClientSize(window, &cw, &ch)) {
    *rect = RECT{0, 0, cw, ch};
    return true;
  }
  return false;
}

// The game window's client area begins at the frame origin.
bool ClientToScreen(HWND window, POINT* point) {
  const POINT o = ui::FrameOrigin();
  if (ui::Window* w = ui::Find(window)) {
    RECT r = w->dialog ? ui::ClientRectOnFrame(*w) : ui::ControlRectOnFrame(*w);
    point->x += r.left + o.x;
    point->y += r.top + o.y;
    return true;
  }
  if (window && window == GameWindow()) {
    point->x += o.x;
    point->y += o.y;
    return true;
  }
  return false;
}

bool ScreenToClient(HWND window, POINT* point) {
  POINT zero;
  if (!ClientToScreen(window, &zero)) return false;
  point->x -= zero.x;
  point->y -= zero.y;
  return true;
}

// For a dialog, x and y are screen coordinates and are brought onto the frame; a control's are
// taken as client coordinates of its dialog. Negative sizes become 0.
bool SetWindowPos(HWND window, int x, int y, int cx, int cy, unsigned flags) {
  if (ui::Window* w = ui::Find(window)) {
    RECT r = w->rect;
    if (w->dialog && !(flags & SWP_NOMOVE)) {
      const POINT o = ui::FrameOrigin();
      x -= o.x;
      y -= o.y;
    }
    if (flags & SWP_NOMOVE) x = r.left, y = r.top;
    if (flags & SWP_NOSIZE) cx = r.right - r.left, cy = r.bottom - r.top;
    w->rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    ui::Invalidate();
    return true;
  }
  if (window && window == GameWindow()) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, GameWindowStyle(window), false);
    // frame.left and frame.top are negative, so the outer position moves to the client origin
    // inside the border.
    if (!(flags & SWP_NOMOVE)) MoveGameWindow(window, x - frame.left, y - frame.top);
    if (!(flags & SWP_NOSIZE))
      ResizeClient(window, cx - (frame.right - frame.left), cy - (frame.bottom - frame.top));
    return true;
  }
  return false;
}

// The remembered position is in screen coordinates, while the cursor is moved in frame
// coordinates.
bool SetCursorPos(int x, int y) {
  ui::S().cursor = POINT{x, y};
  const POINT o = ui::FrameOrigin();
  MoveCursorOnFrame(x - o.x, y - o.y);
  return true;
}

// When the cursor is not on the frame, the last remembered position is returned.
bool GetCursorPos(POINT* point) {
  int fx = 0, fy = 0;
  if (CursorOnFrame(&fx, &fy)) {
    const POINT o = ui::FrameOrigin();
    ui::S().cursor = POINT{o.x + fx, o.y + fy};
  }
  *point = ui::S().cursor;
  return true;
}

// The work area is the 640x480 frame at its screen origin.
RECT GetWorkArea() {
  const POINT o = ui::FrameOrigin();
  int w = 0, h = 0;
  ui::FrameSize(&w, &h);
  return RECT{o.x, o.y, o.x + w, o.y + h};
}

// Only SB_CTL bars that are registered controls. The redraw flag is ignored, and the clamped
// position is returned.
int SetScrollInfo(HWND bar, int which, const SCROLLINFO& info, bool) {
  ui::Window* w = ui::FindControl(bar);
  if (!w || which != SB_CTL) return 0;
  if (info.fMask & SIF_RANGE) w->bar.min = info.nMin, w->bar.max = info.nMax;
  if (info.fMask & SIF_PAGE) w->bar.page = static_cast<int>(info.nPage);
  if (info.fMask & SIF_POS) w->bar.pos = info.nPos;
  // The highest position keeps a full page in view. For example, min 0, max 99, page 10 gives 90,
  // so a position of 95 becomes 90; page 0 allows max itself.
  const int top = std::max(w->bar.min, w->bar.max - std::max(w->bar.page - 1, 0));
  w->bar.pos = std::clamp(w->bar.pos, w->bar.min, top);
  ui::Invalidate();
  return w->bar.pos;
}

// Fills all four fields whatever fMask asks for.
bool GetScrollInfo(HWND bar, int which, SCROLLINFO* info) {
  ui::Window* w = ui::FindControl(bar);
  if (!w || which != SB_CTL) return false;
  info->nMin = w->bar.min;
  info->nMax = w->bar.max;
  info->nPage = static_cast<unsigned>(w->bar.page);
  info->nPos = w->bar.pos;
  return true;
}

}  // namespace plat

// The keyboard and the mouse of the topmost dialog: the keyboard hooks first, then
// the focused control, then the dialog's own keys (Tab, Enter, Escape, the arrows
// inside a group of buttons, the space bar on a button).
#include <algorithm>

#include "platform/key_state.h"
#include "platform/sjis.h"
#include "platform/ui/ui_state.h"

namespace plat::ui {
namespace {

bool Usable(const Window* c) { return c && c->visible && c->enabled; }

// Buttons other than group boxes, edit fields and lists take focus, and only while they are
// visible and enabled.
bool TakesFocus(const Window* c) {
  if (!Usable(c)) return false;
  if (c->itemClass == ItemClass::kStatic || c->itemClass == ItemClass::kScrollBar) return false;
  return !(c->itemClass == ItemClass::kButton && (c->style & BS_TYPEMASK) == BS_GROUPBOX);
}

bool IsCheckOrRadio(const Window& c) {
  if (c.itemClass != ItemClass::kButton) return false;
  const uint32_t kind = c.style & BS_TYPEMASK;
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsAutoRadio(const Window& c) {
  return c.itemClass == ItemClass::kButton && (c.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// The next (or previous) control that takes the Tab key. Within a group of radio
// buttons the checked one stands for the group.
void MoveTab(Window& d, bool back) {
  const auto& cs = d.controls;
  if (cs.empty()) return;
  const int n = static_cast<int>(cs.size());
  int at = static_cast<int>(std::find(cs.begin(), cs.end(), d.focus) - cs.begin());
  // When the focus is not a control, starting at the far end makes the first step land on index 0
  // going forward or on n - 1 going back.
  if (at >= n) at = back ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second modulo wraps negative offsets: with n 4, at 0, going back, step 1
    // gives ((-1) % 4 + 4) % 4 = 3.
    const int i = ((at + (back ? -step : step)) % n + n) % n;
    Window* c = Find(cs[static_cast<size_t>(i)]);
    if (!TakesFocus(c) || !(c->style & WS_TABSTOP)) continue;
    // An unchecked automatic radio button is skipped when another one in its group is checked, so
    // that Tab lands on the checked one.
    if (IsAutoRadio(*c) && !c->check) {
      // Prefer the checked radio button of the same group.
      bool checkedElsewhere = false;
      // Going back, the WS_GROUP control is checked before stopping because it starts this group;
      // going forward, the loop stops before it because it starts the next group.
      for (int j = i - 1; j >= 0; --j) {
        Window* o = Find(cs[static_cast<size_t>(j)]);
        if (o && IsAutoRadio(*o) && o->check) checkedElsewhere = true;
        if (o && (o->style & WS_GROUP)) break;
      }
      for (int j = i + 1; j < n; ++j) {
        Window* o = Find(cs[static_cast<size_t>(j)]);
        if (o && (o->style & WS_GROUP)) break;
        if (o && IsAutoRadio(*o) && o->check) checkedElsewhere = true;
      }
      if (checkedElsewhere) continue;
    }
    SetFocus(c->hwnd);
    // An edit field reached by Tab gets its whole text selected.
    if (c->itemClass == ItemClass::kEdit) EditSetSel(*c, 0, -1);
    return;
  }
}

// The arrows move among the buttons of the focused button's group; an automatic
// radio button reached so is checked.
void MoveInGroup(Window& d, bool back) {
  const auto& cs = d.controls;
  const int n = static_cast<int>(cs.size());
  const int at = static_cast<int>(std::find(cs.begin(), cs.end(), d.focus) - cs.begin());
  if (at >= n) return;
  int first = at, last = at;
  // The group runs from the nearest WS_GROUP control at or before the focus up to the control just
  // before the next WS_GROUP one.
  while (first > 0) {
    Window* c = Find(cs[static_cast<size_t>(first)]);
    if (c && (c->style & WS_GROUP)) break;
    --first;
  }
  while (last + 1 < n) {
    Window* c = Find(cs[static_cast<size_t>(last + 1)]);
    if (c && (c->style & WS_GROUP)) break;
    ++last;
  }
  const int size = last - first + 1;
  for (int step = 1; step < size; ++step) {
    // Wraps inside the group: with first 2, last 5 and at 5, going forward, step 1 gives 2 + (3 +
    // 1) % 4 = 2.
    const int i = first + (((at - first) + (back ? -step : step)) % size + size) % size;
    Window* c = Find(cs[static_cast<size_t>(i)]);
    if (!TakesFocus(c) || c->itemClass != ItemClass::kButton) continue;
    SetFocus(c->hwnd);
    // Only automatic radio buttons are clicked by the arrows; other buttons just take the focus.
    if (IsAutoRadio(*c)) ClickButton(*c);
    return;
  }
}

void Escape(Window& d) {
  HWND cancel = 0;
  for (HWND h : d.controls)
    if (Window* c = Find(h); c && c->id == IDCANCEL && c->itemClass == ItemClass::kButton) cancel = h;
  // A hidden or disabled Cancel button is not clicked; the dialog receives the IDCANCEL command
  // instead.
  if (Window* c = FindControl(cancel); Usable(c)) {
    ClickButton(*c);
    return;
  }
  SendMessage(d.hwnd, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
}

void KeyDown(Window& d, int vk) {
  Window* focus = FindControl(d.focus);
  if (focus && focus->itemClass == ItemClass::kEdit) {
    // Keys that reach the field while a composition is open belong to the input method.
    if (!focus->edit.composition.empty()) return;
    // A key that the edit field takes stops here; any other key falls through to the dialog's own
    // keys.
    if (EditKey(*focus, vk)) return;
  }
  if (focus && focus->itemClass == ItemClass::kListBox && ListKey(*focus, vk)) return;
  const bool shift = IsKeyDown(VK_SHIFT);
  switch (vk) {
    case VK_TAB: MoveTab(d, shift); return;
    case VK_RETURN: PressDefaultButton(d.hwnd); return;
    case VK_ESCAPE: Escape(d); return;
    case VK_SPACE:
      if (focus && focus->itemClass == ItemClass::kButton) ClickButton(*focus);
      return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (focus && focus->itemClass == ItemClass::kButton) MoveInGroup(d, vk == VK_LEFT || vk == VK_UP);
      return;
    default: return;
  }
}

Window* ControlAt(Window& d, int x, int y) {
  // The last one drawn is on top.
  for (auto it = d.controls.rbegin(); it != d.controls.rend(); ++it) {
    Window* c = Find(*it);
    if (!c || !c->visible) continue;
    // Static texts and group boxes never take the mouse, so a control lying under a group box is
    // still hit.
    if (c->itemClass == ItemClass::kStatic) continue;
    if (c->itemClass == ItemClass::kButton && (c->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    RECT r = ControlRectOnFrame(*c);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
  }
  return nullptr;
}

bool InsideWindow(const Window& c, int x, int y) {
  RECT r = ControlRectOnFrame(c);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void MouseDown(Window& d, const UiEvent& e) {
  if (e.button != 1) return;
  Window* c = ControlAt(d, e.x, e.y);
  if (!Usable(c)) return;
  switch (c->itemClass) {
    case ItemClass::kButton:
      // The pressed button is captured, so that MouseUp and MouseMove keep tracking it until the
      // release.
      if (TakesFocus(c) && (c->style & WS_TABSTOP || IsCheckOrRadio(*c) || IsPushButton(*c))) SetFocus(c->hwnd);
      d.capture = c->hwnd;
      c->pressed = true;
      Invalidate();
      break;
    case ItemClass::kEdit:
      SetFocus(c->hwnd);
      EditClick(*c, e.x, e.y, IsKeyDown(VK_SHIFT));
      break;
    case ItemClass::kListBox:
      SetFocus(c->hwnd);
      ListClick(*c, e.x, e.y, IsKeyDown(VK_CONTROL), IsKeyDown(VK_SHIFT), e.clicks >= 2);
      break;
    default: break;
  }
}

void MouseUp(Window& d, const UiEvent& e) {
  if (e.button != 1) return;
  Window* c = FindControl(d.capture);
  d.capture = 0;
  if (!c) return;
  // A click needs the release inside the captured control; releasing outside it only clears the
  // pressed look.
  const bool click = c->pressed && InsideWindow(*c, e.x, e.y);
  c->pressed = false;
  Invalidate();
  if (click) ClickButton(*c);
}

}  // namespace

void HandleEvent(const UiEvent& e) {
  Window* d = TopDialog();
  if (!d) return;
  const HWND dialog = d->hwnd;
  switch (e.kind) {
    case UiEvent::Kind::kKeyDown:
      // The hooks see each key first. Bit 31 is cleared for a key down, and for a key up it is set
      // together with bit 30, as in the lParam of key messages.
      if (RunKeyboardHooks(e.vk, e.keyData & ~(1u << 31))) return;
      // The dialog is looked up again because a hook may have destroyed or ended it.
      if ((d = FindDialog(dialog)) && !d->ended) KeyDown(*d, e.vk);
      return;
    case UiEvent::Kind::kKeyUp: RunKeyboardHooks(e.vk, e.keyData | (1u << 31) | (1u << 30)); return;
    case UiEvent::Kind::kText: {
      Window* f = FindControl(d->focus);
      if (!f || f->itemClass != ItemClass::kEdit) return;
      // Committed text ends any composition shown in the field.
      f->edit.composition.clear();
      const std::string sjis = TypedTextToSjis(e.text);
      if (!sjis.empty()) EditReplaceSelection(*f, sjis);
      Invalidate();
      return;
    }
    case UiEvent::Kind::kComposition: {
      Window* f = FindControl(d->focus);
      if (!f || f->itemClass != ItemClass::kEdit) return;
      // The composition is only shown; the field changes only when the text event comes.
      f->edit.composition = TypedTextToSjis(e.text);
      Invalidate();
      return;
    }
    case UiEvent::Kind::kMouseDown: MouseDown(*d, e); return;
    case UiEvent::Kind::kMouseUp: MouseUp(*d, e); return;
    case UiEvent::Kind::kMouseMove:
      if (Window* c = FindControl(d->capture)) {
        const bool in = InsideWindow(*c, e.x, e.y);
        // The pressed look follows the pointer in and out of the captured control.
        if (c->pressed != in) {
          c->pressed = in;
          Invalidate();
        }
      }
      return;
    case UiEvent::Kind::kWheel:
      if (Window* c = ControlAt(*d, e.x, e.y); c && c->itemClass == ItemClass::kListBox) ListWheel(*c, e.wheel);
      return;
  }
}

std::string TypedTextToSjis(const std::string& utf8) {
  std::string clean;
  for (char ch : utf8)
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) clean += ch;
  return Utf8ToSjis(clean);
}

}  // namespace plat::ui

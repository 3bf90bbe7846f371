// Making, running and removing the in-window dialogs.
#include "platform/ui/dialog_box.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/sjis.h"
#include "platform/test_controls.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_state.h"

namespace plat {
namespace ui {
namespace {

// Every dialog is registered with this procedure; it forwards to the dialog's own procedure and
// answers 0 for a window that is no longer a dialog or has no procedure.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* d = FindDialog(hwnd);
  if (!d || !d->dialogProc) return 0;
  return d->dialogProc(hwnd, message, wParam, lParam);
}

// The dialog input is on while a dialog is open on a shown (or showable) window.
void UpdateDialogInput() { SetDialogInput(!S().dialogs.empty()); }

// The first control in creation order that is visible, enabled and has WS_TABSTOP, whatever its
// class; 0 when none is.
HWND FirstTabStop(const Window& d) {
  for (HWND h : d.controls) {
    const Window* c = Find(h);
    if (c && c->visible && c->enabled && (c->style & WS_TABSTOP)) return h;
  }
  return 0;
}

// "Dialog [title] item | item ...": the controls' texts, with the state of check
// boxes ([x]), radio buttons ((*)) and the text of edit fields ({...}).
std::string ReportLine(const Window& d) {
  // A report text set by the platform replaces the whole generated line.
  if (!d.reportText.empty()) return d.reportText;
  std::string line = "Dialog [" + d.text + "]";
  bool first = true;
  for (HWND h : d.controls) {
    const Window* c = Find(h);
    if (!c || !c->visible) continue;
    std::string item;
    if (c->itemClass == ItemClass::kEdit) {
      item = "{" + c->text + "}";
    } else if (c->itemClass == ItemClass::kButton) {
      const uint32_t kind = c->style & BS_TYPEMASK;
      if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX)
        item = std::string(c->check ? "[x] " : "[ ] ") + c->text;
      else if (kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON)
        item = std::string(c->check ? "(*) " : "( ) ") + c->text;
      else if (kind == BS_GROUPBOX)
        item = c->text;
      else
        item = "<" + c->text + ">";
    } else if (c->itemClass == ItemClass::kStatic) {
      item = c->text;
    }
    // Hidden controls and items that came out empty (lists, scroll bars, empty texts) are left
    // out. For example, a title Save with a checked box Sound and a button OK gives "Dialog [Save]
    // [x] Sound | <OK>".
    if (item.empty()) continue;
    line += first ? " " : " | ";
    line += item;
    first = false;
  }
  return line;
}

// Messages for a dialog or for a control of one; DispatchDialogMessages drains only these and
// leaves every other message queued.
bool IsDialogMessage(const MSG& m) { return FindDialog(m.hwnd) != nullptr || FindControl(m.hwnd) != nullptr; }

void DispatchDialogMessages() {
  MSG m;
  while (PeekMessageIf(&m, IsDialogMessage)) DispatchMessage(m);
}

// A dialog already destroyed counts as ended, so the loops stop rather than wait on a missing
// window.
bool Ended(HWND hwnd) {
  Window* d = FindDialog(hwnd);
  return !d || d->ended;
}

// A close request of the game window closes the open dialog as its own close does.
bool CloseRequested() { return GameWindowCloseAsked(); }

// WM_CLOSE reaches the dialog's procedure first; when the procedure does not end the dialog, it is
// ended with 0.
void CloseDialog(HWND hwnd) {
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  if (!Ended(hwnd)) EndDialog(hwnd, 0);
}

void Paint() {
  // Paints only after Invalidate marked the state dirty. The last frame shown is copied, the
  // dialogs are drawn over it and the picture is handed on for display.
  if (!S().dirty) return;
  S().dirty = false;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  CopyShownFrame(pixels, &w, &h);
  cCanvas canvas(w, h);
  canvas.Pixels().swap(pixels);
  PaintDialogs(canvas);
  ShowDialogPicture(canvas.Pixels(), w, h);
}

// Typed text follows the focus: on while an edit field of the topmost dialog has it.
void UpdateTextInput() {
  Window* d = TopDialog();
  Window* f = d ? FindControl(d->focus) : nullptr;
  // Focus on anything but a writable edit field of the topmost dialog turns typed text off.
  if (!f || f->itemClass != ItemClass::kEdit || (f->style & ES_READONLY)) {
    SetTextInput(false, RECT{});
    return;
  }
  RECT r = ControlRectOnFrame(*f);
  SetTextInput(true, r);
}

void RunHeadless(HWND hwnd) {
  // The report line goes out once, before any answer acts on the dialog.
  if (Window* d = FindDialog(hwnd)) ReportDialogLine(ReportLine(*d));
  // Each answer acts on the dialog; an answer that says nothing to it, or none
  // left, presses its default button, and a dialog that stays open then closes.
  while (!Ended(hwnd)) {
    DispatchDialogMessages();
    // Each step rechecks Ended, since any dispatched message or answer may end the dialog.
    if (Ended(hwnd)) break;
    if (CloseRequested()) {
      CloseDialog(hwnd);
      break;
    }
    const std::string answer = NextScriptedAnswer();
    // A taken answer loops again, so several answers can act on one dialog in turn before any
    // fallback.
    if (!answer.empty() && ApplyScriptedAnswer(hwnd, answer)) continue;
    if (Ended(hwnd)) break;
    PressDefaultButton(hwnd);
    // After the default button, a dialog still open is closed, so the loop cannot spin when
    // answers run out.
    if (!Ended(hwnd)) CloseDialog(hwnd);
  }
}

// Serves the dialog on this thread in steps of at most about 10 ms: its messages, the close
// request, queued input events, text input, then painting.
void RunShown(HWND hwnd) {
  HWND game = GameWindow();
  // showGame remembers that the game window was hidden and shown only for this dialog, so that it
  // can be hidden again at the end; the dialog is still in the open list then, hence the check for
  // at most one.
  const bool showGame = game && !IsGameWindowShown(game);
  if (showGame) ShowMainWindow(game, SW_SHOW);
  // Forces the first paint of the dialog.
  Invalidate();
  while (!Ended(hwnd)) {
    DispatchDialogMessages();
    if (Ended(hwnd)) break;
    if (CloseRequested()) {
      CloseDialog(hwnd);
      break;
    }
    ProcessUiEvents();
    if (Ended(hwnd)) break;
    UpdateTextInput();
    Paint();
    WaitForSendsAndEvents(10);
  }
  // A window shown for the dialog only goes back to hiding once no dialog is left.
  if (showGame && S().dialogs.size() <= 1 && GameWindow() == game) ShowMainWindow(game, SW_HIDE);
}

}  // namespace
}  // namespace ui

// The x unit is 2 pixels and the y unit 1.5 pixels, rounded down by integer division: 9 units give
// 18 and 13 pixels.
int DialogUnitsToPixelsX(int units) { return units * 2; }
int DialogUnitsToPixelsY(int units) { return units * 3 / 2; }

HWND CreateDialogParam(const DialogTemplate& t, HWND owner, WNDPROC proc, LPARAM initParam) {
  auto d = std::make_unique<ui::Window>();
  d->dialog = true;
  d->owner = owner;
  d->style = t.style & ~WS_VISIBLE;
  d->text = t.title;
  d->dialogProc = proc;
  d->answers = t.answers;
  d->font = ui::DialogFont(t.fontFace.empty() ? std::string("MS Shell Dlg") : t.fontFace);
  RECT r{0, 0, DialogUnitsToPixelsX(t.cx), DialogUnitsToPixelsY(t.cy)};
  // Grows the client size by the frame that the style adds, so that rect holds the whole dialog.
  AdjustWindowRect(&r, d->style, false);
  int fw = 0, fh = 0;
  ui::FrameSize(&fw, &fh);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // A new dialog starts centred on the frame; its owner may move it.
  const int x = (fw - w) / 2, y = (fh - h) / 2;
  // For example, a 640x480 frame and a 200x120 dialog give x 220 and y 180; a dialog larger than
  // the frame gets negative coordinates.
  d->rect = RECT{x, y, x + w, y + h};
  const HWND hwnd = RegisterWindow(&ui::DialogWindowProc);
  d->hwnd = hwnd;
  // The window table owns the dialog from here on; d is empty after the move, so later steps look
  // the dialog up through FindDialog.
  ui::S().windows[hwnd] = std::move(d);
  for (const DialogItemTemplate& item : t.items) {
    RECT cr{DialogUnitsToPixelsX(item.x), DialogUnitsToPixelsY(item.y), DialogUnitsToPixelsX(item.x + item.cx),
            DialogUnitsToPixelsY(item.y + item.cy)};
    CreateControl(hwnd, item.itemClass, item.style, cr, item.id, item.text);
  }
  // Pushed after its controls are made, so that it becomes the topmost dialog and the dialog input
  // turns on.
  ui::S().dialogs.push_back(hwnd);
  ui::Invalidate();
  ui::UpdateDialogInput();
  ui::Window* dlg = ui::FindDialog(hwnd);
  // WM_INITDIALOG gets the first tab stop as wParam; the dialog is looked up again afterwards
  // because its procedure may have destroyed it.
  const LRESULT setFocus = SendMessage(hwnd, WM_INITDIALOG, dlg ? ui::FirstTabStop(*dlg) : 0, initParam);
  dlg = ui::FindDialog(hwnd);
  // A non-zero return asks for the default focus, which is given only when the procedure set none
  // itself; an edit field that gets it also has its whole text selected.
  if (dlg && setFocus && !dlg->focus) {
    if (HWND first = ui::FirstTabStop(*dlg)) {
      SetFocus(first);
      if (ui::Window* c = ui::FindControl(first); c && c->itemClass == ItemClass::kEdit) ui::EditSetSel(*c, 0, -1);
    }
  }
  return hwnd;
}

LRESULT DialogBoxParam(const DialogTemplate& t, HWND owner, WNDPROC proc, LPARAM initParam) {
  const HWND hwnd = CreateDialogParam(t, owner, proc, initParam);
  if (!hwnd) return -1;
  // A test driver takes precedence over headless answering, which takes precedence over the shown
  // loop. The driver is copied first, so that it may replace itself through SetModalTestDriver
  // while it runs.
  if (ui::S().testDriver) {
    ModalTestDriver driver = ui::S().testDriver;
    driver(hwnd);
  } else if (IsHeadless()) {
    ui::RunHeadless(hwnd);
  } else {
    ui::RunShown(hwnd);
  }
  // Whatever loop ran, a dialog still open is ended with 0 here, so that the result is read from
  // an ended dialog.
  if (!ui::Ended(hwnd)) EndDialog(hwnd, 0);
  ui::Window* d = ui::FindDialog(hwnd);
  // 0 when the dialog was destroyed during the loop.
  const LRESULT result = d ? d->result : 0;
  DestroyWindow(hwnd);
  return result;
}

bool EndDialog(HWND dialog, LRESULT result) {
  ui::Window* d = ui::FindDialog(dialog);
  if (!d) return false;
  // Only the first EndDialog sets the result; later calls keep it and still return true.
  if (!d->ended) {
    d->ended = true;
    d->result = result;
  }
  return true;
}

bool DestroyWindow(HWND window) {
  ui::Window* w = ui::Find(window);
  if (!w) return false;
  if (w->dialog) {
    // WM_DESTROY goes out while the controls still exist; if the procedure destroyed the dialog
    // itself, nothing more is done.
    SendMessage(window, WM_DESTROY, 0, 0);
    if (!(w = ui::FindDialog(window))) return true;
    // Iterates over a copy, since destroying each control erases it from the dialog's list.
    const std::vector<HWND> controls = w->controls;
    for (HWND c : controls) DestroyWindow(c);
    auto& open = ui::S().dialogs;
    open.erase(std::remove(open.begin(), open.end(), window), open.end());
  } else if (ui::Window* d = ui::FindDialog(w->parent)) {
    // A control is unlinked from its dialog, and focus or capture that pointed at it is cleared.
    d->controls.erase(std::remove(d->controls.begin(), d->controls.end(), window), d->controls.end());
    if (d->focus == window) d->focus = 0;
    if (d->capture == window) d->capture = 0;
  }
  ui::S().props.erase(window);
  UnregisterWindow(window);
  ui::S().windows.erase(window);
  ui::Invalidate();
  ui::UpdateDialogInput();
  return true;
}

HWND CreateControl(HWND dialog, ItemClass itemClass, uint32_t style, const RECT& rect, uint16_t id,
                   const std::string& sjisText) {
  ui::Window* d = ui::FindDialog(dialog);
  if (!d) return 0;
  auto c = std::make_unique<ui::Window>();
  c->parent = dialog;
  c->itemClass = itemClass;
  // A control is always a child; its visibility is kept in visible rather than in the style bit.
  c->style = (style & ~WS_VISIBLE) | WS_CHILD;
  c->visible = true;
  c->enabled = !(style & WS_DISABLED);
  c->id = id;
  c->rect = rect;
  c->text = sjisText;
  const HWND hwnd = RegisterWindow(&ui::ControlProc);
  c->hwnd = hwnd;
  ui::S().windows[hwnd] = std::move(c);
  d->controls.push_back(hwnd);
  ui::Invalidate();
  return hwnd;
}

HWND GetDlgItem(HWND dialog, int id) {
  ui::Window* d = ui::FindDialog(dialog);
  if (!d) return 0;
  for (HWND h : d->controls)
    if (ui::Window* c = ui::Find(h); c && c->id == static_cast<uint16_t>(id)) return h;
  return 0;
}

int GetDlgCtrlID(HWND control) {
  ui::Window* c = ui::FindControl(control);
  return c ? c->id : 0;
}

unsigned GetDlgItemText(HWND dialog, int id, char* buffer, int max) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // An unknown id still empties the buffer when it has room.
    if (buffer && max > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<unsigned>(GetWindowText(c, buffer, max));
}

bool SetDlgItemText(HWND dialog, int id, const char* sjis) {
  HWND c = GetDlgItem(dialog, id);
  return c && SetWindowText(c, sjis);
}

void SetAnswerHandler(HWND dialog, AnswerHandler handler) {
  if (ui::Window* d = ui::FindDialog(dialog)) d->answerHandler = std::move(handler);
}

void SetDialogReportText(HWND dialog, const std::string& sjisLine) {
  if (ui::Window* d = ui::FindDialog(dialog)) d->reportText = sjisLine;
}

bool ApplyScriptedAnswer(HWND dialog, const std::string& answer) {
  ui::Window* d = ui::FindDialog(dialog);
  if (!d || answer.empty()) return false;
  if (d->answerHandler) {
    // The handler is copied before the call, as it may destroy the dialog or replace the handler;
    // a dialog gone after a refused answer counts as answered.
    AnswerHandler handler = d->answerHandler;
    if (handler(dialog, answer)) return true;
    if (!(d = ui::FindDialog(dialog))) return true;
  }
  const std::string lower = AsciiLower(answer);
  // The prefix is matched on the lowered copy, but the typed text is taken from the original
  // answer, so "TEXT:Ann" types Ann.
  if (lower.rfind("text:", 0) == 0) {
    ui::Window* edit = ui::FindControl(d->focus);
    if (!edit || edit->itemClass != ItemClass::kEdit) {
      edit = nullptr;
      for (HWND h : d->controls)
        if (ui::Window* c = ui::Find(h); c && c->itemClass == ItemClass::kEdit) {
          edit = c;
          break;
        }
    }
    if (!edit) return false;
    ui::EditSetSel(*edit, 0, -1);
    // The whole field is replaced by the text, with control characters dropped and the rest
    // converted to Shift-JIS.
    ui::EditReplaceSelection(*edit, ui::TypedTextToSjis(answer.substr(5)));
    if (!ui::Ended(dialog)) PressDefaultButton(dialog);
    return true;
  }
  // Template words are tried before "ok" and "cancel", so a template may give these words its own
  // clicks; the clicks stop as soon as one ends the dialog.
  for (const DialogAnswerWord& word : d->answers) {
    if (AsciiLower(word.word) != lower) continue;
    for (uint16_t id : word.clicks) {
      if (ui::Ended(dialog)) break;
      if (ui::Window* c = ui::FindControl(GetDlgItem(dialog, id))) ui::ClickButton(*c);
    }
    return true;
  }
  if (lower == "ok") {
    PressDefaultButton(dialog);
    return true;
  }
  if (lower == "cancel") {
    // A control with id IDCANCEL that is not a button does not count, and the dialog is closed
    // instead.
    if (ui::Window* c = ui::FindControl(GetDlgItem(dialog, IDCANCEL)); c && c->itemClass == ItemClass::kButton)
      ui::ClickButton(*c);
    else
      SendMessage(dialog, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

void PressDefaultButton(HWND dialog) {
  ui::Window* d = ui::FindDialog(dialog);
  if (!d) return;
  // A focused push button wins, as it does for the Enter key.
  ui::Window* focus = ui::FindControl(d->focus);
  if (focus && ui::IsPushButton(*focus)) {
    ui::ClickButton(*focus);
    return;
  }
  if (ui::Window* def = DefaultButton(*d)) {
    ui::ClickButton(*def);
    return;
  }
  // With no button to press, the procedure still receives the IDOK command as if a button had been
  // clicked.
  SendMessage(dialog, WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
}

void SetDialogReport(DialogReport report) { ui::S().report = report; }
void ReportDialogLine(const std::string& sjisLine) {
  if (ui::S().report) ui::S().report(sjisLine.c_str());
}

void SetModalTestDriver(ModalTestDriver driver) { ui::S().testDriver = std::move(driver); }

std::vector<HWND> OpenDialogs() { return ui::S().dialogs; }

void PostUiEvent(const UiEvent& event) {
  // Events are dropped while no dialog is open.
  if (ui::S().dialogs.empty()) return;
  ui::S().events.push_back(event);
}

void ProcessUiEvents() {
  while (!ui::S().events.empty()) {
    UiEvent e = ui::S().events.front();
    ui::S().events.pop_front();
    // A handled event may close the last dialog; the events still queued are dropped then.
    if (ui::S().dialogs.empty()) {
      ui::S().events.clear();
      break;
    }
    ui::HandleEvent(e);
  }
}

bool UiActive() { return !ui::S().dialogs.empty(); }

}  // namespace plat

// The window thread's keyboard hooks and the input method's composition.
#include <algorithm>
#include <cstring>

#include "platform/ui/ui_state.h"

namespace plat {
namespace ui {
namespace {

struct Hook {
  HHOOK id = 0;
  HOOKPROC proc = nullptr;
};

// The newest hook first, as it is called first.
std::vector<Hook>& Hooks() {
  // Created on first use and never freed.
  static auto* hooks = new std::vector<Hook>;
  return *hooks;
}

// Hook ids start at 1, leaving 0 as the failure value of SetWindowsHookEx.
HHOOK gNextHook = 1;

}  // namespace

// Only the newest hook is called, and older ones run only if it calls CallNextHookEx. The result
// is true when it returns nonzero.
bool RunKeyboardHooks(int vk, uint32_t keyData) {
  if (Hooks().empty()) return false;
  const Hook first = Hooks().front();
  return first.proc(HC_ACTION, static_cast<WPARAM>(vk), static_cast<LPARAM>(keyData)) != 0;
}

}  // namespace ui

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, ThreadId thread) {
  // Only the window thread's own keyboard hook exists here.
  if (kind != WH_KEYBOARD || !proc || thread != CurrentThreadId()) return 0;
  const HHOOK id = ui::gNextHook++;
  // Inserted at the front, which keeps the newest hook first.
  ui::Hooks().insert(ui::Hooks().begin(), ui::Hook{id, proc});
  return id;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = ui::Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const ui::Hook& h) { return h.id == hook; });
  if (it == hooks.end()) return false;
  hooks.erase(it);
  return true;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  const auto& hooks = ui::Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const ui::Hook& h) { return h.id == hook; });
  // Calls the hook after the given one, which is the next older; returns 0 when the given hook is
  // the oldest or unknown.
  if (it == hooks.end() || ++it == hooks.end()) return 0;
  const ui::Hook next = *it;
  return next.proc(code, wParam, lParam);
}

HIMC ImmGetContext(HWND window) {
  ui::Window* d = ui::DialogOf(window);
  // The input context is the dialog's own handle, or 0 outside a dialog.
  return d ? static_cast<HIMC>(d->hwnd) : 0;
}

bool ImmReleaseContext(HWND, HIMC context) { return context != 0; }

long ImmGetCompositionString(HIMC context, unsigned index, void* buffer, unsigned size) {
  ui::Window* d = ui::FindDialog(static_cast<HWND>(context));
  if (!d || index != GCS_COMPSTR) return 0;
  ui::Window* f = ui::FindControl(d->focus);
  if (!f || f->itemClass != ItemClass::kEdit) return 0;
  const std::string& text = f->edit.composition;
  // Copies at most size bytes, with no terminator, and returns the full length, so a null buffer
  // asks for the size. A 6-byte composition with size 4 copies 4 bytes and returns 6.
  if (buffer && size > 0) std::memcpy(buffer, text.data(), std::min<size_t>(size, text.size()));
  return static_cast<long>(text.size());
}

}  // namespace plat

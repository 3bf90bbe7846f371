// Edit fields: Shift-JIS text with a caret and a selection in bytes; a line break
// is "\r\n" and counts as one step of the caret, as does a double-byte character.
#include <algorithm>

#include "platform/key_state.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_state.h"

namespace plat::ui {
namespace {

// Text length in bytes; Collapse and Shift moves clamp positions to the range from 0 to this
// value.
int Length(const Window& e) { return static_cast<int>(e.text.size()); }

// The unit boundaries of the text: every character start and the end.
std::vector<int> Boundaries(const std::string& t) {
  // A "\r\n" pair is one unit, so "a\r\nb" gives boundaries 0, 1, 3 and 4, and the caret never
  // stops between the two bytes of the pair.
  std::vector<int> b;
  size_t i = 0;
  while (i < t.size()) {
    b.push_back(static_cast<int>(i));
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
      i += 2;
    else
      i += static_cast<size_t>(SjisCharBytes(t.data() + i, t.size() - i));
  }
  b.push_back(static_cast<int>(t.size()));
  return b;
}

// Returns the last boundary strictly before pos, or 0 when there is none. With boundaries 0, 1, 3
// and 4, both Prev(3) and Prev(2) give 1. Callers pass pos + 1 to round a position inside a unit
// down to that unit's start.
int Prev(const std::string& t, int pos) {
  int best = 0;
  for (int b : Boundaries(t))
    if (b < pos) best = b;
  return best;
}

// Returns the first boundary strictly after pos, or the end of the text.
int Next(const std::string& t, int pos) {
  for (int b : Boundaries(t))
    if (b > pos) return b;
  return static_cast<int>(t.size());
}

// Start of the line holding pos: the byte after the nearest '\n' before pos, or 0 if there is
// none.
int LineStart(const std::string& t, int pos) {
  for (int i = std::min(pos, static_cast<int>(t.size())) - 1; i >= 0; --i)
    if (t[static_cast<size_t>(i)] == '\n') return i + 1;
  return 0;
}

// End of the line holding pos: the offset of the first '\r' or '\n' at or after pos, or the end of
// the text. The break itself is therefore never part of the line.
int LineEnd(const std::string& t, int pos) {
  for (int i = std::max(pos, 0); i < static_cast<int>(t.size()); ++i)
    if (t[static_cast<size_t>(i)] == '\r' || t[static_cast<size_t>(i)] == '\n') return i;
  return static_cast<int>(t.size());
}

bool Multiline(const Window& e) { return (e.style & ES_MULTILINE) != 0; }

// EN_UPDATE, then EN_CHANGE (the handler of the first may change the field again).
void NotifyChanged(HWND hwnd) {
  // Each notification is sent only if FindControl still finds a control for hwnd at that moment.
  if (Window* e = FindControl(hwnd)) Notify(*e, EN_UPDATE);
  if (Window* e = FindControl(hwnd)) Notify(*e, EN_CHANGE);
}

// Empties the selection at pos, clamped to the text, and repaints.
void Collapse(Window& e, int pos) {
  e.edit.anchor = e.edit.caret = std::clamp(pos, 0, Length(e));
  Invalidate();
}

// The byte offset in [from, to) of the text nearest to the pixel x (0 = from).
int NearestIn(cFont* font, const std::string& t, int from, int to, int x) {
  // Without a font no widths are known, so every click lands at the end of the range.
  if (!font) return to;
  int pen = 0;
  int pos = from;
  while (pos < to) {
    // Clamped to `to`, so a unit past the range, such as the line's "\r\n", is never measured.
    const int next = std::min(Next(t, pos), to);
    const int w = TextWidth(*font, std::string_view(t).substr(static_cast<size_t>(pos), static_cast<size_t>(next - pos)));
    // A click on the left half of a unit lands before it, and a click on the right half lands
    // after it. With 8-pixel units, x = 3 gives `from`, and x = 5 fails the first test and gives
    // the second boundary.
    if (x < pen + w / 2) return pos;
    pen += w;
    pos = next;
  }
  return to;
}

}  // namespace

int EditSelStart(const Window& e) { return std::min(e.edit.anchor, e.edit.caret); }
int EditSelEnd(const Window& e) { return std::max(e.edit.anchor, e.edit.caret); }

void EditSetSel(Window& e, int start, int end) {
  const int len = Length(e);
  // A start of -1 drops the selection and leaves the caret where it is.
  if (start == -1) {
    e.edit.anchor = e.edit.caret;
  } else {
    // A negative end selects to the end of the text.
    if (end < 0) end = len;
    // A position inside a double-byte character (or a line break) goes to its
    // start: typing there must never split it.
    e.edit.anchor = Prev(e.text, std::clamp(start, 0, len) + 1);
    e.edit.caret = Prev(e.text, std::clamp(end, 0, len) + 1);
  }
  Invalidate();
}

// Replacing the text resets caret, selection and scroll to the start; notify decides whether
// EN_UPDATE and EN_CHANGE are sent.
void EditSetText(Window& e, const std::string& sjis, bool notify) {
  e.text = sjis;
  e.edit.anchor = e.edit.caret = 0;
  e.edit.scroll = 0;
  Invalidate();
  if (notify) NotifyChanged(e.hwnd);
}

void EditReplaceSelection(Window& e, const std::string& sjis) {
  // A read-only field ignores the call entirely, sending no notification.
  if (e.style & ES_READONLY) return;
  std::string insert = sjis;
  // A single-line field drops every CR and LF from the insert, so pasted lines run together.
  if (!Multiline(e)) insert.erase(std::remove_if(insert.begin(), insert.end(), [](char c) { return c == '\r' || c == '\n'; }),
                                  insert.end());
  const int start = EditSelStart(e), end = EditSelEnd(e);
  e.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
  Collapse(e, start + static_cast<int>(insert.size()));
  NotifyChanged(e.hwnd);
}

// Returns true when the field consumes the key and false to leave it to the caller. With Shift
// held, moves change only the caret, so the selection grows from the anchor.
bool EditKey(Window& e, int vk) {
  const bool shift = IsKeyDown(VK_SHIFT);
  const int caret = e.edit.caret;
  auto moveTo = [&](int pos) {
    if (shift) {
      e.edit.caret = std::clamp(pos, 0, Length(e));
      Invalidate();
    } else {
      Collapse(e, pos);
    }
  };
  switch (vk) {
    case VK_BACK:
    case VK_DELETE: {
      if (e.style & ES_READONLY) return true;
      if (EditSelStart(e) == EditSelEnd(e)) {
        if (vk == VK_BACK && caret == 0) return true;
        if (vk == VK_DELETE && caret >= Length(e)) return true;
        // With no selection, Backspace first selects the unit before the caret and Delete the unit
        // after it. A double-byte character or a line break is therefore removed in one step.
        if (vk == VK_BACK)
          e.edit.anchor = Prev(e.text, caret);
        else
          e.edit.caret = Next(e.text, caret);
      }
      EditReplaceSelection(e, "");
      return true;
    }
    case VK_LEFT:
      // Without Shift, an existing selection collapses to its left edge instead of moving.
      if (!shift && EditSelStart(e) != EditSelEnd(e))
        Collapse(e, EditSelStart(e));
      else
        moveTo(Prev(e.text, caret));
      return true;
    case VK_RIGHT:
      if (!shift && EditSelStart(e) != EditSelEnd(e))
        Collapse(e, EditSelEnd(e));
      else
        moveTo(Next(e.text, caret));
      return true;
    case VK_HOME: moveTo(Multiline(e) ? LineStart(e.text, caret) : 0); return true;
    case VK_END: moveTo(Multiline(e) ? LineEnd(e.text, caret) : Length(e)); return true;
    case VK_UP:
    case VK_DOWN: {
      if (!Multiline(e)) return true;
      const int start = LineStart(e.text, caret);
      // The column is counted in bytes, not characters.
      const int column = caret - start;
      int target;
      if (vk == VK_UP) {
        if (start == 0) return true;
        target = LineStart(e.text, start - 1);
      } else {
        const int end = LineEnd(e.text, caret);
        if (end >= Length(e)) return true;
        target = Next(e.text, end);
      }
      // In "ab\r\ncd" with the caret on d (offset 5), Up gives start 4, column 1, target 0 and pos
      // = min(1, 2) = 1. A shorter target line clamps the caret to that line's end.
      int pos = std::min(target + column, LineEnd(e.text, target));
      // Not inside a double-byte character.
      pos = pos == Length(e) ? pos : Prev(e.text, pos + 1);
      moveTo(pos);
      return true;
    }
    case VK_RETURN:
      // Enter inserts a line break only in a multiline field with ES_WANTRETURN; otherwise false
      // leaves the key unhandled.
      if (Multiline(e) && (e.style & ES_WANTRETURN)) {
        EditReplaceSelection(e, "\r\n");
        return true;
      }
      return false;
    default: return false;
  }
}

void EditClick(Window& e, int x, int y, bool extend) {
  Window* d = FindDialog(e.parent);
  cFont* font = d && d->font ? d->font.get() : nullptr;
  const RECT r = ControlRectOnFrame(e);
  int pos;
  if (Multiline(e)) {
    // Rows are CellHeight pixels high, at least 1 so the division is defined, or 12 without a
    // font.
    const int lineHeight = font ? std::max(font->CellHeight(), 1) : 12;
    int line = std::max(0, (y - r.top - 2) / lineHeight);
    int start = 0;
    // Walks down one line per step; a click below the last line stays on the last line.
    while (line > 0 && start < Length(e)) {
      const int end = LineEnd(e.text, start);
      if (end >= Length(e)) break;
      start = Next(e.text, end);
      --line;
    }
    pos = NearestIn(font, e.text, start, LineEnd(e.text, start), x - r.left - 3);
  } else {
    // The horizontal scroll is added so x is measured from the start of the text rather than from
    // the visible edge.
    pos = NearestIn(font, e.text, 0, Length(e), x - r.left - 3 + e.edit.scroll);
  }
  // Extending keeps the anchor and moves only the caret.
  if (extend) {
    e.edit.caret = pos;
    Invalidate();
  } else {
    Collapse(e, pos);
  }
}

}  // namespace plat::ui

// Lists: rows of text with a current row, one selected row or (with
// LBS_EXTENDEDSEL) several, scrolled to keep the current row in view.
#include <algorithm>

#include "platform/key_state.h"
#include "platform/ui/ui_state.h"

namespace plat::ui {
namespace {

int Count(const Window& l) { return static_cast<int>(l.list.items.size()); }

// The rectangle's height less 4 pixels, in whole rows and never fewer than 1, so paging and
// scrolling still move. For example, 100 pixels with 14-pixel rows gives 96 / 14 = 6 rows.
int VisibleRows(const Window& l) {
  const int h = l.rect.bottom - l.rect.top - 4;
  return std::max(1, h / ListRowHeight(l));
}

// Scrolls only as far as needed to bring the caret into view, then clamps top so that no blank
// page shows past the end. For example, 20 items, 6 rows, caret 10 and top 0 make top 5, within
// the range 0 to 14. A caret of -1 pulls top to -1, and the clamp puts it back to 0.
void Reveal(Window& l) {
  const int rows = VisibleRows(l);
  if (l.list.caret < l.list.top) l.list.top = l.list.caret;
  if (l.list.caret >= l.list.top + rows) l.list.top = l.list.caret - rows + 1;
  l.list.top = std::clamp(l.list.top, 0, std::max(0, Count(l) - rows));
}

// Clears every row first, so rows outside the new range lose their selection. The range is
// inclusive and may run in either direction. Indices outside the list are skipped.
void SelectRange(Window& l, int a, int b) {
  std::fill(l.list.selected.begin(), l.list.selected.end(), false);
  for (int i = std::min(a, b); i <= std::max(a, b); ++i)
    if (i >= 0 && i < Count(l)) l.list.selected[static_cast<size_t>(i)] = true;
}

// Does nothing on an empty list, not even a notice. Otherwise the target is clamped to a valid
// row.
void MoveCaret(Window& l, int to, bool shift) {
  if (Count(l) == 0) return;
  to = std::clamp(to, 0, Count(l) - 1);
  const bool multi = (l.style & LBS_EXTENDEDSEL) != 0;
  if (multi && shift) {
    // With no anchor yet, the range starts at the caret, or at row 0 when no row is current.
    if (l.list.anchor < 0) l.list.anchor = std::max(l.list.caret, 0);
    l.list.caret = to;
    SelectRange(l, l.list.anchor, to);
  } else {
    ListSelectOnly(l, to);
  }
  Reveal(l);
  Invalidate();
  Notify(l, LBN_SELCHANGE);
}

}  // namespace

// The font's cell height, at least 8, plus 2 pixels. With no dialog or no font the cell is 12, so
// rows are 14 pixels.
int ListRowHeight(const Window& l) {
  const Window* d = FindDialog(l.parent);
  const int cell = d && d->font ? d->font->CellHeight() : 12;
  return std::max(cell, 8) + 2;
}

void ListSelectOnly(Window& l, int index) {
  std::fill(l.list.selected.begin(), l.list.selected.end(), false);
  if (index >= 0 && index < Count(l)) {
    l.list.selected[static_cast<size_t>(index)] = true;
    l.list.caret = index;
  } else {
    l.list.caret = -1;
  }
  // The anchor follows the caret, so the next Shift range starts here. An index outside the list,
  // such as -1, leaves caret and anchor at -1 with nothing selected.
  l.list.anchor = l.list.caret;
  if (l.list.caret >= 0) Reveal(l);
  Invalidate();
}

// Returns true for every navigation key, even on an empty list where MoveCaret changes nothing.
bool ListKey(Window& l, int vk) {
  const int rows = VisibleRows(l);
  const bool shift = IsKeyDown(VK_SHIFT);
  switch (vk) {
    case VK_UP: MoveCaret(l, l.list.caret - 1, shift); return true;
    case VK_DOWN: MoveCaret(l, l.list.caret + 1, shift); return true;
    // Page keys move one row less than a page, so one row of the old view stays visible.
    case VK_PRIOR: MoveCaret(l, l.list.caret - (rows - 1), shift); return true;
    case VK_NEXT: MoveCaret(l, l.list.caret + (rows - 1), shift); return true;
    case VK_HOME: MoveCaret(l, 0, shift); return true;
    case VK_END: MoveCaret(l, Count(l) - 1, shift); return true;
    default: return false;
  }
}

void ListClick(Window& l, int x, int y, bool ctrl, bool shift, bool doubleClick) {
  (void)x;
  const RECT r = ControlRectOnFrame(l);
  // The row under y, counted from the first row shown, below a 2-pixel margin. The x coordinate
  // plays no part.
  const int row = l.list.top + (y - r.top - 2) / ListRowHeight(l);
  if (row < 0 || row >= Count(l)) return;
  const bool multi = (l.style & LBS_EXTENDEDSEL) != 0;
  // Ctrl toggles just this row and makes it both the caret and the anchor for a later Shift-click.
  if (multi && ctrl) {
    l.list.selected[static_cast<size_t>(row)] = !l.list.selected[static_cast<size_t>(row)];
    l.list.caret = l.list.anchor = row;
  } else if (multi && shift) {
    if (l.list.anchor < 0) l.list.anchor = row;
    l.list.caret = row;
    SelectRange(l, l.list.anchor, row);
  } else {
    ListSelectOnly(l, row);
  }
  Invalidate();
  // The handler of LBN_SELCHANGE may remove the control, so the handle is kept and looked up again
  // before LBN_DBLCLK is sent.
  const HWND hwnd = l.hwnd;
  Notify(l, LBN_SELCHANGE);
  if (doubleClick)
    if (Window* again = FindControl(hwnd)) Notify(*again, LBN_DBLCLK);
}

// Each wheel line moves three rows, and a positive count scrolls toward the top. The caret and the
// selection stay as they were.
void ListWheel(Window& l, int lines) {
  const int rows = VisibleRows(l);
  l.list.top = std::clamp(l.list.top - lines * 3, 0, std::max(0, Count(l) - rows));
  Invalidate();
}

}  // namespace plat::ui

/*
 * Computes the status bar layout declared in the header. Widths are summed in 64 bits so that long
 * captions or digit counts cannot overflow, and shown items are placed with equal gaps. Each
 * result is clamped to the far edge before it is narrowed to int.
 */
#include <algorithm>

#include "app/base/int_range.h"
#include "app/base/text_util.h"
#include "data/system_sub_records.h"
#include "stage/status_bar.h"

int64_t StatusCaptionWidth(const cEdStatusItem& item) {
  return item.bIcon ? 16 : 16 * int64_t{CountChars(item.strCaption)};
}

int64_t StatusItemWidth(int index, const cEdStatusItem& item) {
  const int64_t value = index == 2 || index == 3 ? kStatusGaugeWidth : 16 * int64_t{item.nDigits};
  return StatusCaptionWidth(item) + value;
}

cStatusBarLayout LayOutStatusBar(const cEdStatusItem* items, int count) {
  cStatusBarLayout out;
  count = std::clamp(count, 0, kStatusItemCount);
  int64_t widths[kStatusItemCount] = {};
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    if (!items[i].bShow) continue;
    widths[i] = StatusItemWidth(i, items[i]);
    sum += widths[i];
    ++out.nShown;
  }
  if (out.nShown == 0) return out;
  // The gap truncates toward zero. Example: shown widths 100 and 200 give (638 - 300) / 3 = 112,
  // placing the items at 112 and 324. If the widths sum past 638, the gap is negative and items
  // overlap or run off the bar.
  const int64_t gap = (638 - sum) / (out.nShown + 1);
  out.nGap = ClampTo<int>(gap, -kStatusFarEdge, kStatusFarEdge);
  int64_t x = gap;
  for (int i = 0; i < count; ++i) {
    if (!items[i].bShow) continue;
    out.nX[i] = ClampTo<int>(x, -kStatusFarEdge, kStatusFarEdge);
    out.nWidth[i] = ClampTo<int>(widths[i], -kStatusFarEdge, kStatusFarEdge);
    x += widths[i] + gap;
  }
  return out;
}

int StatusGaugeLength(int value, int maximum) {
  // A maximum of 0 or below gives an empty bar. Otherwise, for example, value 30 against maximum
  // 80 gives 1500 / 80 = 18, and the 64-bit product cannot overflow.
  if (maximum <= 0) return 0;
  return ClampTo<int>(int64_t{value} * kStatusGaugeWidth / maximum, 0, kStatusGaugeWidth);
}

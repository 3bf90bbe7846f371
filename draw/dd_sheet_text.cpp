/*
 * Draws text from a sheet of fixed-size character cells, one cell per byte, plus a formatted
 * variant that prints into a 1024-byte buffer first. Under Direct3D, every cell of one call goes
 * into a single blit batch.
 */
#include "draw/dd_sheet_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "app/base/int_range.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"

void DDDrawSheetText(DDSURFACEDATA* lpDstSD, int x, int y, int nCellWidth, int nCellHeight, DDSURFACEDATA* lpSheetSD,
                     const char* szText) {
  if (!lpDstSD || !lpSheetSD || !szText) return;
  if (lpDTCon) DDBeginBltBatch(0);
  const int64_t screenWidth = DDSettings.nWidth;
  int64_t offset = 0, line = y;
  for (const char* p = szText; *p; ++p) {
    const unsigned char byte = static_cast<unsigned char>(*p);
    // A newline restarts at x on the next line.
    if (byte == '\n') {
      offset = 0;
      line += nCellHeight;
      continue;
    }
    // The high nibble picks the sheet row and the low nibble the column: 0x41 reads row 4, column
    // 1. Bytes 0xA6 to 0xBF sit 10 rows higher and 0xC0 to 0xDD 4 rows higher, so 0xB3 reads row 1
    // and 0xC5 row 8.
    int row = (byte >> 4) & 15;
    if (byte >= 0xA6 && byte <= 0xBF) row -= 10;
    else if (byte >= 0xC0 && byte <= 0xDD) row -= 4;
    DDBltFast(lpDstSD, ClampToInt(x + offset), ClampToInt(line), nCellWidth, nCellHeight, lpSheetSD,
              ClampToInt(int64_t(nCellWidth) * (byte & 15)), ClampToInt(int64_t(nCellHeight) * row), 1);
    offset += nCellWidth;
    // The wrap compares the width drawn since x with the screen width, not the absolute position.
    if (offset >= screenWidth) {
      offset = 0;
      line += nCellHeight;
    }
  }
  if (lpDTCon) DDEndBltBatch();
}

void DDDrawSheetTextF(DDSURFACEDATA* lpDstSD, int x, int y, int nCellWidth, int nCellHeight,
                      DDSURFACEDATA* lpSheetSD, const char* szFormat, ...) {
  char buffer[1024] = "";
  if (szFormat) {
    va_list args;
    va_start(args, szFormat);
    // Longer output is cut to fit the buffer; a null format leaves it empty, so nothing is drawn.
    std::vsnprintf(buffer, sizeof buffer, szFormat, args);
    va_end(args);
  }
  DDDrawSheetText(lpDstSD, x, y, nCellWidth, nCellHeight, lpSheetSD, buffer);
}

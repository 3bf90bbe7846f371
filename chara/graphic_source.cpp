/*
 * Finds the source surfaces and cell position for drawing a block, character, item, shot or
 * special graphic from a graphic number g, a frame value v and a facing. For the standard sheets,
 * g is split into a column group g / 15 (30 for shots) and a row g % 15. The result goes into a
 * GRAPHICSOURCE: surfaces A and B for the facing, the pair of the other facing, which of them is
 * used when scaled, and the source corner. The call returns 0 with nothing drawn when the cell
 * falls outside its surface. The live overload reads the loaded surfaces and the project's special
 * bitmap list, while the other takes any cSheetInfo; SelectTileSurfaces chooses the mark and work
 * sheet numbers for the drawing mode.
 */
#include "chara/graphic_source.h"

#include <climits>

#include "app/svc/system_ini.h"
#include "chara/object.h"
#include "data/project_globals.h"
#include "draw/dd_globals.h"
#include "draw/play_surfaces.h"
#include "draw/sys_bmp_table.h"

// These defaults equal SelectTileSurfaces' choice for DirectDraw without video stretch; calling it
// replaces them.
int MarkSheet = 44;
int EffectWorkSheet = 68;
int LargeWorkSheet = 68;

namespace {

// In modes other than 1, v runs across both facings: 0 to 19 are columns of the first facing's
// sheet and 20 on are columns of the second's, so v 23 is column 3 of facing 1.
constexpr int kCharaColumns = 20;  // per facing

// Sheet sizes come from the loaded surfaces, and a missing surface counts as 0 by 0, so no cell
// fits it. The special layout comes from the project's list, whose entries from 1 match special
// graphics 1 to SpecialCount.
class cLiveSheets : public cSheetInfo {
 public:
  void Size(const cSurfaceRef& ref, int& width, int& height) const override {
    const DDSURFACEDATA* s = SurfaceOf(ref);
    width = s ? s->nWidth : 0;
    height = s ? s->nHeight : 0;
  }
  int SpecialCount() const override {
    const int n = Database.BmpCharaExcList.Count() - 1;
    return n < 0 ? 0 : n;
  }
  void SpecialCells(int n, int& large, int& cellCount) const override {
    const cEdBmpCharaExc& e = Database.BmpCharaExcList.At(n);
    large = e.bOwnCellSize;
    cellCount = e.nCellSize;
  }
};

// The whole cell [x, x + w) x [y, y + h) lies inside the surface.
bool CellInsideSheet(const cSheetInfo& sheets, const cSurfaceRef& ref, long long x, long long y, int w, int h) {
  int width = 0, height = 0;
  sheets.Size(ref, width, height);
  return x >= 0 && y >= 0 && x + w <= width && y + h <= height;
}

// Truncating division and remainder of C, on 64 bits.
long long Div(long long a, long long b) { return a / b; }
// A negative graphic gives a negative row or column: g -1 gives row -1, so its cell is outside.
long long Mod(long long a, long long b) { return a % b; }

}  // namespace

const cSheetInfo& LiveSheets() {
  static const cLiveSheets sheets;
  return sheets;
}

DDSURFACEDATA* SurfaceOf(const cSurfaceRef& ref) {
  if (ref.nTable == cSurfaceRef::kSystem && ref.nIndex >= 0 && ref.nIndex < SYS_BMP_COUNT) return &Off_Sys[ref.nIndex];
  if (ref.nTable == cSurfaceRef::kSpecial && ref.nIndex >= 0 && ref.nIndex < Off_CharaExc.Count())
    return &Off_CharaExc.At(ref.nIndex);
  return nullptr;
}

int SetGraphicSource(GRAPHICSOURCE& rec, int mode, int kind, int g, int v, const cObject* object, int o) {
  // The scaled surface is A only when drawing through DirectDraw with video stretch on. No object
  // means facing 0.
  const bool scaledUsesA = !lpDTCon && SystemIni.DD_VideoStretch;
  return SetGraphicSource(rec, mode, kind, g, v, object ? object->m_nFacing : 0, o, LiveSheets(), scaledUsesA);
}

int SetGraphicSource(GRAPHICSOURCE& rec, int mode, int kind, int g, int v, int facing, int o,
                     const cSheetInfo& sheets, bool scaledUsesA) {
  // The record is cleared first, so an unknown kind, or a special graphic out of range, returns 0
  // with every field empty.
  rec = GRAPHICSOURCE();
  // Any facing other than 1 counts as facing 0.
  const int f = facing == 1 ? 1 : 0;
  long long x = 0, y = 0;
  bool inside = false;
  switch (kind) {
    case kGraphicBlock:
      rec.A = rec.OtherA = cSurfaceRef::Sys(2);
      rec.B = rec.OtherB = cSurfaceRef::Sys(3);
      // There are fifteen rows per column, so g 17 is column 1, row 2.
      x = Div(g, 15) * kSheetCell;
      y = Mod(g, 15) * kSheetCell;
      inside = CellInsideSheet(sheets, rec.A, x, y, kSheetCell, kSheetCell);
      break;
    case kGraphicChara: {
      const long long s = Div(g, 15);
      int face = f;
      long long column = static_cast<long long>(v) + o;
      if (mode != 1) {
        face = v < kCharaColumns ? 0 : 1;
        column = face ? static_cast<long long>(v) - kCharaColumns : v;
      }
      const int sheet = s >= 0 && s < kSysCharaSheets ? static_cast<int>(s) : 0;
      // Each sheet has two surfaces, one per facing, for A from 4 and for B from 22. Example: mode
      // 0, g 31 and v 23 give sheet 2, facing 1 and column 3, so A is Sys(9), B is Sys(27) and y
      // is one cell.
      rec.A = cSurfaceRef::Sys(4 + 2 * sheet + face);
      rec.B = cSurfaceRef::Sys(22 + 2 * sheet + face);
      rec.OtherA = cSurfaceRef::Sys(4 + 2 * sheet + (1 - face));
      rec.OtherB = cSurfaceRef::Sys(22 + 2 * sheet + (1 - face));
      x = column * kSheetCell;
      y = Mod(g, 15) * kSheetCell;
      // A graphic beyond the eight sheets, or a cell outside its sheet, shows the
      // first cell of the first sheet.
      if (s != sheet || !CellInsideSheet(sheets, rec.A, x, y, kSheetCell, kSheetCell)) {
        rec.A = cSurfaceRef::Sys(4);
        rec.B = cSurfaceRef::Sys(22);
        rec.OtherA = cSurfaceRef::Sys(5);
        rec.OtherB = cSurfaceRef::Sys(23);
        x = y = 0;
      }
      // The cell is checked again, because even the first cell fails when surface 4 is missing or
      // smaller than a cell.
      inside = CellInsideSheet(sheets, rec.A, x, y, kSheetCell, kSheetCell);
      break;
    }
    case kGraphicItem:
      rec.A = rec.OtherA = cSurfaceRef::Sys(40);
      rec.B = rec.OtherB = cSurfaceRef::Sys(41);
      // Columns are 64 apart here, and in mode 2 o moves the cell o cells right. Example: g 16 and
      // o 1 give x 64 + kSheetCell and y one cell.
      x = Div(g, 15) * 64 + (mode == 2 ? static_cast<long long>(o) * kSheetCell : 0);
      y = Mod(g, 15) * kSheetCell;
      inside = CellInsideSheet(sheets, rec.A, x, y, kSheetCell, kSheetCell);
      break;
    case kGraphicShot:
      if (mode == 1) {
        rec.A = rec.B = cSurfaceRef::Sys(63 + f);
        rec.OtherA = rec.OtherB = cSurfaceRef::Sys(63 + (1 - f));
      } else {
        rec.A = rec.B = rec.OtherA = rec.OtherB = cSurfaceRef::Sys(63);
      }
      // Shots use 30 rows per column, so g 31 is x 64, y one cell.
      x = Div(g, 30) * 64;
      y = Mod(g, 30) * kSheetCell;
      inside = CellInsideSheet(sheets, rec.A, x, y, kSheetCell, kSheetCell);
      break;
    case kGraphicSpecial: {
      // Only the loaded special bitmaps, numbered from 1, have surfaces.
      if (g < 1 || g > sheets.SpecialCount()) break;
      const int n = g;
      int face = 0;
      long long frame = v;
      if (mode == 1) {
        face = f;
        frame = static_cast<long long>(v) + o;
      }
      // Each special bitmap owns four surfaces: A for facings 0 and 1, then B two places further
      // on.
      rec.A = cSurfaceRef::Special(4 * (n - 1) + face);
      rec.B = cSurfaceRef::Special(4 * (n - 1) + face + 2);
      rec.OtherA = cSurfaceRef::Special(4 * (n - 1) + (1 - face));
      rec.OtherB = cSurfaceRef::Special(4 * (n - 1) + (1 - face) + 2);
      int large = 0, m = 1;
      sheets.SpecialCells(n, large, m);
      int cell = kSheetCell;
      if (large) {
        // A cell count below 1 is one cell; one above 16 leaves one frame per row.
        if (m < 1) m = 1;
        if (m > 16) m = 16;
        const int perRow = 16 / m;
        cell = kSheetCell * m;
        // Example: m 3 gives 5 frames per row of 3-cell squares, so frame 7 is column 2, row 1.
        // Without its own cell size, frame 18 is column 2, row 1 of a 16-wide grid.
        x = Mod(frame, perRow) * cell;
        y = Div(frame, perRow) * cell;
        rec.bLarge = 1;
        rec.nCellCount = m;
      } else {
        x = Mod(frame, 16) * kSheetCell;
        y = Div(frame, 16) * kSheetCell;
      }
      rec.nCellWidth = rec.nCellHeight = cell;
      inside = CellInsideSheet(sheets, rec.A, x, y, cell, cell);
      break;
    }
    default:
      break;
  }
  // The scaled pair is set even when the cell is outside its sheet.
  rec.Scaled = scaledUsesA ? rec.A : rec.B;
  rec.OtherScaled = scaledUsesA ? rec.OtherA : rec.OtherB;
  // When the cell is outside, the surfaces stay chosen, but the source is 0, 0 and nothing is
  // drawn.
  if (!inside) {
    rec.nSrcX = rec.nSrcY = 0;
    rec.bDrawn = 0;
    return 0;
  }
  rec.nSrcX = static_cast<int32_t>(x);
  rec.nSrcY = static_cast<int32_t>(y);
  rec.bDrawn = 1;
  return 1;
}

// Stretching under DirectDraw moves the mark and effect work sheets down by one, while the large
// work sheet depends only on DirectDraw. The globals keep the last choice until this runs again.
void SelectTileSurfaces() {
  const bool directDraw = !lpDTCon;
  if (directDraw && SystemIni.DD_VideoStretch) {
    MarkSheet = 43;
    EffectWorkSheet = 67;
  } else {
    MarkSheet = 44;
    EffectWorkSheet = 68;
  }
  LargeWorkSheet = directDraw ? 68 : 70;
}

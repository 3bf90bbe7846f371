// A block's tile and its overlay mark. The block record is project data, but its
// picture comes from the sheets of play (the graphic mapping), so it is drawn here.
#include "chara/graphic_source.h"
#include "data/block_def.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/sys_bmp_table.h"

void cEdBlock::Draw(DDSURFACEDATA* target, int x, int y) {
  GRAPHICSOURCE source;
  if (SetGraphicSource(source, 0, nGraphicKind, nGraphic, nGraphicSub, nullptr, 0)) {
    if (DDSURFACEDATA* sheet = SurfaceOf(source.A))
      DDBltFast(target, x, y, kSheetCell, kSheetCell, sheet, source.nSrcX, source.nSrcY, 1);
  }
  if (bOverlay != 1) return;
  // Overlay cells run down columns of 15; a cell outside the sheet draws nothing.
  DDSURFACEDATA& marks = Off_Sys[kSysMarkSheet];
  if (nOverlayCell < 0) return;
  const int sx = nOverlayCell / 15 * kSheetCell, sy = nOverlayCell % 15 * kSheetCell;
  if (sx + kSheetCell > marks.nWidth || sy + kSheetCell > marks.nHeight) return;
  DDBltFast(target, x, y, kSheetCell, kSheetCell, &marks, sx, sy, 1);
}

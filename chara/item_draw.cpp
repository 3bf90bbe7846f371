// Drawing an item lying in the stage (its picture row by the animation, its mark
// over it) and the blinking icon of the item a stage character carries.
#include <cstdint>

#include "app/base/int_range.h"
#include "chara/graphic_source.h"
#include "chara/item.h"
#include "chara/palette_icon.h"
#include "chara/stage_chara.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/dd_surface.h"
#include "draw/sys_bmp_table.h"

namespace {

constexpr int kIconPeriod = 96;  // the carried item's icon: hidden 64 frames, shown 32
constexpr int kIconShownFrom = 64;

}  // namespace

void cItem::Draw(DDSURFACEDATA* target, int held) {
  if (m_Def.bHidden || m_bCarried || !target) return;
  const int frame = held ? m_Anime.GetValue() : m_Anime.Update();
  const int size = m_Def.nSize;
  GRAPHICSOURCE s;
  SetGraphicSource(s, 2, m_Def.nGraphicKind, m_nGraphic, m_Def.nGraphicSub, this, frame);
  if (s.bDrawn) {
    // A large special bitmap is drawn at its own cell size, anything else at size 1.
    const int m = s.bLarge ? s.nCellCount : 1;
    const bool scaled = s.bLarge ? m != size : size > 1;
    if (scaled) {
      if (DDSURFACEDATA* sheet = SurfaceOf(s.Scaled))
        DDBlt(target, m_nScreenLeft, m_nScreenTop, m_nDrawWidth, m_nDrawHeight, sheet, s.nSrcX, s.nSrcY,
              m_nBaseDrawWidth * m, m_nBaseDrawHeight * m, 1);
    } else if (DDSURFACEDATA* sheet = SurfaceOf(s.A)) {
      DDBltFast(target, m_nScreenLeft, m_nScreenTop, m_nDrawWidth, m_nDrawHeight, sheet, s.nSrcX, s.nSrcY, 1);
    }
  }
  if (!m_Def.bOverlay) return;
  // Marks run down columns of 15 cells; a number beyond the sheet draws nothing.
  const int n = m_Def.nOverlayCell;
  const int sx = n / 15 * kSheetCell, sy = n % 15 * kSheetCell;
  if (size <= 1) {
    DDSURFACEDATA& marks = Off_Sys[kSysMarkSheet];
    if (DDCellInside(marks, sx, sy, kSheetCell, kSheetCell))
      DDBltFast(target, m_nScreenLeft, m_nScreenTop, kSheetCell, kSheetCell, &marks, sx, sy, 1);
  } else {
    DDSURFACEDATA& marks = Off_Sys[MarkSheet];
    if (DDCellInside(marks, sx, sy, m_nBaseDrawWidth, m_nBaseDrawHeight))
      DDBlt(target, m_nScreenLeft, m_nScreenTop, m_nDrawWidth, m_nDrawHeight, &marks, sx, sy, m_nBaseDrawWidth,
            m_nBaseDrawHeight, 1);
  }
}

void cStageChara::DrawCarriedItemIcon(DDSURFACEDATA* target) {
  const cEdItem& def = m_Item.m_Def;
  if (m_Item.m_nGraphic == 0 || !IsInView() || m_Def.bTransparent || def.bHidden) return;
  if (++m_nItemIcon >= kIconPeriod) m_nItemIcon = 0;
  if (m_nItemIcon < kIconShownFrom) return;
  // Over the character's head, from a screen rectangle that may lie at an end of
  // the int range: placed in 64 bits.
  DrawPaletteIcon(target, ClampToInt(ScreenCentreX() - m_Item.m_nDrawWidth / 4),
                  ClampToInt(int64_t{m_nScreenTop} - m_Item.m_nDrawHeight / 2), def.nGraphicKind, def.nGraphic,
                  def.nGraphicSub);
}

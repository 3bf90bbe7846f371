// Drawing one character: the animation frame it shows (base animation or an
// overlay), its picture through the running character effect, its mark, its HP
// and SP gauges, and a dead character's last frames.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/base/int_range.h"
#include "app/svc/menu_colors.h"
#include "app/svc/mode_manager.h"
#include "chara/chara.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/dd_surface.h"
#include "draw/sys_bmp_table.h"

namespace {

// Gauges are kGaugeWidth dots wide and 2 dots tall, centred on the character, and the bar and its
// change are clamped to this width.
constexpr int kGaugeWidth = 50;

// The animation set's picture offsets; the defaults when the set index names none.
const cEdAnimeSet& AnimeSetOf(int index) {
  // A negative or too large index returns this default-built set, so callers always get a valid
  // reference and the set's row offsets count as that default.
  static const cEdAnimeSet fallback;
  const cVector<cEdAnimeSet>& sets = Database.AnimeSetList;
  return index >= 0 && index < sets.Count() ? sets[static_cast<size_t>(index)] : fallback;
}

DDBLTEXINFO TintOf(const GRAPHICSOURCE& s) { return DDBLTEXINFO{s.dwDiffuse, s.dwColorOp}; }

}  // namespace

// Returns the index of the overlay whose frame is shown, or -1 when every overlay is paused.
// Example: unpaused lead-ins with countdowns 5 and 3 pick the 3. A plain overlay is taken only
// while nothing is chosen, and best goes back to INT_MAX, so any later lead-in with a lower
// countdown replaces it.
int ChooseOverlay(const cVector<cAnimeOverlay>& overlays) {
  int best = INT_MAX, chosen = -1;
  bool latched = false;
  for (int i = 0; i < overlays.Count(); ++i) {
    const cAnimeOverlay& o = overlays[static_cast<size_t>(i)];
    if (o.bPaused) continue;
    const int c = o.nCountdown;
    // Latching takes two non-positive countdowns: the first is only stored as best. Once latched,
    // any unpaused overlay, lead-in or not, wins with a non-positive countdown above best.
    // Example: countdowns -2, -5, -1 store -2, latch on -5, then choose -1.
    if (latched) {
      if (c <= 0 && best <= 0 && c > best) {
        best = c;
        chosen = i;
      }
    } else if (o.bLeadIn) {
      if (c <= 0 && best <= 0) {
        latched = true;
        best = c;
        chosen = i;
      } else if (c < best) {
        best = c;
        chosen = i;
      }
    } else if (chosen < 0) {
      best = INT_MAX;
      chosen = i;
    }
  }
  return chosen;
}

int cChara::AnimateFrame(int held) {
  // While held, nothing advances, but the chosen frame is still returned.
  if (!held) {
    m_Anime.Update();
    for (auto it = m_Overlays.begin(); it != m_Overlays.end();) {
      if (it->bPaused) {
        ++it;
        continue;
      }
      // An overlay that reports its end is erased here, before choosing, so it is never shown
      // again. erase returns the next element, so the loop does not step the iterator itself.
      if (it->Anime.Update() == kAnimeOverlayEnd) {
        it = m_Overlays.erase(it);
        continue;
      }
      // Held at the lowest int: a lead-in summed below it must not wrap to the highest.
      if (it->nCountdown > INT_MIN) --it->nCountdown;
      ++it;
    }
  }
  if (m_Overlays.empty()) return m_Anime.GetValue();
  const int chosen = ChooseOverlay(m_Overlays);
  return chosen < 0 ? m_Anime.GetValue() : m_Overlays[static_cast<size_t>(chosen)].Anime.GetValue();
}

int cChara::GetGraphicBase(GRAPHICSOURCE& source) {
  const cEdAnimeSet& set = AnimeSetOf(m_Def.nAnimeSet);
  // The set's rows are any ints: their sum is taken in 64 bits and held inside
  // the int range (a row beyond the sheet then shows the sheet's first cell).
  int64_t row = m_Def.nGraphicSub;
  if (m_Def.nFlight != 0) row += set.nFlightRow;
  if (m_Def.bFullCell) row += set.nFullCellRow;
  if (m_Def.nInvincible != 0) row += set.nInvincibleRow;
  // ClampToInt keeps the row inside int even when several large offsets add up.
  const int base = ClampToInt(row);
  // The tint is cleared first, so a character that is no longer invincible loses a tint from an
  // earlier frame.
  source.bColor = 0;
  source.dwDiffuse = source.dwColorOp = 0;
  if (m_Def.nInvincible != 0 && lpDTCon && SystemData.bInvincibleTint && m_Def.nInvincibleColor != 0) {
    const DDBLTEXINFO& tint = FlashColor(m_Def.nInvincibleColor);
    source.bColor = 1;
    source.dwDiffuse = tint.dwDiffuse;
    source.dwColorOp = tint.dwColorOp;
  }
  return base;
}

void cChara::SetDrawSource(GRAPHICSOURCE& source, int frame) {
  // GetGraphicBase writes into a separate source, and its tint is copied after SetGraphicSource.
  // That way the tint fields always hold GetGraphicBase's values, whatever SetGraphicSource wrote
  // to them.
  GRAPHICSOURCE tint;
  const int base = GetGraphicBase(tint);
  SetGraphicSource(source, 1, m_Def.nGraphicKind, m_nGraphic, base, this, frame);
  source.bColor = tint.bColor;
  source.dwDiffuse = tint.dwDiffuse;
  source.dwColorOp = tint.dwColorOp;
}

int DrawCharaNormal(cChara& c, DDSURFACEDATA* target, GRAPHICSOURCE& s, int, int draw) {
  // This always returns 0, so a plain draw never reports an effect as finished. A draw value other
  // than 1 draws nothing.
  if (draw != 1 || !s.bDrawn) return 0;
  const DDBLTEXINFO tint = TintOf(s);
  const DDBLTEXINFO* ex = s.bColor ? &tint : nullptr;
  if (c.DrawsScaled(s)) {
    DDSURFACEDATA* sheet = SurfaceOf(s.Scaled);
    if (!sheet) return 0;
    const int m = s.nCellCount;
    // A scaled picture is read at nCellCount times the base size and stretched to the drawn size.
    // For example, 2 cells of a 32-dot base read 64 dots.
    DDBltEx(target, c.m_nScreenLeft, c.m_nScreenTop, c.m_nDrawWidth, c.m_nDrawHeight, sheet, s.nSrcX, s.nSrcY,
            m * c.m_nBaseDrawWidth, m * c.m_nBaseDrawHeight, 1, ex);
  } else {
    DDSURFACEDATA* sheet = SurfaceOf(s.A);
    if (!sheet) return 0;
    DDBltFastEx(target, c.m_nScreenLeft, c.m_nScreenTop, c.m_nDrawWidth, c.m_nDrawHeight, sheet, s.nSrcX, s.nSrcY, 1,
                ex);
  }
  return 0;
}

void cChara::Draw(DDSURFACEDATA* target, int held) {
  // The animation advances before the hidden check, so a hidden or transparent character keeps
  // animating and its effect keeps running through StepCharaEffect.
  const int frame = AnimateFrame(held);
  if (m_bHidden || m_Def.bTransparent) {
    StepCharaEffect(held);
    return;
  }
  CalcScreenRect();
  if (m_bScreenFixedX) {
    m_nScreenLeft = m_nScreenFixedLeft;
    // The right edge is recomputed in 64 bits from the fixed left, then clamped to the int range.
    m_nScreenRight = ClampToInt(int64_t{m_nScreenLeft} + m_nDrawWidth - 1);
  }
  if (m_bScreenFixedY) {
    m_nScreenTop = m_nScreenFixedTop;
    m_nScreenBottom = ClampToInt(int64_t{m_nScreenTop} + m_nDrawHeight - 1);
  }
  GRAPHICSOURCE source;
  SetDrawSource(source, frame);
  // A nonzero result means the effect has ended, so it is cleared.
  if (DrawCharaEffect(target, source, held, 1)) m_nCharaEffect = 0;
  if (m_Def.bMarkShown != 1) return;
  // Marks run down columns of 15 cells; a number beyond the sheet draws nothing.
  const int m = m_Def.mark;
  // Example: mark 17 sits in column 1, row 2, so sx is kSheetCell and sy is 2 * kSheetCell.
  const int sx = m / 15 * kSheetCell, sy = m % 15 * kSheetCell;
  if (m_Def.nGiant > 1) {
    DDSURFACEDATA& marks = Off_Sys[MarkSheet];
    // A giant character stretches the mark from a base-sized cell to its drawn size.
    if (DDCellInside(marks, sx, sy, m_nBaseDrawWidth, m_nBaseDrawHeight))
      DDBlt(target, m_nScreenLeft, m_nScreenTop, m_nDrawWidth, m_nDrawHeight, &marks, sx, sy, m_nBaseDrawWidth,
            m_nBaseDrawHeight, 1);
  } else {
    DDSURFACEDATA& marks = Off_Sys[kSysMarkSheet];
    if (DDCellInside(marks, sx, sy, kSheetCell, kSheetCell))
      DDBltFast(target, m_nScreenLeft, m_nScreenTop, kSheetCell, kSheetCell, &marks, sx, sy, 1);
  }
}

// Returns 1 once the dying display is over. When m_nKind is nonzero, it ends with the effect.
// Otherwise the effect plays out first, then frames not held are counted: at a frame rate of 60,
// the 61st counted frame ends it.
int cChara::DrawDying(DDSURFACEDATA* target, int held) {
  GRAPHICSOURCE source;
  SetDrawSource(source, 0);
  if (m_nKind != 0) {
    if (m_nCharaEffect == 0) return 1;
    if (DrawCharaEffect(target, source, held, 1)) {
      m_nCharaEffect = 0;
      return 1;
    }
    return 0;
  }
  if (m_nCharaEffect != 0) {
    if (DrawCharaEffect(target, source, held, 1)) m_nCharaEffect = 0;
    return 0;
  }
  if (held) return 0;
  ++m_nDeathFrames;
  return m_nDeathFrames > ModeManager.m_nFrameRate ? 1 : 0;
}

int cChara::StepCharaEffect(int held) {
  if (m_nCharaEffect == 0) return 0;
  GRAPHICSOURCE source;
  SetDrawSource(source, m_Anime.GetValue());
  // The effect runs with draw 0, so it advances without drawing.
  if (!DrawCharaEffect(&BackBuffer, source, held, 0)) return 0;
  m_nCharaEffect = 0;
  return 1;
}

void cChara::DrawToWork(DDSURFACEDATA* work, const GRAPHICSOURCE& s) {
  if (!s.bDrawn) return;
  if (DrawsScaled(s)) {
    if (DDSURFACEDATA* sheet = SurfaceOf(s.Scaled))
      DDBlt(work, 0, 0, m_nDrawWidth, m_nDrawHeight, sheet, s.nSrcX, s.nSrcY, s.nCellCount * m_nBaseDrawWidth,
            s.nCellCount * m_nBaseDrawHeight, 0);
  } else if (DDSURFACEDATA* sheet = SurfaceOf(s.A)) {
    // Sheet A is used when DrawsScaled is false.
    DDBltFast(work, 0, 0, m_nDrawWidth, m_nDrawHeight, sheet, s.nSrcX, s.nSrcY, 0);
  }
}

void cChara::DrawToWorkColoured(DDSURFACEDATA* work, const GRAPHICSOURCE& s) {
  if (!s.bDrawn) return;
  DDSURFACEDATA* sheet = SurfaceOf(s.A);
  if (!sheet) return;
  const DDBLTEXINFO tint = TintOf(s);
  // The copy is nCellCount times the base size, taken with the tint, so later plain copies carry
  // it.
  DDBltFastEx(work, 0, 0, m_nBaseDrawWidth * s.nCellCount, m_nBaseDrawHeight * s.nCellCount, sheet, s.nSrcX, s.nSrcY,
              0, &tint);
}

void cChara::DrawHpGauge(DDSURFACEDATA* target) { DrawGauge(target, m_HPGauge, 0); }
void cChara::DrawSpGauge(DDSURFACEDATA* target) { DrawGauge(target, m_SPGauge, 1); }

void cChara::DrawGauge(DDSURFACEDATA* target, cGauge& g, int which) {
  if (g.nFrames <= 0 || m_bDead) return;
  DDSURFACEDATA* sheet = &Off_Sys[kSysAccessorySheet];
  // Newer accessory sheets keep their gauge rows packed 2 dots apart below 208.
  const bool packed = sheet->nHeight > 208;
  const int firstRow = packed ? 208 : 128, rowStep = packed ? 2 : 16;
  auto row = [&](int r) { return firstRow + r * rowStep; };
  const int sx = which ? 64 : 0;
  // Placed in 64 bits: the screen rectangle may lie at an end of the int range.
  const int64_t x = ScreenCentreX() - kGaugeWidth / 2;
  const int y = ClampToInt(int64_t{m_nScreenTop} - (which ? 7 : 3));
  DDBltFast(target, ClampToInt(x), y, kGaugeWidth, 2, sheet, sx, row(0), 1);
  // The bar and its change stay inside the gauge, whatever HP and SP hold.
  const int length = std::clamp<int>(g.nLength, 0, kGaugeWidth);
  const int value = which ? m_nSP : m_nHP, maximum = which ? m_Def.msp : m_Def.mhp;
  const int item = which ? 3 : 2;
  const bool warning = item < SystemData.StatusItems.Count() && SystemData.CheckWarning(item, value, maximum) != 0;
  if (length > 0) DDBltFast(target, ClampToInt(x), y, length, 2, sheet, sx, row(warning ? 2 : 1), 1);
  const double change = std::isfinite(g.dChange) ? g.dChange : 0.0;
  if (change < 0) {
    // A loss is drawn right of the bar, inside the gauge. With a length of 30 and a change of -30,
    // the loss is 20 dots wide, drawn from x+30.
    const int w = TruncToInt(std::min<double>(-change, kGaugeWidth - length));
    if (w > 0) DDBltFast(target, ClampToInt(x + length), y, w, 2, sheet, sx, row(3), 1);
  } else if (change > 0) {
    const int w = TruncToInt(std::min<double>(change, length));
    if (w > 0) DDBltFast(target, ClampToInt(x + length - w), y, w, 2, sheet, sx, row(4), 1);
  }
  --g.nFrames;
  // The change shrinks by dStep while 60 or more frames remain, and is zeroed after that.
  if (g.nFrames >= 60)
    g.dChange -= g.dStep;
  else
    g.dChange = 0;
}

cChara* FindLiveChara(int identity) {
  // Any player with the identity matches. Players are searched before stage characters, and the
  // first match wins.
  for (cPlayer& p : Player)
    if (p.m_nId == identity) return &p;
  // A character whose death has ended, or that play has removed, is only marked
  // until the next sweep: nothing follows it any more.
  for (cStageChara& c : StageChara)
    if (c.m_nId == identity && InPlay(c)) return &c;
  // If no character with this identity is in play, the result is null.
  return nullptr;
}

void SweepEndedStageChara() {
  for (auto it = StageChara.begin(); it != StageChara.end();)
    it = it->DeathEnded() ? RemoveStageChara(it) : std::next(it);
}

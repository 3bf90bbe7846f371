// Effects on the stage: their start (by command or at a hit) and their drawing
// from the stage's effect sheets.
#include "stage/effect.h"

#include <algorithm>
#include <cmath>

#include "app/base/int_range.h"
#include "app/base/text_util.h"
#include "app/svc/system_ini.h"
#include "chara/object.h"
#include "data/project_globals.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/dd_pixel_ops.h"
#include "draw/play_surfaces.h"
#include "stage/stage_scene.h"

namespace {

// The effect's definition, or null for effect 0 and numbers beyond the list.
const cEdEffect* EffectDef(int number) {
  // Effect 0 and negative numbers are rejected with the numbers past the end, so an effect number
  // is valid from 1 to Count()-1: a list of 5 entries gives effects 1 to 4.
  if (number <= 0 || number >= Database.EffectList.Count()) return nullptr;
  return &Database.EffectList[static_cast<size_t>(number)];
}

// Sheet k (0 the picture, 1 its copy for stretching) of effect n, or null.
DDSURFACEDATA* EffectSheet(int number, int k) {
  // Each effect from 1 on has two sheets side by side, so effect 3, sheet 1 sits at 2*2+1 = 5. The
  // product is taken in 64 bits so that a large number cannot overflow before the bound check.
  const int64_t index = 2 * (int64_t(number) - 1) + k;
  if (number < 1 || index >= Off_Effect.Count()) return nullptr;
  DDSURFACEDATA* sd = &Off_Effect[static_cast<size_t>(index)];
  // A slot with none of the three backings counts as no sheet, and the draw that asked for it
  // skips the blit.
  return sd->lpDT || sd->lpDDPart || sd->lpAliasSD ? sd : nullptr;
}

}  // namespace

cEffect::cEffect(int number, double x, double y, int width, int height, int animateWhileHeld)
    : m_nNumber(static_cast<int16_t>(number)), m_dX(x), m_dY(y), m_nWidth(width), m_nHeight(height),
      m_bAnimateHeld(animateWhileHeld) {
  const cEdEffect& def = Database.EffectList.At(number);
  // Only the width is compared: a height that differs from the cell's while the width matches
  // leaves the effect unscaled.
  m_bScaled = width != def.nCellWidth ? 1 : 0;
  SetEffect(number);
}

// Centres a width by height box on the overlap of the two hit boxes. With an overlap from 10 to 29
// and width 16: 10 + 20/2 - 8 = 12.
void HitEffectPlace(const cHitBox& a, const cHitBox& b, int width, int height, int& x, int& y) {
  double left = std::max(a.dLeft, b.dLeft), right = std::min(a.dRight, b.dRight);
  double top = std::max(a.dTop, b.dTop), bottom = std::min(a.dBottom, b.dBottom);
  // Apart boxes would give an inverted overlap, so it is zeroed and the effect centres on the
  // stage origin: width 16 gives -8.
  if (!a.Overlaps(b)) left = right = top = bottom = 0;
  x = ClampToInt(int64_t{TruncToInt(left)} + TruncToInt(right - left + 1) / 2 - width / 2);
  y = ClampToInt(int64_t{TruncToInt(top)} + TruncToInt(bottom - top + 1) / 2 - height / 2);
}

void cEffect::cEffectAtHit(int number, const cHitBox& a, const cHitBox& b, int scale) {
  const cEdEffect& def = Database.EffectList.At(number);
  m_nNumber = static_cast<int16_t>(number);
  m_nWidth = def.nCellWidth;
  m_nHeight = def.nCellHeight;
  m_bScaled = 0;
  // The cell size is multiplied only when the definition allows it and the scale is above 1. Scale
  // 2 on a 32-pixel cell gives 64 and marks the effect scaled.
  if (def.bScaleWithHit && scale > 1) {
    m_nWidth = ClampToInt(int64_t(m_nWidth) * scale);
    m_nHeight = ClampToInt(int64_t(m_nHeight) * scale);
    m_bScaled = 1;
  }
  int x = 0, y = 0;
  HitEffectPlace(a, b, m_nWidth, m_nHeight, x, y);
  // The scatter grows with the scale: scale 3 gives a jitter of 12 around the centred place, and a
  // scale of 0 or less counts as 1, giving 4.
  const int jitter = ClampToInt(4 * int64_t(std::max(scale, 1)));
  m_dX = x + RandRange(-jitter, jitter);
  m_dY = y + RandRange(-jitter, jitter);
  // An effect started at a hit stands still while play is held.
  m_bAnimateHeld = 0;
  SetEffect(number);
}

void cEffect::SetEffect(int n) {
  // Cleared first so that the sequence of an earlier effect does not stay behind the new one.
  m_Anime.Clear();
  m_Anime.m_Sequences.push_back(EffectSequences.At(n));
  m_Anime.Set(0, 1);
}

// Gives 1 when the effect has nothing more to show (no definition, no frames, or the animation
// ended) and 0 otherwise.
int cEffect::Draw(DDSURFACEDATA* target, int held) {
  const cEdEffect* def = EffectDef(m_nNumber);
  if (!def || def->Frames.empty()) return 1;
  int f;
  // A held frame advances the animation only when the effect asked for it; otherwise it shows the
  // current frame again.
  if (!held || m_bAnimateHeld) {
    f = m_Anime.Update();
    if (f == kAnimeEnd) return 1;
  } else {
    f = m_Anime.GetValue();
  }
  const cStageScene* scene = StageScene();
  const double sx = scene ? scene->m_ScrollX.m_dPos : 0, sy = scene ? scene->m_ScrollY.m_dPos : 0;
  const int x = TruncToInt(m_dX - sx), y = TruncToInt(m_dY - sy);
  const int fw = def->nCellWidth, fh = def->nCellHeight;
  // A zero or negative size gives 0, not 1: the effect stays but draws nothing.
  if (fw <= 0 || fh <= 0 || m_nWidth <= 0 || m_nHeight <= 0) return 0;
  // The source column is the frame times the cell width: frame 3 of 32-pixel cells starts at 96.
  const int cellX = ClampToInt(int64_t(f) * fw);
  if (m_bScaled) {
    // The picture itself is stretched when there is no lpDTCon and video stretching is on;
    // otherwise its copy, sheet 1, is used.
    const bool fromPicture = !lpDTCon && SystemIni.DD_VideoStretch;
    if (DDSURFACEDATA* sheet = EffectSheet(m_nNumber, fromPicture ? 0 : 1))
      DDBlt(target, x, y, m_nWidth, m_nHeight, sheet, cellX, 0, fw, fh, 1);
  } else if (DDSURFACEDATA* sheet = EffectSheet(m_nNumber, 0)) {
    // Unscaled, m_nWidth equals the cell width, since both setters clear m_bScaled only in that
    // case.
    DDBltFast(target, x, y, m_nWidth, m_nHeight, sheet, ClampToInt(int64_t(f) * m_nWidth), 0, 1);
  }
  return 0;
}

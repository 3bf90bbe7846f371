// The sight surfaces: a mask of the background colour, larger than the screen on
// every side, with a transparent window (a circle or a square) in its middle that
// the player's drawing cuts out around the player.
#include "stage/sight_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/base/message_box.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "draw/dd_blit.h"
#include "draw/dd_surface.h"
#include "stage/stage_scene.h"

DDSURFACEDATA SightMask;
DDSURFACEDATA SightShape;

namespace {

constexpr int kMaskColour = 16;

bool CreateEmpty(DDSURFACEDATA* s, int w, int h) {
  if (DDCreateSurface(s, w, h, 1, DDMEMKIND_VIDEO, DTMEMORYTYPE_VIDEO_RT, 0, 0)) return true;
  OutOfMemory();
  return false;
}

}  // namespace

int SightRadius(int sightDots, int sightMode) {
  return std::clamp(sightDots, 0, sightMode == 2 ? kMaxLookAheadRadius : kMaxSightRadius);
}

void ReleaseSightSurfaces() {
  DDReleaseSurface(&SightMask);
  DDReleaseSurface(&SightShape);
}

void cStageScene::CreateSightSurfaces(DDSURFACEDATA* mask, DDSURFACEDATA* shape) {
  DDReleaseSurface(mask);
  DDReleaseSurface(shape);
  const cPlayer* pl = Player.empty() ? nullptr : &Player.front();
  const int mode = pl ? pl->m_Def.nSightShape : 0;
  const int r = SightRadius(pl ? pl->m_nSightDots : 0, mode);
  const int w = 1280 + 2 * r, h = 960 + 2 * r;
  if (!CreateEmpty(mask, w, h)) return;
  DDFillSurfacePal(mask, kMaskColour);
  if (r == 0) return;
  // The window is transparent, in whatever form the game gives the transparent
  // colour.
  if (mode != 1 && mode != 2) {
    DDFillRectTransparent(mask, w / 2 - r, h / 2 - r, 2 * r, 2 * r);
    return;
  }
  // The circle row by row, each row open over its half chord floor(sqrt(r^2 - i^2))
  // on either side of the middle (one less on the middle row): the pixels a disc
  // of the colour key stamped in rows leaves, filled directly, since a blit per
  // row copies the whole mask each time and a wide sight has thousands of rows.
  const int64_t r2 = int64_t{r} * r;
  for (int i = 1 - r; i < r; ++i) {
    const int64_t v = r2 - int64_t{i} * i;
    int64_t chord = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (chord * chord > v) --chord;
    while ((chord + 1) * (chord + 1) <= v) ++chord;
    if (chord == r) chord = r - 1;
    if (chord > 0)
      DDFillRectTransparent(mask, w / 2 - static_cast<int>(chord), h / 2 + i, 2 * static_cast<int>(chord), 1);
  }
}

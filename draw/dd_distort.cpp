/*
 * Draws distortion effects by cutting a source picture into strips, stripes, quadrants or rows and
 * blitting each piece to a shifted or resized place on the destination. The wave, split, burst and
 * circle effects wrap their blits in DDBeginBltBatch(0) and DDEndBltBatch. Positions are summed in
 * 64 bits and narrowed only when a blit is issued, through the local Blit helper or ClampToInt.
 * The depth turn narrows one picture and then the other so that a card seems to rotate.
 */
#include "draw/dd_distort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_pixel_ops.h"

namespace {

// Same-size blit with 64-bit positions.
void Blit(DDSURFACEDATA* dst, int64_t x, int64_t y, int64_t w, int64_t h, DDSURFACEDATA* src, int64_t sx, int64_t sy,
          int flags) {
  // Callers add offsets in 64 bits, so each coordinate is narrowed through ClampToInt only here,
  // at the call to DDBltFast.
  DDBltFast(dst, ClampToInt(x), ClampToInt(y), ClampToInt(w), ClampToInt(h), src, ClampToInt(sx),
            ClampToInt(sy), flags);
}

// floor(sqrt(v)), exact for every v; 0 for a negative v.
int64_t FloorSqrt(int64_t v) {
  if (v <= 0) return 0;
  // The double estimate can be off by one for large v, and the two loops correct it in either
  // direction. For v = 15 the estimate is 3; 3*3 <= 15 and 4*4 > 15, so 3 is kept.
  int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

}  // namespace

void DDBltWave(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nCycles, double dAmplitude,
               int nPhase, int nLineSize, DDSURFACEDATA* lpSrcSD, int sx, int sy, int nFlags, int nDirection) {
  // A zero or negative strip size is rejected before it becomes the loop step and part of the
  // angle step.
  if (nLineSize <= 0) return;
  // A nonzero direction cuts columns that shift up and down; zero cuts rows that shift sideways.
  // across is the length being cut.
  const bool columns = nDirection != 0;
  const int across = columns ? nWidth : nHeight;
  // Nothing to cut (and no angle step to take).
  if (nWidth <= 0 || nHeight <= 0) return;
  DDBeginBltBatch(0);
  // One full 360-degree turn is spread over the cut length: across 100 with strips of 10 gives
  // step 36 and ten strips at 36, 72, ..., 360, before phase and cycles apply.
  const double step = 360.0 * nLineSize / across;
  double sum = 0.0;
  for (int64_t p = 0; p < across; p += nLineSize) {
    // sum grows before it is used, so the first strip already sits one step along the wave.
    sum += step;
    const int offset =
        TruncToInt(dAmplitude * std::sin((nPhase + sum) * nCycles * kDDFadeRadiansPerDegree));
    // The last strip is narrower when the length is not a multiple of the strip size.
    const int64_t size = std::min<int64_t>(nLineSize, across - p);
    if (columns) {
      Blit(lpDstSD, x + p, int64_t(y) + offset, size, nHeight, lpSrcSD, sx + p, sy, nFlags);
    } else {
      Blit(lpDstSD, int64_t(x) + offset, y + p, nWidth, size, lpSrcSD, sx, sy + p, nFlags);
    }
  }
  DDEndBltBatch();
}

int DDBltSplit(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nStripe, int nOffset,
               DDSURFACEDATA* lpSrcSD, int sx, int sy, int nFlags, int nDirection) {
  // A zero stripe would divide by zero below, so the whole rectangle is copied with one DDBlt.
  if (nStripe == 0) return DDBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nWidth, nHeight, nFlags);
  const bool vertical = nDirection != 0;
  // Only whole stripes are drawn: width 100 and stripe 30 give count 3, stripes at 0, 30 and 60,
  // and the last 10 pixels are not copied.
  const int64_t count = (vertical ? nWidth : nHeight) / nStripe;
  DDBeginBltBatch(0);
  // The odd stripes first, moved back; then the even ones, moved forward.
  for (int odd = 1; odd >= 0; --odd) {
    const int64_t shift = odd ? -int64_t(nOffset) : int64_t(nOffset);
    for (int64_t i = odd; i < count; i += 2) {
      const int64_t p = i * nStripe;
      if (vertical) {
        Blit(lpDstSD, x + p, y + shift, nStripe, nHeight, lpSrcSD, sx + p, sy, nFlags);
      } else {
        Blit(lpDstSD, x + shift, y + p, nWidth, nStripe, lpSrcSD, sx, sy + p, nFlags);
      }
    }
  }
  return DDEndBltBatch();
}

int DDBltRotateDepth(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpFrontSD,
                     int fx, int fy, DDSURFACEDATA* lpBackSD, int bx, int by, int nSrcWidth, int nSrcHeight,
                     int nFlags, int nProgress, int nAxis) {
  // Only axis 0, which narrows the width, and axis 1, which narrows the height, are drawn; any
  // other value returns 0.
  if (nAxis != 0 && nAxis != 1) return 0;
  const int64_t size = nAxis == 0 ? nWidth : nHeight;
  const int64_t half = size >> 1;
  if (half <= 0) return 0;  // a card narrower than two pixels does not turn
  const int64_t progress = nProgress;
  // With size 100 and half 50, progress 0 gives inset 0 and progress 49 gives inset 49, a
  // two-pixel card. Progress 50 starts turn 1 with rest 0, so the inset stays 49 and then shrinks
  // to 0 by progress 99.
  const int64_t turn = progress / half, rest = progress % half;
  // A triangle wave: 0, 1, ..., half - 1, half - 1, ..., 1, 0, 0, 1, ...
  const int64_t inset = turn % 2 == 0 ? rest : half - rest - 1;
  // The picture changes when the card is narrowest. With size 100, progress 0 to 49 gives 0 and
  // the front, 50 to 149 gives 1 and the back, and 150 gives 2 and the front again.
  const bool back = ((progress + half) / size) % 2 != 0;
  DDSURFACEDATA* pic = back ? lpBackSD : lpFrontSD;
  const int px = back ? bx : fx, py = back ? by : fy;
  // The destination is inset equally on both sides while the full source size is passed, so DDBlt
  // squeezes the whole picture into the narrower card.
  if (nAxis == 0)
    return DDBlt(lpDstSD, ClampToInt(x + inset), y, ClampToInt(nWidth - 2 * inset), nHeight, pic, px, py,
                 nSrcWidth, nSrcHeight, nFlags);
  return DDBlt(lpDstSD, x, ClampToInt(y + inset), nWidth, ClampToInt(nHeight - 2 * inset), pic, px, py,
               nSrcWidth, nSrcHeight, nFlags);
}

void DDBltBurst(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                int sy, int nDistance, int nFlags) {
  // Each quadrant is half the size rounded down, so an odd width or height leaves its last column
  // or row in no quadrant. Every quadrant moves d pixels away from the centre on both axes.
  const int64_t w2 = nWidth >> 1, h2 = nHeight >> 1, d = nDistance;
  DDBeginBltBatch(0);
  Blit(lpDstSD, x - d, y - d, w2, h2, lpSrcSD, sx, sy, nFlags);
  Blit(lpDstSD, x + w2 + d, y - d, w2, h2, lpSrcSD, sx + w2, sy, nFlags);
  Blit(lpDstSD, x - d, y + h2 + d, w2, h2, lpSrcSD, sx, sy + h2, nFlags);
  Blit(lpDstSD, x + w2 + d, y + h2 + d, w2, h2, lpSrcSD, sx + w2, sy + h2, nFlags);
  DDEndBltBatch();
}

void DDBltCircle(DDSURFACEDATA* lpDstSD, int cx, int cy, int nHalfWidth, int nHalfHeight, int nRadius, int nBand,
                 DDSURFACEDATA* lpSrcSD, int scx, int scy, int nFlags) {
  if (nRadius <= 0 || nBand <= 0) return;
  if (lpDTCon) {
    DDResolveAlias(lpDstSD);
    DDResolveAlias(lpSrcSD);
  }
  // No row lies within a half height of 0 or below.
  if (!lpDstSD || !lpSrcSD || nHalfHeight <= 0) return;
  const int64_t r = nRadius, hh = nHalfHeight, band = nBand;
  // left and right bound the copied columns in source coordinates: within the half width of the
  // centre column scx, and inside the source surface.
  const int64_t left = std::max<int64_t>(0, int64_t(scx) - nHalfWidth);
  const int64_t right = std::min<int64_t>(lpSrcSD->nWidth, int64_t(scx) + nHalfWidth);
  // The half chord at row i: floor(sqrt(r^2 - i^2)), one less at the middle row.
  auto halfChord = [&](int64_t i) {
    const int64_t c = FloorSqrt(r * r - i * i);
    // Only the middle row i = 0 gives c == r. For r = 5, rows 0 and 3 both give 4, row 4 gives 3,
    // and row 5 gives 0, which draws nothing.
    return c == r ? r - 1 : c;
  };
  auto drawRows = [&](int64_t top, int64_t rows, int64_t chord) {
    const int64_t s0 = std::max(int64_t(scx) - chord, left), s1 = std::min(int64_t(scx) + chord, right);
    if (s1 - s0 <= 0) return;
    // The destination column keeps the same distance from cx that s0 has from scx.
    const int64_t dx = cx + (s0 - scx);
    if (lpDTCon) {
      DDBlt(lpDstSD, ClampToInt(dx), ClampToInt(cy + top), ClampToInt(s1 - s0), ClampToInt(rows), lpSrcSD,
            ClampToInt(s0), ClampToInt(scy + top), ClampToInt(s1 - s0), ClampToInt(rows), nFlags);
    } else {
      Blit(lpDstSD, dx, cy + top, s1 - s0, rows, lpSrcSD, s0, scy + top, nFlags);
    }
  };
  DDBeginBltBatch(0);
  if (band == 1) {
    // Bottom row first; rows at or below the half height are skipped.
    for (int64_t i = std::min(r - 1, hh - 1); i >= -r && i >= -hh; --i) drawRows(i, 1, halfChord(i));
  } else {
    int64_t i = r - band;
    // With r 20, band 4 and half height 5, i starts at 16. Then (16 - 5) / 4 + 1 = 3 bands are
    // skipped, so i becomes 4, the first band top below 5.
    if (i >= hh) i -= ((i - hh) / band + 1) * band;  // the bands beginning at or below the half height
    for (; i >= -r; i -= band) {
      // Bands run from the bottom upward, so once a band lies wholly above -hh, every later band
      // does too.
      if (i + band <= -hh) break;
      int64_t top = i;
      // Clamping the top keeps a partial band inside -hh..hh, so it can overlap rows its neighbour
      // already drew.
      if (top + band > hh) top = hh - band;
      if (top < -hh) top = -hh;
      // Each band takes the chord of its middle row: r 10, band 4 and top -10 use row -8 and chord
      // floor(sqrt(100 - 64)) = 6.
      drawRows(top, band, halfChord(top + band / 2));
    }
  }
  DDEndBltBatch();
}

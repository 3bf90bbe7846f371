#include "tests/draw/effect_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/dd_blit.h"
#include "draw/dd_blur.h"
#include "draw/dd_device_state.h"
#include "draw/dd_distort.h"
#include "draw/dd_pixel_ops.h"
#include "draw/dd_rotate.h"

bool LensReference(DDSURFACEDATA* lpDstSD, int cx, int cy, int nRadius, int nDepth, DDSURFACEDATA* lpSrcSD, int scx,
                   int scy, int nKey, int bClear) {
  if (nDepth < 0 || nRadius < 0) return false;
  const int64_t r = nRadius, d = nDepth;
  // The sphere through the circle's rim at height d above the picture.
  const int64_t R = static_cast<int64_t>(std::sqrt(static_cast<double>(r) * r + static_cast<double>(d) * d));
  if (R <= d) return false;
  const int64_t S = R * R;

  cSurfaceLock dstLock;
  if (!dstLock.Lock(lpDstSD)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(lpSrcSD)) return false;
  const int bpp = DDSettings.nBpp;
  const bool d3d = lpDTCon != nullptr;
  const bool supported = d3d ? (bpp == 16 || bpp == 32) : (bpp == 8 || bpp == 16 || bpp == 32);
  const int bytes = bpp / 8;
  if (!supported || dstLock.m_nBytesPerPixel != bytes || srcLock.m_nBytesPerPixel != bytes) return true;

  const DDLockArea dstArea = DDAreaOf(dstLock), srcArea = DDAreaOf(srcLock);
  const bool toScreen = d3d && bytes == 2 && DDIsFullScreenBack(dstLock.m_lpSD);
  const bool clear = d3d && bytes == 4 && bClear != 0;
  // Only the part of the square that lies inside the destination.
  const int64_t dy0 = std::max(-r, -int64_t(cy)), dy1 = std::min(r, dstArea.nHeight - 1 - int64_t(cy));
  const int64_t dx0 = std::max(-r, -int64_t(cx)), dx1 = std::min(r, dstArea.nWidth - 1 - int64_t(cx));
  for (int64_t dy = dy0; dy <= dy1; ++dy) {
    uint8_t* row = dstLock.Row(static_cast<int>(cy + dy));
    for (int64_t dx = dx0; dx <= dx1; ++dx) {
      uint8_t* out = row + (cx + dx) * bytes;
      const int64_t q = dx * dx + dy * dy;
      if (q > r * r) {
        if (clear) plat::Store32(out, 0);
        continue;
      }
      const double z = std::sqrt(static_cast<double>(S - q));
      int64_t ox = dx, oy = dy;
      if (z != 0.0) {
        // Truncated toward zero after adding one half, for negative offsets too.
        ox = static_cast<int64_t>(static_cast<double>(dx * d) / z + 0.5);
        oy = static_cast<int64_t>(static_cast<double>(dy * d) / z + 0.5);
      }
      const int64_t px = scx + ox, py = scy + oy;
      if (!srcArea.Inside(px, py)) {
        if (clear) plat::Store32(out, 0);
        continue;
      }
      uint32_t p = plat::ReadPixel(srcLock.Row(static_cast<int>(py)) + px * bytes, bytes);
      if (d3d && bytes == 2) {
        if (nKey == 1 && DDIsTransparentPixel(p, 2)) continue;
        plat::Store16(out, toScreen ? DDSurfaceToScreen16(p) : p);
      } else if (d3d) {
        if ((p >> 24) != 0) {
          plat::Store32(out, p);
        } else if (clear) {
          plat::Store32(out, 0);
        }
      } else if (p != dwColorKey) {
        // DirectDraw keeps the colour key's pixels out whatever the key flag.
        plat::WritePixel(out, bytes, p);
      }
    }
  }
  return true;
}

namespace {

// Whether a position lies on a locked surface's picture (and its storage).
bool OnPicture(const cSurfaceLock& lock, int64_t c, int64_t r) {
  return c >= 0 && r >= 0 && c < lock.m_lpSD->nWidth && r < lock.m_lpSD->nHeight && c < lock.m_nWidth &&
         r < lock.m_nHeight;
}

// A source pixel of the mosaic, when it lies inside the source surface.
bool MosaicSample(cSurfaceLock& src, int64_t c, int64_t r, int bytes, uint32_t* p) {
  if (!OnPicture(src, c, r)) return false;
  *p = plat::ReadPixel(src.Row(static_cast<int>(r)) + c * bytes, bytes);
  return true;
}

// Whether a source pixel counts as transparent, told from the format alone:
// Direct3D by its alpha (16 bits: 0xA000 clear; 32 bits: alpha byte 0), DirectDraw
// by the colour key.
bool MosaicTransparent(uint32_t p, int bytes, bool d3d) {
  if (!d3d) return p == dwColorKey;
  return bytes == 2 ? (p & 0xA000u) == 0 : (p >> 24) == 0;
}

// The colour of the block whose top-left corner is (bx, by) in the rectangle, as
// the rule names it: the top-left source pixel under Direct3D and at 8 bits, else
// the average of the block's counted pixels (channels widened to 0..255 first at
// 16 bits). False when the block is not drawn. *keepTop: the destination's fourth
// byte stays (32-bit DirectDraw).
bool MosaicBlockColour(cSurfaceLock& src, int64_t sx, int64_t sy, int64_t bx, int64_t by, int64_t bw, int64_t bh,
                       int bytes, bool d3d, bool keyed, uint32_t* colour, bool* keepTop) {
  *keepTop = false;
  if (d3d || bytes == 1) {
    uint32_t p;
    if (!MosaicSample(src, sx + bx, sy + by, bytes, &p)) return false;
    if (keyed && MosaicTransparent(p, bytes, d3d)) return false;
    if (d3d && bytes == 4) p |= 0xFF000000u;
    *colour = p;
    return true;
  }
  const DDCOLORMASK& m = PixelColorMask;
  const int shift[3] = {m.nShiftR, m.nShiftG, m.nShiftB};
  const uint32_t top[3] = {uint32_t(m.nMaskR), uint32_t(m.nMaskG), uint32_t(m.nMaskB)};
  uint64_t sum[3] = {0, 0, 0}, count = 0;
  for (int64_t j = 0; j < bh; ++j)
    for (int64_t i = 0; i < bw; ++i) {
      uint32_t p;
      if (!MosaicSample(src, sx + bx + i, sy + by + j, bytes, &p)) continue;
      if (keyed && p == dwColorKey) continue;
      for (int k = 0; k < 3; ++k) {
        if (bytes == 2)
          sum[k] += ((p >> shift[k]) & top[k]) * 255 / top[k];
        else
          sum[k] += (p >> (16 - 8 * k)) & 255;
      }
      ++count;
    }
  if (count == 0) return false;
  uint32_t c = 0;
  for (int k = 0; k < 3; ++k) {
    const uint32_t average = static_cast<uint32_t>(sum[k] / count);
    c |= bytes == 2 ? (average * top[k] / 255) << shift[k] : average << (16 - 8 * k);
  }
  if (keyed && c == dwColorKey) return false;
  *colour = c;
  *keepTop = bytes == 4;
  return true;
}

}  // namespace

bool MosaicReference(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nBlock, DDSURFACEDATA* lpSrcSD,
                     int sx, int sy, int nKey) {
  if (nBlock == 0) return true;
  cSurfaceLock dstLock;
  if (!dstLock.Lock(lpDstSD)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(lpSrcSD)) return false;
  const int bpp = DDSettings.nBpp;
  const bool d3d = lpDTCon != nullptr;
  const bool supported = d3d ? (bpp == 16 || bpp == 32) : (bpp == 8 || bpp == 16 || bpp == 32);
  const int bytes = bpp / 8;
  if (!supported || dstLock.m_nBytesPerPixel != bytes || srcLock.m_nBytesPerPixel != bytes) return true;
  if (nBlock < 0 || nWidth <= 0 || nHeight <= 0) return true;

  const bool toScreen = d3d && bytes == 2 && DDIsFullScreenBack(dstLock.m_lpSD);
  const int64_t block = nBlock;
  // Every pixel of the rectangle on its own: the block it belongs to, that block's
  // colour worked out afresh, and the pixel written when it lies on the target.
  for (int64_t r = 0; r < nHeight; ++r) {
    for (int64_t c = 0; c < nWidth; ++c) {
      const int64_t dx = x + c, dy = y + r;
      if (!OnPicture(dstLock, dx, dy)) continue;
      const int64_t bx = c - c % block, by = r - r % block;
      const int64_t bw = std::min<int64_t>(block, nWidth - bx), bh = std::min<int64_t>(block, nHeight - by);
      uint32_t colour;
      bool keepTop;
      if (!MosaicBlockColour(srcLock, sx, sy, bx, by, bw, bh, bytes, d3d, nKey == 1, &colour, &keepTop)) continue;
      if (toScreen) colour = DDSurfaceToScreen16(colour);
      uint8_t* d = dstLock.Row(static_cast<int>(dy)) + dx * bytes;
      plat::WritePixel(d, bytes, keepTop ? (plat::Load32(d) & 0xFF000000u) | colour : colour);
    }
  }
  return true;
}

bool RotateReference(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int px, int py, int nAngle,
                     DDSURFACEDATA* lpSrcSD, int sx, int sy, int nKey) {
  if (!lpDstSD || !lpSrcSD) return true;
  if (lpDTCon) {
    DDSURFACEDATA *dst = lpDstSD, *src = lpSrcSD;
    int qsx = sx, qsy = sy, sw = nWidth, sh = nHeight;
    DDMirrorSrcRect(src, qsx, qsy, sw, sh);
    DDResolveAlias(dst);
    DDRedirectBackBuffer(dst);
    DDResolveAlias(src);
    DDRedirectBackBuffer(src);
    if (dst && src && dst->lpDT && src->lpDT && dst->lpDT->bRenderTarget &&
        src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) {
      return DDBltRotate(lpDstSD, x, y, nWidth, nHeight, px, py, nAngle, lpSrcSD, sx, sy, nKey);
    }
  }

  cSurfaceLock dstLock;
  if (!dstLock.Lock(lpDstSD)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(lpSrcSD)) return false;
  const int bpp = DDSettings.nBpp, bytes = bpp / 8;
  const bool d3d = lpDTCon != nullptr;
  const bool supported = d3d ? (bpp == 16 || bpp == 32) : (bpp == 8 || bpp == 16 || bpp == 32);
  if (!supported || dstLock.m_nBytesPerPixel != bytes || srcLock.m_nBytesPerPixel != bytes) return true;
  if (nWidth <= 0 || nHeight <= 0) return true;

  int sinFixed, cosFixed, sinInverse, cosInverse;
  DDRotateFactors(nAngle, &sinFixed, &cosFixed);
  // The inverse turn maps each destination pixel back into the picture.
  DDRotateFactors(-nAngle, &sinInverse, &cosInverse);
  const int64_t s = sinFixed, c = cosFixed, si = sinInverse, ci = cosInverse;
  const int64_t w = nWidth, h = nHeight, pivotX = px, pivotY = py;
  // The turned rectangle's bounds from its four corner pixels, with a margin.
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (int64_t cy : {int64_t(0), h - 1}) {
    for (int64_t cx : {int64_t(0), w - 1}) {
      const int64_t dx = cx - pivotX, dy = cy - pivotY;
      const int64_t tx = pivotX + ((c * dx - s * dy) >> 10), ty = pivotY + ((s * dx + c * dy) >> 10);
      minX = std::min(minX, tx), maxX = std::max(maxX, tx);
      minY = std::min(minY, ty), maxY = std::max(maxY, ty);
    }
  }
  const DDLockArea dstArea = DDAreaOf(dstLock), srcArea = DDAreaOf(srcLock);
  // Box positions u, v whose destination (x + u - px, y + v - py) lies inside the target.
  const int64_t u0 = std::max(minX - 2, pivotX - x), u1 = std::min(maxX + 1, dstArea.nWidth - 1 + pivotX - x);
  const int64_t v0 = std::max(minY - 2, pivotY - y), v1 = std::min(maxY + 1, dstArea.nHeight - 1 + pivotY - y);
  if (u0 > u1 || v0 > v1) return true;
  // The key test is the one of every locked blit: under DirectDraw the pixel equal
  // to the colour key, under Direct3D a texel without alpha. Comparing Direct3D
  // texels with the colour key would draw the transparent texels of every keyed
  // picture, which load with their alpha cleared, as black.
  const bool keyed = nKey == 1;
  const bool toScreen = d3d && bytes == 2 && DDIsFullScreenBack(dstLock.m_lpSD);
  for (int64_t v = v0; v <= v1; ++v) {
    uint8_t* dRow = dstLock.Row(static_cast<int>(y + v - pivotY));
    int64_t rowAcc = si * (u0 - pivotX) + ci * (v - pivotY);
    int64_t colAcc = ci * (u0 - pivotX) - si * (v - pivotY);
    for (int64_t u = u0; u <= u1; ++u, rowAcc += si, colAcc += ci) {
      const int64_t row = pivotY + (rowAcc >> 10), col = pivotX + (colAcc >> 10);
      if (row < 0 || row >= h || col < 0 || col >= w) continue;
      if (!srcArea.Inside(sx + col, sy + row)) continue;
      uint32_t p = plat::ReadPixel(srcLock.Row(static_cast<int>(sy + row)) + (sx + col) * bytes, bytes);
      if (keyed && DDIsTransparentPixel(p, bytes)) continue;
      if (toScreen) p = DDSurfaceToScreen16(p);
      plat::WritePixel(dRow + (x + u - pivotX) * bytes, bytes, p);
    }
  }
  return true;
}

bool HalfBlendReference(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                        int sy, int nKey, const uint8_t* lpBlendTable) {
  cSurfaceLock dstLock;
  if (!dstLock.Lock(lpDstSD)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(lpSrcSD)) return false;
  const int bytes = DDSettings.nBpp / 8;
  if (lpDTCon || dstLock.m_nBytesPerPixel != bytes || srcLock.m_nBytesPerPixel != bytes) return true;
  const DDCOLORMASK& m = PixelColorMask;
  DDForEachPixelPair(dstLock, srcLock, x, y, nWidth, nHeight, sx, sy, nWidth, nHeight, [&](uint8_t* d, uint32_t p) {
    if (bytes == 1) {
      if (nKey == 1 && p == 0) return;
      *d = *d == 0 ? static_cast<uint8_t>(p) : lpBlendTable[*d * 256 + p];
      return;
    }
    if (nKey == 1 && p == dwColorKey) return;
    const uint32_t old = plat::ReadPixel(d, bytes);
    if (bytes == 2) {
      if (old == dwColorKey) return plat::Store16(d, p);
      auto avg = [&](int shift, uint32_t max) {
        const uint32_t a = DDChannel(p, shift, int(max)) * 255 / max, b = DDChannel(old, shift, int(max)) * 255 / max;
        return (((a + b) >> 1) * max / 255) << shift;
      };
      return plat::Store16(d, avg(m.nShiftR, m.nMaskR) | avg(m.nShiftG, m.nMaskG) | avg(m.nShiftB, m.nMaskB));
    }
    uint32_t rgb = p & 0xFFFFFF;
    if (old != dwColorKey)
      for (int shift : {0, 8, 16}) rgb = (rgb & ~(255u << shift)) | ((((p >> shift) & 255) + ((old >> shift) & 255)) >> 1) << shift;
    plat::Store32(d, (old & 0xFF000000u) | rgb);
  });
  return true;
}

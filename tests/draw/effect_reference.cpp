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

namespace {

// Locks the target, then the source; false when a lock fails. *bytes: the pixel
// size the effects draw at, 0 when the back end and depth draw nothing or a
// surface has another pixel size.
bool LockPair(cSurfaceLock& dst, DDSURFACEDATA* lpDstSD, cSurfaceLock& src, DDSURFACEDATA* lpSrcSD, int* bytes) {
  if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return false;
  const int bpp = DDSettings.nBpp;
  const bool supported = lpDTCon ? (bpp == 16 || bpp == 32) : (bpp == 8 || bpp == 16 || bpp == 32);
  *bytes = supported && dst.m_nBytesPerPixel == bpp / 8 && src.m_nBytesPerPixel == bpp / 8 ? bpp / 8 : 0;
  return true;
}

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

bool LensReference(DDSURFACEDATA* lpDstSD, int cx, int cy, int nRadius, int nDepth, DDSURFACEDATA* lpSrcSD, int scx,
                   int scy, int nKey, int bClear) {
  // A lens of radius r and depth d: R = trunc(sqrt(r^2 + d^2)), none when R <= d.
  if (nDepth < 0 || nRadius < 0) return false;
  const double r = nRadius, d = nDepth;
  const int64_t R = static_cast<int64_t>(std::sqrt(r * r + d * d));
  if (R <= nDepth) return false;

  cSurfaceLock dstLock, srcLock;
  int bytes = 0;
  if (!LockPair(dstLock, lpDstSD, srcLock, lpSrcSD, &bytes)) return false;
  if (bytes == 0) return true;
  const bool d3d = lpDTCon != nullptr;

  const bool toScreen = d3d && bytes == 2 && DDIsFullScreenBack(dstLock.m_lpSD);
  const bool clear = d3d && bytes == 4 && bClear != 0;
  // Every pixel of the target on its own: a point (dx, dy) of the lens's square
  // when it lies within r of the centre on both axes.
  const int64_t width = std::min(dstLock.m_lpSD->nWidth, dstLock.m_nWidth);
  const int64_t height = std::min(dstLock.m_lpSD->nHeight, dstLock.m_nHeight);
  for (int64_t y = 0; y < height; ++y) {
    for (int64_t x = 0; x < width; ++x) {
      const int64_t dx = x - cx, dy = y - cy;
      if (dx < -nRadius || dx > nRadius || dy < -nRadius || dy > nRadius) continue;
      uint8_t* out = dstLock.Row(static_cast<int>(y)) + x * bytes;
      const bool inCircle = dx * dx + dy * dy <= int64_t{nRadius} * nRadius;
      int64_t ox = dx, oy = dy;
      if (inCircle) {
        const double z = std::sqrt(static_cast<double>(R * R - dx * dx - dy * dy));
        // Truncated toward zero after adding one half, for negative offsets too.
        if (z != 0.0) {
          ox = static_cast<int64_t>(static_cast<double>(dx) * d / z + 0.5);
          oy = static_cast<int64_t>(static_cast<double>(dy) * d / z + 0.5);
        }
      }
      uint32_t p = 0;
      const bool read = inCircle && OnPicture(srcLock, scx + ox, scy + oy);
      if (read) p = plat::ReadPixel(srcLock.Row(static_cast<int>(scy + oy)) + (scx + ox) * bytes, bytes);
      if (clear) {
        // Every point of the square: 0 where nothing opaque is read.
        plat::Store32(out, read && (p >> 24) != 0 ? p : 0);
      } else if (read && d3d && bytes == 2) {
        if (nKey == 1 && MosaicTransparent(p, 2, true)) continue;
        plat::Store16(out, toScreen ? DDSurfaceToScreen16(p) : p);
      } else if (read && d3d) {
        if ((p >> 24) != 0) plat::Store32(out, p);
      } else if (read && p != dwColorKey) {
        // DirectDraw keeps the colour key's pixels out whatever the key flag.
        plat::WritePixel(out, bytes, p);
      }
    }
  }
  return true;
}


bool MosaicReference(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nBlock, DDSURFACEDATA* lpSrcSD,
                     int sx, int sy, int nKey) {
  if (nBlock == 0) return true;
  cSurfaceLock dstLock, srcLock;
  int bytes = 0;
  if (!LockPair(dstLock, lpDstSD, srcLock, lpSrcSD, &bytes)) return false;
  if (bytes == 0) return true;
  const bool d3d = lpDTCon != nullptr;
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
  cSurfaceLock dstLock, srcLock;
  int bytes = 0;
  if (!LockPair(dstLock, lpDstSD, srcLock, lpSrcSD, &bytes)) return false;
  if (bytes == 0) return true;
  const bool d3d = lpDTCon != nullptr;
  if (nWidth <= 0 || nHeight <= 0) return true;

  // Fixed-point sine and cosine with ten fractional bits, of the angle and of its
  // inverse, each truncated (degrees to radians by 0.017453292519943278).
  auto fixed = [](double v) { return static_cast<int64_t>(v * 1024); };
  const double a = nAngle * 0.017453292519943278;
  const int64_t s = fixed(std::sin(a)), c = fixed(std::cos(a));
  const int64_t si = fixed(std::sin(-a)), ci = fixed(std::cos(-a));
  // The box: the four corner pixels turned about the pivot, two more columns and
  // rows on the low side and one on the high side.
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const auto& [cornerX, cornerY] : {std::pair<int64_t, int64_t>{0, 0}, {nWidth - 1, 0}, {0, nHeight - 1},
                                         {nWidth - 1, nHeight - 1}}) {
    const int64_t dx = cornerX - px, dy = cornerY - py;
    const int64_t tx = px + ((c * dx - s * dy) >> 10), ty = py + ((s * dx + c * dy) >> 10);
    minX = std::min(minX, tx), maxX = std::max(maxX, tx);
    minY = std::min(minY, ty), maxY = std::max(maxY, ty);
  }
  const bool toScreen = d3d && bytes == 2 && DDIsFullScreenBack(dstLock.m_lpSD);
  for (int64_t v = minY - 2; v <= maxY + 1; ++v) {
    for (int64_t u = minX - 2; u <= maxX + 1; ++u) {
      const int64_t dstX = x + u - px, dstY = y + v - py;
      if (!OnPicture(dstLock, dstX, dstY)) continue;
      const int64_t row = py + ((si * (u - px) + ci * (v - py)) >> 10);
      const int64_t col = px + ((ci * (u - px) - si * (v - py)) >> 10);
      if (row < 0 || row >= nHeight || col < 0 || col >= nWidth) continue;
      if (!OnPicture(srcLock, sx + col, sy + row)) continue;
      uint32_t p = plat::ReadPixel(srcLock.Row(static_cast<int>(sy + row)) + (sx + col) * bytes, bytes);
      // Under DirectDraw the key colour, under Direct3D a texel without alpha.
      if (nKey == 1 && MosaicTransparent(p, bytes, d3d)) continue;
      if (toScreen) p = DDSurfaceToScreen16(p);
      plat::WritePixel(dstLock.Row(static_cast<int>(dstY)) + dstX * bytes, bytes, p);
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

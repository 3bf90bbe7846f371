/*
 * Stretch and same-size blits for both back ends, with their clipping and the mirroring of sources
 * given on alias sheets. DDBlt first converts a mirrored source rectangle. Under DirectDraw it
 * then clips and hands the rectangles to the surface's own Blt. Under Direct3D it resolves aliases
 * and the back buffer, then draws a textured quad (possibly queued) or copies pixel by pixel
 * through locks. The Ex variants set a diffuse colour and colour op around a blit and reset both
 * afterwards.
 */
#include "draw/dd_blit.h"

#include <algorithm>
#include <cmath>

#include "app/base/int_range.h"
#include "app/base/report_log.h"
#include "draw/dd_batch.h"
#include "draw/dd_device_state.h"
#include "draw/dd_globals.h"
#include "draw/dd_quad.h"
#include "draw/surface_lock.h"
#include "platform/sjis.h"

namespace {

// The pixel path of the Direct3D blit: sources in system memory and targets that
// are not render targets. Every destination pixel of the unclipped rectangle that
// lies inside the target takes its source pixel; source pixels outside the
// source are skipped.
int BltPixels(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
              int flags) {
  // A negative source size, meaning mirrored, is allowed here; only zero sizes or an empty target
  // draw nothing.
  if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return 0;
  cSurfaceLock dstLock;
  if (!dstLock.Lock(dst)) return 0;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(src)) return 0;
  const int bpp = DDSettings.nBpp;
  // Only 16- and 32-bit surfaces are copied, and both locks must have the same pixel size.
  if ((bpp != 16 && bpp != 32) || dstLock.m_nBytesPerPixel != srcLock.m_nBytesPerPixel) return 0;
  const int bytes = bpp / 8;
  // The usable extent is the smaller of the surface's declared size and its locked size.
  const int64_t dstW = std::min(dst->nWidth, dstLock.m_nWidth), dstH = std::min(dst->nHeight, dstLock.m_nHeight);
  const int64_t srcW = std::min(src->nWidth, srcLock.m_nWidth), srcH = std::min(src->nHeight, srcLock.m_nHeight);
  const bool convert = bpp == 16 && DDIsFullScreenBack(dstLock.m_lpSD);
  const DDCOLORMASK& in = PixelColorMask;
  const DDCOLORMASK& out = BackBufferColorMask;
  const bool same = sw == w && sh == h;
  // Only the rows and columns that land inside the target are walked.
  const int64_t j0 = std::max<int64_t>(0, -int64_t(y)), j1 = std::min<int64_t>(h, dstH - y);
  const int64_t k0 = std::max<int64_t>(0, -int64_t(x)), k1 = std::min<int64_t>(w, dstW - x);
  for (int64_t j = j0; j < j1; ++j) {
    // Scaled rows map by j x sh / h with integer division.
    const int64_t ty = same ? sy + j : sy + (j * sh) / h;
    if (ty < 0 || ty >= srcH) continue;
    uint8_t* dRow = dstLock.Row(static_cast<int>(y + j));
    const uint8_t* sRow = srcLock.Row(static_cast<int>(ty));
    for (int64_t k = k0; k < k1; ++k) {
      int64_t tx;
      if (same) {
        tx = sx + k;
      } else {
        const int64_t step = (k * sw) / w;
        if (sw < 0 && !(step > sw && step <= 0)) continue;
        // A negative width reads leftwards from sx - 1. Example with sx 10, sw -4, w 4: k 0, 1, 3
        // give steps 0, -1, -3 (truncating), so tx is 9, 8, 6.
        tx = sw < 0 ? sx + step - 1 : sx + step;
      }
      if (tx < 0 || tx >= srcW) continue;
      uint32_t p = plat::ReadPixel(sRow + tx * bytes, bytes);
      // Keyed copies skip a 16-bit pixel with neither bit of 0xA000 set, or a 32-bit pixel whose
      // top byte is 0.
      if (flags == 1 && (bpp == 16 ? (p & 0xA000) == 0 : (p >> 24) == 0)) continue;
      if (convert) {
        uint32_t r = (p >> in.nShiftR) & in.nMaskR, g = (p >> in.nShiftG) & in.nMaskG, b = (p >> in.nShiftB) & in.nMaskB;
        // Fields are moved from the surface layout to the screen's, with 5-bit green doubled into
        // the 6-bit field.
        p = r << out.nShiftR | (g * 2) << out.nShiftG | b << out.nShiftB;
      }
      plat::WritePixel(dRow + (x + k) * bytes, bytes, p);
    }
  }
  // The pixel path reports 0 whether or not anything was written.
  return 0;
}

// The quad path of the Direct3D blit (target a render target, source a texture).
int BltQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
            int flags) {
  DTSURFACEDATA* s = src->lpDT.get();
  // Needs a texture, a vertex buffer of at least 4 vertices and a positive texture size. Otherwise
  // it returns 0 without drawing.
  if (!s->lpTexture || !s->lpVB || s->lpVB->Count() < 4 || src->nTexWidth <= 0 || src->nTexHeight <= 0) return 0;
  // The quad is written into the source's own vertex buffer, coloured with the current global
  // diffuse.
  DDWriteBltQuad(s->lpVB->Data(), x, y, w, h, src, sx, sy, sw, sh, lpDTCon->dwDiffuse);
  if (!DDBeginScene()) return 0;
  if (!DDSetRenderTarget(dst)) return 0;
  // For an unkeyed copy from a colour-keyed source, the target rectangle is cleared first, unless
  // the blend state covers it anyway or the sampled source is fully opaque.
  if (flags == 0 && s->bColorKey && !DDBltCoversRect(lpDTCon->dwAlphaOp, lpDTCon->dwDiffuse) &&
      !DDBltSourceOpaque(src, sx, sy, w, h, sw, sh, lpDTCon->dwAlphaOp, lpDTCon->dwDiffuse))
    DDClearBltRect(dst, x, y, w, h);
  DDSetBltStage(lpDTCon->dwColorOp, lpDTCon->dwAlphaOp);
  lpDevice->SetTexture(0, s->lpTexture);
  lpDevice->SetStreamSource(s->lpVB, sizeof(plat::Vertex));
  // Two triangles of a strip starting at vertex 0 make the quad.
  plat::HResult hr = lpDevice->DrawTriangleStrip(0, 2);
  // The render target is restored before the draw's result is returned.
  DDRestoreRenderTarget();
  return hr;
}

}  // namespace

void DDMirrorSrcRect(DDSURFACEDATA* lpSrcSD, int& sx, int& sy, int& nSrcWidth, int& nSrcHeight) {
  // Applies only under Direct3D, and only to a source with an alias sheet.
  if (!lpDTCon || !lpSrcSD || !lpSrcSD->lpAliasSD) return;
  // The far edge of the cell in 64 bits: a cell far along the sheet (a picture
  // number from a file) lies past the int range's end, where it holds.
  auto mirror = [](int& start, int& size, int cell) {
    if (cell <= 0 || size <= 0) return;
    // A full cell starts at its far edge with a negative size. Example with start 32, size 32:
    // start 64, size -32.
    if (size == cell) {
      start = ClampToInt(int64_t{start} + size);
      size = -size;
    } else if (size < cell) {
      // A part of a cell is reflected within it. Example with cell 32, start 40, size 8: 40 + 32 -
      // 16 = 56, size -8, which reads 55 back to 48.
      start = ClampToInt(int64_t{start} + cell - 2 * int64_t{start % cell});
      size = -size;
    }
  };
  // A size larger than the cell is left unmirrored.
  mirror(sx, nSrcWidth, lpSrcSD->nMirrorCellWidth);
  mirror(sy, nSrcHeight, lpSrcSD->nMirrorCellHeight);
}

bool DDClipBlt(DDSURFACEDATA* lpDstSD, int& x, int& y, int& nWidth, int& nHeight, DDSURFACEDATA* lpSrcSD, int& sx,
               int& sy, int& nSrcWidth, int& nSrcHeight) {
  if (!lpDstSD || !lpSrcSD) return false;
  if (nWidth <= 0 || nHeight <= 0 || nSrcWidth == 0 || nSrcHeight == 0) return false;
  // The work is done in 64 bits so that sums like X + W cannot overflow int before the final
  // clamp.
  int64_t X = x, Y = y, W = nWidth, H = nHeight, SX = sx, SY = sy, SW = nSrcWidth, SH = nSrcHeight;
  const int64_t srcW = lpSrcSD->nWidth, srcH = lpSrcSD->nHeight;
  const int64_t dstW = lpDstSD->nWidth, dstH = lpDstSD->nHeight;
  const bool d3d = lpDTCon != nullptr;

  if (SW == W && SH == H) {
    // The source rectangle cut to the source: the picture is shortened, not moved.
    if (SX < 0) SW += SX, SX = 0;
    if (SY < 0) SH += SY, SY = 0;
    if (SX + SW > srcW) SW = srcW - SX;
    if (SY + SH > srcH) SH = srcH - SY;
    W = SW;
    H = SH;
    // Then the target.
    if (X < 0) SX -= X, SW += X, W += X, X = 0;
    if (X + W > dstW) W = dstW - X, SW = W;
    if (Y < 0) SY -= Y, SH += Y, H += Y, Y = 0;
    if (Y + H > dstH) H = dstH - Y, SH = H;
  } else {
    // Scaled: the source range cut to the source, the destination shrinking by the
    // kept fraction (truncated); a mirrored Direct3D range is cut as an ordinary one.
    auto cutSource = [&](int64_t& start, int64_t& len, int64_t size, int64_t& dlen) {
      bool mirrored = d3d && len < 0;
      // A mirrored range runs from start + len up to start, so it is cut by its low end and its
      // length.
      int64_t s0 = mirrored ? start + len : start, n = mirrored ? -len : len;
      int64_t c0 = std::max<int64_t>(s0, 0), c1 = std::min<int64_t>(s0 + n, size);
      int64_t kept = c1 - c0;
      if (n <= 0 || kept <= 0) {
        len = 0;
        return;
      }
      // Example with s0 -10, n 40, size 100: kept 30, so a destination width of 80 becomes 80 x 30
      // / 40 = 60.
      if (kept != n) dlen = static_cast<int64_t>((static_cast<double>(dlen) * static_cast<double>(kept)) /
                                                 static_cast<double>(n));
      // A cut mirrored range again starts at its far end.
      start = mirrored ? c0 + kept : c0;
      len = mirrored ? -kept : kept;
    };
    cutSource(SX, SW, srcW, W);
    cutSource(SY, SH, srcH, H);
    if (SW == 0 || SH == 0) return false;
    if (!d3d) {
      // DirectDraw clips the destination as well, moving the source by the same fraction.
      auto cutDest = [&](int64_t& pos, int64_t& len, int64_t& sstart, int64_t& slen, int64_t size) {
        if (pos < 0) {
          if (pos + len <= 0 || len == 0) {
            len = 0;
            return;
          }
          // Example with pos -20, len 80, slen 40: cut 10, so the source starts 10 later, slen 30,
          // len 60, pos 0.
          int64_t cut = static_cast<int64_t>(std::trunc(static_cast<double>(-pos) / static_cast<double>(len) *
                                                        static_cast<double>(slen)));
          sstart += cut;
          slen -= cut;
          len += pos;
          pos = 0;
        }
        if (pos + len > size) {
          // Past the far edge, the source length shrinks by the fraction of the destination kept,
          // truncated.
          slen = static_cast<int64_t>(std::trunc(static_cast<double>(size - pos) / static_cast<double>(len) *
                                                 static_cast<double>(slen)));
          len = size - pos;
        }
      };
      cutDest(X, W, SX, SW, dstW);
      cutDest(Y, H, SY, SH, dstH);
    }
  }
  // All values are clamped back into int before being written out.
  x = ClampToInt(X), y = ClampToInt(Y), nWidth = ClampToInt(W), nHeight = ClampToInt(H);
  sx = ClampToInt(SX), sy = ClampToInt(SY), nSrcWidth = ClampToInt(SW), nSrcHeight = ClampToInt(SH);
  // A negative source size counts as drawable only under Direct3D, where it means mirrored.
  bool widthOk = SW > 0 || (d3d && SW < 0);
  bool heightOk = SH > 0 || (d3d && SH < 0);
  return widthOk && heightOk && W > 0 && H > 0;
}

int DDBlt(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
          int nSrcWidth, int nSrcHeight, int nFlags) {
  // The mirror conversion runs before any aliases are resolved, on the pointer as passed.
  DDMirrorSrcRect(lpSrcSD, sx, sy, nSrcWidth, nSrcHeight);
  if (!lpDTCon) {
    // DirectDraw needs both surfaces to have a DirectDraw surface; otherwise it returns 0.
    if (!lpDstSD || !lpSrcSD || !lpDstSD->lpDDPart || !lpSrcSD->lpDDPart || !lpDstSD->lpDDPart->lpSurface ||
        !lpSrcSD->lpDDPart->lpSurface)
      return 0;
    if (!DDClipBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nSrcWidth, nSrcHeight)) return 0;
    plat::Rect d{x, y, x + nWidth, y + nHeight}, s{sx, sy, sx + nSrcWidth, sy + nSrcHeight};
    // Flag 1 asks the surface for a source-keyed blit.
    return lpDstSD->lpDDPart->lpSurface->Blt(&d, lpSrcSD->lpDDPart->lpSurface.get(), &s,
                                             nFlags == 1 ? plat::cSurface::kBltKeySrc : 0);
  }
  // While copying, the blit always goes from VirBackBuffer to BackBuffer, whatever surfaces were
  // passed, and without alias resolution.
  if (lpDTCon->bCopying) {
    lpDstSD = &BackBuffer;
    lpSrcSD = &VirBackBuffer;
  } else {
    DDResolveAlias(lpDstSD);
    DDRedirectBackBuffer(lpDstSD);
    DDResolveAlias(lpSrcSD);
    DDRedirectBackBuffer(lpSrcSD);
  }
  if (!lpDstSD || !lpSrcSD || !lpDstSD->lpDT || !lpSrcSD->lpDT) return 0;
  if (lpDstSD->lpDT->bRenderTarget && lpSrcSD->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) {
    if (!DDClipBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nSrcWidth, nSrcHeight)) return 0;
    // When DDQueueBlt takes the blit, it is drawn later and 0 is returned now.
    if (DDQueueBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nSrcWidth, nSrcHeight, nFlags)) return 0;
    return BltQuad(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nSrcWidth, nSrcHeight, nFlags);
  }
  // The pixel path clips for itself, so DDClipBlt is not called here.
  return BltPixels(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nSrcWidth, nSrcHeight, nFlags);
}

int DDBltEx(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
            int nSrcWidth, int nSrcHeight, int nFlags, const DDBLTEXINFO* lpEx) {
  // Without Direct3D or without lpEx, the plain blit runs and no state is changed.
  if (!lpDTCon || !lpEx) return DDBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nSrcWidth, nSrcHeight, nFlags);
  DDSetDiffuse(lpEx->dwDiffuse);
  DDSetColorOp(lpEx->dwColorOp);
  int result = DDBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nSrcWidth, nSrcHeight, nFlags);
  // Diffuse and colour op go back to their defaults whatever the blit returned.
  DDResetDiffuse();
  DDResetColorOp();
  return result;
}

void DDBltFastEx(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                 int sy, int nFlags, const DDBLTEXINFO* lpEx) {
  // Without Direct3D or without lpEx, the plain blit runs and no state is changed.
  if (!lpDTCon || !lpEx) {
    DDBltFast(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nFlags);
    return;
  }
  DDSetDiffuse(lpEx->dwDiffuse);
  DDSetColorOp(lpEx->dwColorOp);
  DDBltFast(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nFlags);
  DDResetDiffuse();
  DDResetColorOp();
}

void DDBltFast(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
               int nFlags) {
  if (lpDTCon) {
    // Under Direct3D this is a stretch blit with the source size equal to the destination size.
    DDBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nWidth, nHeight, nFlags);
    return;
  }
  // Separate copies are used because DDClipBlt rewrites the source size, which forms the source
  // rectangle below.
  int sw = nWidth, sh = nHeight;
  if (!lpDstSD || !lpSrcSD || !lpDstSD->lpDDPart || !lpSrcSD->lpDDPart || !lpDstSD->lpDDPart->lpSurface ||
      !lpSrcSD->lpDDPart->lpSurface)
    return;
  if (!DDClipBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, sw, sh)) return;
  plat::Rect s{sx, sy, sx + sw, sy + sh};
  // BltFast takes only a position and the source rectangle, so the clipped source size sets what
  // is drawn.
  lpDstSD->lpDDPart->lpSurface->BltFast(x, y, lpSrcSD->lpDDPart->lpSurface.get(), &s, nFlags == 1);
}

bool DDLock(DDSURFACEDATA* lpSD, plat::LockedRect* lpDesc, void** lpBits, int nBpp) {
  if (lpDTCon) {
    // Under Direct3D only a log entry is made; the outputs are untouched and true is returned.
    ECLog(SJ("D3DではDDLockは未対応"));
    return true;
  }
  if (!lpSD || !lpSD->lpDDPart || !lpSD->lpDDPart->lpSurface) return false;
  plat::LockedRect locked;
  if (plat::Failed(lpSD->lpDDPart->lpSurface->Lock(&locked))) return false;
  if (lpDesc) *lpDesc = locked;
  // lpDesc is filled for any depth, but lpBits only for 8, 16, 24 or 32 bits.
  if (lpBits && (nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32)) *lpBits = locked.bits;
  return true;
}

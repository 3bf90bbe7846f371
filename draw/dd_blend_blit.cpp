/*
 * Recolours or half-blends a source rectangle onto a target under whichever back end is active;
 * the three public entry points at the end pick a Direct3D or a DirectDraw helper by lpDTCon.
 * Under Direct3D a render target fed by a texture gets one quad whose texture stage does the
 * mixing. Every other pair is locked and mixed pixel by pixel, with per-channel tables built once
 * per call and then read for each pixel. Locking runs destination first, then source. A lock
 * failure returns false; an unsupported or mismatched format returns true with nothing drawn.
 */
#include "draw/dd_blend_blit.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "draw/dd_blit.h"
#include "draw/dd_pixel_ops.h"
#include "draw/dd_quad.h"

namespace {

// Iterations of value := (value + colour) >> 1 after which every value of 0..255
// stands still (the distance to the colour halves each time): more levels change
// nothing.
constexpr int kHalvingsToSettle = 16;

// Texture-factor alpha of the Direct3D quad and weight of the locked path per level.
uint32_t QuadAlpha(int level) {
  // Level 1 is about half texture, half tint; higher levels keep less of the texture. Any other
  // level, including 0 or above 4, gives alpha 0, which is pure tint.
  switch (level) {
    case 1: return 128;
    case 2: return 80;
    case 3: return 48;
    case 4: return 16;
    default: return 0;
  }
}

// Out of 255: level 2 keeps 64/255, about a quarter of the source value. Levels outside 1..4 give
// weight 0, so the result is the tint alone.
int LockedWeight(int level) {
  switch (level) {
    case 1: return 128;
    case 2: return 64;
    case 3: return 32;
    case 4: return 16;
    default: return 0;
  }
}

// Only the low byte of the colour indexes the palette. A null palette falls back to ScreenPalette.
const PALETTEENTRY& PaletteEntryOf(const PALETTEENTRY* palette, uint32_t color) {
  return (palette ? palette : ScreenPalette)[color & 0xFF];
}

// Direct3D: the mirror-cell conversion of the source rectangle, then both
// surfaces resolved; false when either has no Direct3D part.
bool ResolveSurfaces(DDSURFACEDATA*& dst, DDSURFACEDATA*& src, int& sx, int& sy, int& sw, int& sh) {
  // The mirror conversion reads the source's alias fields, so it runs on the pointer as passed,
  // before DDResolveAlias may change it.
  DDMirrorSrcRect(src, sx, sy, sw, sh);
  DDResolveAlias(dst);
  DDRedirectBackBuffer(dst);
  DDResolveAlias(src);
  DDRedirectBackBuffer(src);
  return dst && src && dst->lpDT && src->lpDT;
}

// The condition under which Direct3D draws a quad rather than mixing pixels.
bool QuadPath(const DDSURFACEDATA* dst, const DDSURFACEDATA* src) {
  // Only a source not held in system memory can be bound as a texture for the quad; anything else
  // goes to the locked path.
  return dst->lpDT->bRenderTarget && src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

// Draws the source rectangle as one quad with the stage given (nothing when
// nothing remains after clipping); true when it was drawn.
bool DrawBlendQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
              uint32_t diffuse, const DDQUADSTAGE& stage) {
  // DDClipBlt rewrites all eight rectangle values in place, so the quad is written from the
  // clipped ones.
  if (!DDClipBlt(dst, x, y, w, h, src, sx, sy, sw, sh)) return false;
  plat::Vertex v[4];
  DDWriteBltQuad(v, x, y, w, h, src, sx, sy, sw, sh, diffuse);
  // The stage supplies colour op, args, alpha op and args in that order; success is reported only
  // when the quad was actually drawn.
  return DDDrawEffectQuad(dst, src, v, stage, src->lpDT->lpTexture) == DDQUAD_DRAWN;
}

// One channel's table over its source values 0..max.
using Lut = std::array<uint32_t, 256>;

// Tints the source towards the palette colour by level and writes it to the target. Level 0 or
// below leaves the target as it is.
bool ColorBlendD3D(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int key,
                   const PALETTEENTRY& tint, int level) {
  if (level <= 0) return true;
  int sw = w, sh = h;
  // Surfaces without a Direct3D part count as done, not as a failure.
  if (!ResolveSurfaces(dst, src, sx, sy, sw, sh)) return true;
  if (QuadPath(dst, src)) {
    // result = texture x a/255 + colour x (1 - a/255); transparent texels stay so.
    const uint32_t factor = QuadAlpha(level) << 24 | uint32_t(tint.red) << 16 | uint32_t(tint.green) << 8 | tint.blue;
    // The texture factor is device state that the quad's stage reads as kArgTFactor, so it is set
    // before the draw.
    lpDevice->SetRenderState(plat::RenderState::kTextureFactor, factor);
    DrawBlendQuad(dst, x, y, w, h, src, sx, sy, sw, sh, 0xFFFFFFFF,
             {plat::kTopBlendFactorAlpha, plat::kArgTexture, plat::kArgTFactor, plat::kTopSelectArg1,
              plat::kArgTexture, plat::kArgDiffuse});
    return true;
  }
  cSurfaceLock dstLock;
  if (!dstLock.Lock(dst)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(src)) return false;
  const int bytes = dstLock.m_nBytesPerPixel;
  // Only 16- and 32-bit pairs of equal depth are mixed; any other pair is skipped.
  if ((bytes != 2 && bytes != 4) || srcLock.m_nBytesPerPixel != bytes) return true;
  const DDCOLORMASK& m = PixelColorMask;
  const DDCOLORMASK& screen = BackBufferColorMask;
  // At 16 bits each mask value serves as the channel's top value, so tables run 0..mask. At 32
  // bits they run 0..255.
  const int maxR = bytes == 2 ? m.nMaskR : 255, maxG = bytes == 2 ? m.nMaskG : 255, maxB = bytes == 2 ? m.nMaskB : 255;
  // The tint is scaled into the channel's range: red 255 with maxR 31 gives cr 31.
  const uint32_t cr = tint.red * maxR / 255, cg = tint.green * maxG / 255, cb = tint.blue * maxB / 255;
  // The weight over 255: level 3 gives f = 32/255, about 0.125.
  const float f = static_cast<float>(LockedWeight(level)) * 0.003921569f;
  auto mix = [&](uint32_t v, uint32_t c) -> uint32_t {
    // Level 1 takes the exact integer mean instead of the float weight 128/255.
    if (level == 1) return (v + c) >> 1;
    // Truncated. Example at level 2, v 200, c 0: 200 x 0.251 = 50.2, stored as 50.
    return static_cast<uint32_t>(static_cast<float>(v) * f + static_cast<float>(c) * (1.0f - f));
  };
  Lut lr{}, lg{}, lb{};
  for (int v = 0; v <= maxR; ++v) lr[v] = mix(v, cr);
  for (int v = 0; v <= maxG; ++v) lg[v] = mix(v, cg);
  for (int v = 0; v <= maxB; ++v) lb[v] = mix(v, cb);
  // A 16-bit full-screen back buffer is written in BackBufferColorMask's layout, not the surface's
  // own.
  const bool toScreen = bytes == 2 && DDIsFullScreenBack(dstLock.m_lpSD);
  DDForEachPixelPair(dstLock, srcLock, x, y, w, h, sx, sy, sw, sh, [&](uint8_t* d, uint32_t p) {
    if (key == 1 && DDIsTransparentPixel(p, bytes)) return;
    const DDRgb s = DDSplitChannels(p, bytes, m);
    if (bytes == 4) {
      // The alpha byte is forced opaque.
      plat::Store32(d, 0xFF000000u | lr[s.r] << 16 | lg[s.g] << 8 | lb[s.b]);
    } else if (toScreen) {
      // The 5-bit green result doubled into the screen's 6-bit field.
      const uint32_t green = level == 1 ? s.g + cg : 2 * lg[s.g];
      plat::Store16(d, lr[s.r] << screen.nShiftR | green << screen.nShiftG | lb[s.b] << screen.nShiftB);
    } else {
      // Each result is masked to its field, and the alpha bit at nShiftA is set.
      plat::Store16(d, (lr[s.r] & m.nMaskR) << m.nShiftR | (lg[s.g] & m.nMaskG) << m.nShiftG |
                           (lb[s.b] & m.nMaskB) << m.nShiftB | 1u << m.nShiftA);
    }
  });
  return true;
}

// Same tinting for DirectDraw, where each level halves the distance to the tint. Level 0 or below
// changes nothing.
bool ColorBlendDD(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int key,
                  const PALETTEENTRY& tint, uint32_t color, int level) {
  if (level <= 0) return true;
  cSurfaceLock dstLock;
  if (!dstLock.Lock(dst)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(src)) return false;
  // The depth comes from DDSettings.nBpp, and both locked surfaces must match it.
  const int bpp = DDSettings.nBpp, bytes = bpp / 8;
  if ((bpp != 8 && bpp != 16 && bpp != 32) || dstLock.m_nBytesPerPixel != bytes || srcLock.m_nBytesPerPixel != bytes)
    return true;
  if (bytes == 1) {
    // The table step taken level times, as one map (composed by repeated squaring).
    Lut map{}, step{};
    // Row i of BlendTable, column the colour's low byte, gives the mix of palette index i with the
    // colour.
    for (int i = 0; i < 256; ++i) map[i] = i, step[i] = BlendTable[i * 256 + (color & 0xFF)];
    // Example for level 5 (binary 101): the first bit sets map to step, and step is squared twice
    // to the fourth power; the last bit then gives step^4 after step, which is step^5.
    for (uint32_t n = static_cast<uint32_t>(level); n; n >>= 1) {
      if (n & 1)
        for (uint32_t& v : map) v = step[v];
      Lut twice{};
      for (int i = 0; i < 256; ++i) twice[i] = step[step[i]];
      step = twice;
    }
    DDForEachPixelPair(dstLock, srcLock, x, y, w, h, sx, sy, w, h, [&](uint8_t* d, uint32_t p) {
      // A keyed source pixel equal to dwColorKey leaves the destination as it is.
      if (key == 1 && p == dwColorKey) return;
      *d = static_cast<uint8_t>(map[p & 0xFF]);
    });
    return true;
  }
  const DDCOLORMASK& m = PixelColorMask;
  const int maxR = bytes == 2 ? m.nMaskR : 255, maxG = bytes == 2 ? m.nMaskG : 255, maxB = bytes == 2 ? m.nMaskB : 255;
  // Level 100 does the same 16 halvings as level 16.
  const int halvings = std::min(level, kHalvingsToSettle);
  // At 16 bits the palette holds the screen's own channel ranges: widened first.
  auto table = [&](int max, uint32_t colour) {
    Lut t{};
    // The tint is narrowed into the channel's range first and widened back here. Example with max
    // 31, v 31, colour 0, one halving: wide 255 becomes 127, then 127 x 31 / 255 = 15.
    const uint32_t c = bytes == 2 ? colour * 255 / max : colour;
    for (int v = 0; v <= max; ++v) {
      uint32_t wide = bytes == 2 ? uint32_t(v) * 255 / max : uint32_t(v);
      for (int i = 0; i < halvings; ++i) wide = (wide + c) >> 1;
      t[v] = bytes == 2 ? wide * max / 255 : wide;
    }
    return t;
  };
  const Lut lr = table(maxR, tint.red), lg = table(maxG, tint.green), lb = table(maxB, tint.blue);
  DDForEachPixelPair(dstLock, srcLock, x, y, w, h, sx, sy, w, h, [&](uint8_t* d, uint32_t p) {
    if (key == 1 && p == dwColorKey) return;
    const DDRgb s = DDSplitChannels(p, bytes, m);
    if (bytes == 2) {
      plat::Store16(d, lr[s.r] << m.nShiftR | lg[s.g] << m.nShiftG | lb[s.b] << m.nShiftB);
    } else {
      // At 32 bits the destination's top byte is kept.
      plat::Store32(d, (plat::Load32(d) & 0xFF000000u) | lr[s.r] << 16 | lg[s.g] << 8 | lb[s.b]);
    }
  });
  return true;
}

// Half blend of source over target. The quad path weights by transparency; the locked path ignores
// it.
bool AlphaD3D(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int key,
              int transparency) {
  int sw = w, sh = h;
  if (!ResolveSurfaces(dst, src, sx, sy, sw, sh)) return true;
  if (QuadPath(dst, src)) {
    // The texture's alpha scaled by (255 - transparency) / 255.
    const uint32_t alpha = 255 - static_cast<uint32_t>(std::clamp(transparency, 0, 255));
    if (DrawBlendQuad(dst, x, y, w, h, src, sx, sy, sw, sh, alpha << 24 | 0xFFFFFF,
                 {plat::kTopModulate, plat::kArgTexture, plat::kArgDiffuse, plat::kTopModulate, plat::kArgTexture,
                  plat::kArgDiffuse})) {
      // After a drawn quad, stage 0's alpha is set back to selecting the texture alone, replacing
      // the modulate the blend stage set.
      lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaOp, plat::kTopSelectArg1);
      lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaArg1, plat::kArgTexture);
    }
    return true;
  }
  cSurfaceLock dstLock;
  if (!dstLock.Lock(dst)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(src)) return false;
  const int bytes = dstLock.m_nBytesPerPixel;
  if ((bytes != 2 && bytes != 4) || srcLock.m_nBytesPerPixel != bytes) return true;
  const DDCOLORMASK& m = PixelColorMask;
  const DDCOLORMASK& screen = BackBufferColorMask;
  const bool toScreen = bytes == 2 && DDIsFullScreenBack(dstLock.m_lpSD);
  // Half and half whatever the transparency.
  DDForEachPixelPair(dstLock, srcLock, x, y, w, h, sx, sy, sw, sh, [&](uint8_t* d, uint32_t p) {
    if (key == 1 && DDIsTransparentPixel(p, bytes)) return;
    const DDRgb s = DDSplitChannels(p, bytes, m);
    if (bytes == 4) {
      const DDRgb o = DDSplitChannels(plat::Load32(d), 4, m);
      plat::Store32(d, 0xFF000000u | ((s.r + o.r) >> 1) << 16 | ((s.g + o.g) >> 1) << 8 | ((s.b + o.b) >> 1));
    } else if (toScreen) {
      // The destination is split with the screen mask. Its 6-bit green is averaged with the
      // source's 5-bit green doubled.
      const DDRgb o = DDSplitChannels(plat::Load16(d), 2, screen);
      plat::Store16(d, ((s.r + o.r) >> 1) << screen.nShiftR | ((o.g + 2 * s.g) >> 1) << screen.nShiftG |
                           ((s.b + o.b) >> 1) << screen.nShiftB);
    } else {
      const DDRgb o = DDSplitChannels(plat::Load16(d), 2, m);
      // As in ColorBlendD3D, results are masked and the alpha bit is set.
      plat::Store16(d, (((s.r + o.r) >> 1) & m.nMaskR) << m.nShiftR | (((s.g + o.g) >> 1) & m.nMaskG) << m.nShiftG |
                           (((s.b + o.b) >> 1) & m.nMaskB) << m.nShiftB | 1u << m.nShiftA);
    }
  });
  return true;
}

// The DirectDraw half blend of one row, n pixels: the source's key skipped when
// keyed, the source copied over the key colour, elsewhere each channel the
// floor of the mean. At 32 bits the destination's fourth byte stays (also where
// the source is copied over the key colour). Chunks of fixed size, without
// branches, become vector code.
void HalfRow32(uint8_t* d, const uint8_t* s, int n, bool keyed, uint32_t key) {
  // 16 pixels per chunk. Pixels left over after the last full chunk go through the scalar loop
  // below.
  constexpr int kChunk = 16;
  auto one = [&](uint32_t p, uint32_t o) {
    // A per-byte floor mean with no carry between bytes. Example with bytes 3 and 6: 3 & 6 = 2, (3
    // ^ 6) >> 1 = 2, sum 4, which is floor(4.5).
    const uint32_t mean = ((p & o) + (((p ^ o) >> 1) & 0x7F7F7F7Fu)) & 0x00FFFFFFu;
    const uint32_t rgb = o == key ? (p & 0x00FFFFFFu) : mean;
    return keyed && p == key ? o : (o & 0xFF000000u) | rgb;
  };
  int i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    uint32_t in[kChunk], out[kChunk];
    std::memcpy(in, s + 4 * i, sizeof in);
    std::memcpy(out, d + 4 * i, sizeof out);
    for (int k = 0; k < kChunk; ++k) out[k] = one(in[k], out[k]);
    std::memcpy(d + 4 * i, out, sizeof out);
  }
  for (; i < n; ++i) plat::Store32(d + 4 * i, one(plat::Load32(s + 4 * i), plat::Load32(d + 4 * i)));
}

// The 16-bit half blend: each channel is widened by its scale, averaged with floor, then narrowed
// back.
void HalfRow16(uint8_t* d, const uint8_t* s, int n, bool keyed, uint32_t key, const DDCOLORMASK& m,
               const DDChannelScales& scale) {
  for (int i = 0; i < n; ++i, d += 2, s += 2) {
    const uint32_t p = plat::Load16(s);
    if (keyed && p == key) continue;
    const uint32_t old = plat::Load16(d);
    // A destination holding the key takes the source pixel unmixed.
    if (old == key) {
      plat::Store16(d, p);
      continue;
    }
    auto avg = [&](int shift, const DDChannelScale& c) {
      const uint32_t a = c.Widen(DDChannel(p, shift, c.max)), b = c.Widen(DDChannel(old, shift, c.max));
      return c.Narrow((a + b) >> 1) << shift;
    };
    // No alpha bit is set at this depth; only the three channel fields are written.
    plat::Store16(d, avg(m.nShiftR, scale.r) | avg(m.nShiftG, scale.g) | avg(m.nShiftB, scale.b));
  }
}

// Index 0 is the transparent colour on both sides.
void HalfRow8(uint8_t* d, const uint8_t* s, int n, bool keyed, const uint8_t* table) {
  for (int i = 0; i < n; ++i) {
    const uint8_t p = s[i];
    if (keyed && p == 0) continue;
    // The blend table is indexed with the destination as row and the source as column.
    d[i] = d[i] == 0 ? p : table[d[i] * 256 + p];
  }
}

// The DirectDraw half blend, dispatched by depth to a row routine. At 8 bits the given blend table
// does the mixing.
bool AlphaDD(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int key,
             const uint8_t* table) {
  cSurfaceLock dstLock;
  if (!dstLock.Lock(dst)) return false;
  cSurfaceLock srcLock;
  if (!srcLock.Lock(src)) return false;
  const int bpp = DDSettings.nBpp, bytes = bpp / 8;
  if ((bpp != 8 && bpp != 16 && bpp != 32) || dstLock.m_nBytesPerPixel != bytes || srcLock.m_nBytesPerPixel != bytes)
    return true;
  const bool keyed = key == 1;
  // The key is read once and captured by value for all rows.
  const uint32_t colourKey = dwColorKey;
  if (bytes == 4) {
    DDForEachRowPair(dstLock, srcLock, x, y, w, h, sx, sy,
                     [&](uint8_t* d, const uint8_t* s, int n) { HalfRow32(d, s, n, keyed, colourKey); });
  } else if (bytes == 2) {
    // Only this depth reads the channel scales.
    const DDChannelScales& scales = DDPixelChannelScales();
    const DDCOLORMASK& m = PixelColorMask;
    DDForEachRowPair(dstLock, srcLock, x, y, w, h, sx, sy, [&](uint8_t* d, const uint8_t* s, int n) {
      HalfRow16(d, s, n, keyed, colourKey, m, scales);
    });
  } else {
    DDForEachRowPair(dstLock, srcLock, x, y, w, h, sx, sy,
                     [&](uint8_t* d, const uint8_t* s, int n) { HalfRow8(d, s, n, keyed, table); });
  }
  return true;
}

}  // namespace

bool DDBltColorBlend(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                     int sy, int nKey, const PALETTEENTRY* lpPalette, const uint8_t* /*lpBlendTable*/,
                     uint32_t nColor, int nLevel) {
  // The 8-bit path reads BlendTable itself, as its callers pass it anyway.
  const PALETTEENTRY& tint = PaletteEntryOf(lpPalette, nColor);
  // A non-null lpDTCon means the Direct3D back end.
  if (lpDTCon) return ColorBlendD3D(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nKey, tint, nLevel);
  return ColorBlendDD(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nKey, tint, nColor, nLevel);
}

bool DDBltAlpha(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                int sy, int nKey, const uint8_t* lpBlendTable, int nTransparency) {
  if (lpDTCon) return AlphaD3D(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nKey, nTransparency);
  // A null blend table falls back to the global BlendTable.
  return AlphaDD(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nKey, lpBlendTable ? lpBlendTable : BlendTable);
}

bool DDBltHalf(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
               int sy, int nKey, const uint8_t* lpBlendTable) {
  // The half blend is the alpha blit at transparency 128: alpha 127 on the quad path, an exact
  // floor mean elsewhere.
  return DDBltAlpha(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nKey, lpBlendTable, 128);
}

// The character effects: StartCharaEffect, and the sixteen drawers that draw a
// character through its running effect and move the effect on. A scaled
// character is first drawn into a work surface at its drawn size and the effect
// reads it from there, its distances grown by the scale; an unscaled one is read
// from its sheet.
#include <algorithm>
#include <cmath>

#include "app/base/int_range.h"
#include "app/base/report_log.h"
#include "app/svc/system_ini.h"
#include "chara/chara.h"
#include "data/chara_effect_kinds.h"
#include "data/effect_defs.h"
#include "draw/dd_blend_blit.h"
#include "draw/dd_blit.h"
#include "draw/dd_blur.h"
#include "draw/dd_device_state.h"
#include "draw/dd_distort.h"
#include "draw/dd_globals.h"
#include "draw/dd_pixel_ops.h"
#include "draw/dd_rotate.h"

namespace {

constexpr int kZoomWorkVideo = 67;  // the zoom work surface under DirectDraw with stretching in video memory
constexpr int kWorkSystem = 68;
constexpr int kTintWork = 69;       // Direct3D: an effect's result, blitted to the frame with the tint
constexpr int kLensWorkD3D = 70;
constexpr int kBlurTint = 31;       // at 8 bits per pixel the blur tints toward this colour

// One frame of a character's effect: the character, where it is drawn and where
// its picture is read.
struct cEffectFrame {
  cChara& c;
  DDSURFACEDATA* target;
  GRAPHICSOURCE& s;
  cCharaEffectAnime& e;
  int held, draw;
  bool scaled;
  double scale;
  int left, top, w, h;
  DDSURFACEDATA* src = nullptr;  // null: nothing to draw from
  int sx = 0, sy = 0;

  // The centre in 64 bits: the screen rectangle may lie at an end of the int range.
  int64_t cx() const { return int64_t{left} + w / 2; }
  int64_t cy() const { return int64_t{top} + h / 2; }
  int V() const { return TruncToInt(e.dValue); }
  // A distance-like value, grown by the scale for a scaled character.
  int Scaled(double v) const { return TruncToInt(scaled ? scale * v : v); }
  int P(int slot) const { return HeldToLimits(CharaEffectParamDesc(e.pDef->nKind, slot), e.pDef->Params[slot]); }
};

DDSURFACEDATA* ZoomWork() { return &Off_Sys[!lpDTCon && SystemIni.DD_VideoStretch ? kZoomWorkVideo : kWorkSystem]; }
DDSURFACEDATA* LensWork() { return &Off_Sys[lpDTCon ? kLensWorkD3D : kWorkSystem]; }

// Under Direct3D the pixel effects cannot take the vertex colour: with the tint,
// or while draws go to the virtual back buffer, they draw into a work surface
// that is then blitted to the frame like a picture.
bool ThroughTintWork(const GRAPHICSOURCE& s) { return lpDTCon && (s.bColor || lpDTCon->bVirBackBuffer); }

// The picture to read: the zoom work surface holding the drawn character, or
// its sheet (the effect copy when `copy`). With `coloured`, an unscaled character
// with the tint is read from a work surface it was drawn into with that tint, for
// the blits that take no vertex colour of their own.
void ChooseSource(cEffectFrame& f, bool copy, bool coloured = false) {
  if (!f.s.bDrawn) return;
  if (f.scaled) {
    f.src = ZoomWork();
    f.c.DrawToWork(f.src, f.s);
    f.sx = f.sy = 0;
    return;
  }
  if (coloured && f.s.bColor) {
    f.src = &Off_Sys[kWorkSystem];
    f.c.DrawToWorkColoured(f.src, f.s);
    f.sx = f.sy = 0;
    return;
  }
  f.src = SurfaceOf(copy ? f.s.B : f.s.A);
  if (!f.src) f.src = SurfaceOf(f.s.A);
  f.sx = f.s.nSrcX;
  f.sy = f.s.nSrcY;
}

// The tint of an unscaled character's picture around the effect's blit.
template <class Draw>
void Tinted(const cEffectFrame& f, Draw draw) {
  const bool tint = f.s.bColor && !f.scaled;
  if (tint) {
    DDSetDiffuse(f.s.dwDiffuse);
    DDSetColorOp(f.s.dwColorOp);
  }
  draw();
  if (tint) {
    DDResetDiffuse();
    DDResetColorOp();
  }
}

void Burst(cEffectFrame& f) {
  DDBltBurst(f.target, f.left, f.top, f.w, f.h, f.src, f.sx, f.sy, f.Scaled(f.e.dValue), 1);
}

void Split(cEffectFrame& f, int direction) {
  const int stripe = CeilDiv(direction == 0 ? f.h : f.w, f.P(3));
  DDBltSplit(f.target, f.left, f.top, f.w, f.h, stripe, f.Scaled(f.e.dValue), f.src, f.sx, f.sy, 1, direction);
}

void Wave(cEffectFrame& f, int direction) {
  const double amplitude = f.scaled ? f.scale * f.e.dValue : f.e.dValue;
  const int line = f.scaled ? TruncToInt(f.P(4) * f.scale) : f.P(4);
  DDBltWave(f.target, f.left, f.top, f.w, f.h, f.P(3), amplitude, f.e.nWorkA, line, f.src, f.sx, f.sy, 1, direction);
}

void Rotate(cEffectFrame& f) {
  DDBltRotate(f.target, ClampToInt(f.cx()), ClampToInt(f.cy()), f.w, f.h, f.w / 2, f.h / 2, f.V(), f.src, f.sx, f.sy,
              1);
}

// Kind 7 on a scaled character under DirectDraw favours speed: the picture is
// turned at its size on the sheet inside a square of its diagonal, and that
// square is stretched to the drawn size's diagonal about the character's centre.
void RotateThenStretch(cEffectFrame& f) {
  DDSURFACEDATA* sheet = SurfaceOf(f.s.Scaled);
  if (!sheet) return;
  const int m = f.s.nCellCount;
  const int64_t w = int64_t(m) * f.c.m_nBaseDrawWidth, h = int64_t(m) * f.c.m_nBaseDrawHeight;
  DDSURFACEDATA* work = ZoomWork();
  // The square is held inside its work surface.
  const int square = std::min({TruncToInt(static_cast<double>(w) * std::sqrt(2.0)), work->nWidth, work->nHeight});
  const int drawn = TruncToInt(f.w * std::sqrt(2.0));
  if (square <= 0 || w <= 0 || h <= 0) return;
  DDFillRectTransparent(work, 0, 0, square, square);
  DDBltRotate(work, square / 2, square / 2, ClampToInt(w), ClampToInt(h), ClampToInt(w / 2), ClampToInt(h / 2),
              f.V(), sheet, f.s.nSrcX, f.s.nSrcY, 1);
  DDBlt(f.target, ClampToInt(f.cx() - drawn / 2), ClampToInt(f.cy() - drawn / 2), drawn, drawn, work, 0, 0, square,
        square, 1);
}

void RotateDepth(cEffectFrame& f) {
  DDSURFACEDATA* front = SurfaceOf(f.scaled ? f.s.Scaled : f.s.A);
  DDSURFACEDATA* back = SurfaceOf(f.scaled ? f.s.OtherScaled : f.s.OtherA);
  if (!front) return;
  if (!back) back = front;
  const int m = f.scaled ? f.s.nCellCount : 1;
  DDBltRotateDepth(f.target, f.left, f.top, f.w, f.h, front, f.s.nSrcX, f.s.nSrcY, back, f.s.nSrcX, f.s.nSrcY,
                   m * f.c.m_nBaseDrawWidth, m * f.c.m_nBaseDrawHeight, 1, f.V(), 1);
}

void Circle(cEffectFrame& f) {
  const int band = f.scaled ? TruncToInt(f.P(3) * f.scale) : f.P(3);
  DDBltCircle(f.target, ClampToInt(f.cx()), ClampToInt(f.cy()), f.w / 2, f.h / 2, f.Scaled(f.e.dValue), band, f.src,
              f.sx + f.w / 2, f.sy + f.h / 2, 1);
}

void Grow(cEffectFrame& f) {
  // A width may lie anywhere in the int range: the growth is halved in 64 bits and
  // the drawn rectangle held inside the int range.
  auto halve = [](long long v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  long long e = TruncToInt(f.e.dValue - 32);
  // The growth is counted in drawn dots, whatever the scale.
  if (f.scaled) e = halve(TruncToInt((f.e.dValue - 32) * f.scale));
  const long long half = halve(e);
  DDBlt(f.target, ClampToInt(f.left - half), ClampToInt(f.top - half), ClampToInt(f.w + e), ClampToInt(f.h + e), f.src,
        f.sx, f.sy, f.w, f.h, 1);
}

void Lens(cEffectFrame& f) {
  const int dx = TruncToInt(f.P(3) * (f.scaled ? f.scale : 1.0));
  const int dy = TruncToInt(f.P(4) * (f.scaled ? f.scale : 1.0));
  DDSURFACEDATA* work = &Off_Sys[lpDTCon ? kLensWorkD3D : kWorkSystem];
  int r = TruncToInt(std::sqrt(2.0) * (std::max(std::abs(dx), std::abs(dy)) + f.w / 2));
  // The lens square is held inside its work surface.
  r = std::max(0, std::min(r, std::min(work->nWidth, work->nHeight) / 2));
  if (r == 0) return;
  DDFillRectTransparent(work, 0, 0, 2 * r, 2 * r);
  // The character sits in the square so that the lens centre (r, r) is the
  // character's centre moved by the offset.
  DDBltFast(work, r - f.w / 2 - dx, r - f.h / 2 - dy, f.w, f.h, f.src, f.sx, f.sy, 0);
  if (!ThroughTintWork(f.s)) {
    DDBltLens(f.target, ClampToInt(f.cx() + dx), ClampToInt(f.cy() + dy), r, f.Scaled(f.e.dValue), work, r, r, 1, 0);
    return;
  }
  // The lens square goes through the tint work surface; the blit to the frame
  // takes the tint set around the effect.
  DDSURFACEDATA* out = &Off_Sys[kTintWork];
  r = std::min(r, std::min(out->nWidth, out->nHeight) / 2);
  DDFillRectTransparent(out, 0, 0, 2 * r, 2 * r);
  DDBltLens(out, r, r, r, f.Scaled(f.e.dValue), work, r, r, 1, 0);
  DDBltFast(f.target, ClampToInt(f.cx() + dx - r), ClampToInt(f.cy() + dy - r), 2 * r, 2 * r, out, 0, 0, 1);
}

void ColourBlend(cEffectFrame& f, int colour, int level) {
  DDBltColorBlend(f.target, f.left, f.top, f.w, f.h, f.src, f.sx, f.sy, 1, ScreenPalette, BlendTable,
                  static_cast<uint32_t>(colour), level);
}

void Mosaic(cEffectFrame& f) { DDMosaic(f.target, f.left, f.top, f.w, f.h, std::max(1, f.V()), f.src, f.sx, f.sy, 1); }

void Blur(cEffectFrame& f) {
  if (DDBpp() == 8) {
    ColourBlend(f, kBlurTint, f.V());
  } else {
    DDBlur(f.target, f.left, f.top, f.w, f.h, f.V(), f.V(), f.src, f.sx, f.sy, 1);
  }
}

// Kinds 15 and 16 read the character from the lens work surface (a scaled one
// drawn there at its size, under Direct3D an unscaled one too) or, unscaled under
// DirectDraw, from its sheet's effect copy. Through the tint work surface the
// result is blitted with the tint, scaled or not; the copy into the lens work
// surface, a system one, is a plain pixel copy, so the tint is laid on once.
void MosaicOrBlur(cEffectFrame& f, int kind) {
  if (f.scaled || lpDTCon) {
    f.src = LensWork();
    if (f.scaled) f.c.DrawToWork(f.src, f.s);
    else f.c.DrawToWorkColoured(f.src, f.s);
    f.sx = f.sy = 0;
  } else {
    ChooseSource(f, true);
  }
  if (!f.src) return;
  auto apply = [&] {
    if (kind == 15) Mosaic(f);
    else Blur(f);
  };
  if (!ThroughTintWork(f.s)) {
    apply();
    return;
  }
  DDSURFACEDATA* out = &Off_Sys[kTintWork];
  DDSURFACEDATA* frame = f.target;
  const int left = f.left, top = f.top;
  DDFillRectTransparent(out, 0, 0, 2 * f.w, 2 * f.h);
  f.target = out;
  f.left = f.top = 0;
  apply();
  f.target = frame;
  f.left = left;
  f.top = top;
  const DDBLTEXINFO tint{f.s.dwDiffuse, f.s.dwColorOp};
  DDBltFastEx(f.target, f.left, f.top, f.w, f.h, out, 0, 0, 1, f.s.bColor ? &tint : nullptr);
}

// Kinds 6 and 14 turn every P1 frames; the turn comes before drawing so that
// kind 6 starts hidden for P1 frames.
void Turn(cEffectFrame& f) {
  if (f.held) return;
  if (f.e.nWorkA >= f.P(1)) {
    f.e.nWorkA = 0;
    f.e.nWorkB ^= 1;
  }
}

}  // namespace

void cChara::StartCharaEffect(int number, int playMode, int repeat) {
  m_CharaEffect.Start(number, playMode, repeat);
  m_nCharaEffect = m_CharaEffect.nNo;
}

int cChara::DrawCharaEffect(DDSURFACEDATA* target, GRAPHICSOURCE& source, int held, int draw) {
  cCharaEffectAnime& e = m_CharaEffect;
  if (m_nCharaEffect == 0 || !e.pDef) return DrawCharaNormal(*this, target, source, held, draw);
  const int kind = e.pDef->nKind;
  if (kind == 0) return DrawCharaNormal(*this, target, source, held, draw);
  if (kind < 0 || kind >= kCharaEffectKinds) {
    // A damaged definition: the character is drawn plainly and the effect ends.
    ReportLog("character effect %d: kind %d has no drawer", m_nCharaEffect, kind);
    DrawCharaNormal(*this, target, source, held, draw);
    return 1;
  }
  const bool scaled = DrawsScaled(source);
  cEffectFrame f{*this, target, source, e, held, draw, scaled, static_cast<double>(std::max<int>(m_Def.nGiant, 1)),
           m_nScreenLeft, m_nScreenTop, m_nDrawWidth, m_nDrawHeight};
  if (draw == 1 && source.bDrawn && f.w > 0 && f.h > 0) {
    const bool copy = kind == 7 || kind == 8;
    if (kind == 6 || kind == 14) Turn(f);
    if (kind == 6) {
      if (e.nWorkB == 1) DrawCharaNormal(*this, target, source, held, draw);
    } else if (kind == 9) {
      Tinted(f, [&] { RotateDepth(f); });
    } else if (kind == 7 && scaled && !lpDTCon) {
      RotateThenStretch(f);
    } else if (kind == 15 || kind == 16) {
      MosaicOrBlur(f, kind);
    } else {
      ChooseSource(f, copy, kind == 13 || kind == 14);
      if (f.src) Tinted(f, [&] {
          switch (kind) {
            case 1: Burst(f); break;
            case 2: Split(f, 0); break;
            case 3: Split(f, 1); break;
            case 4: Wave(f, 0); break;
            case 5: Wave(f, 1); break;
            case 7: case 8: Rotate(f); break;
            case 10: Circle(f); break;
            case 11: Grow(f); break;
            case 12: Lens(f); break;
            case 13: ColourBlend(f, f.P(3), f.V()); break;
            case 14:
              if (e.nWorkB == 0)
                DDBltHalf(target, f.left, f.top, f.w, f.h, f.src, f.sx, f.sy, 1, BlendTable);
              break;
            default: break;
          }
        });
    }
  } else if (kind == 6 || kind == 14) {
    Turn(f);
  }
  if (held) return 0;
  if (kind == 4 || kind == 5) {
    if (++e.nWorkA >= 360) e.nWorkA = 0;
  }
  if (kind == 6 || kind == 14) ++e.nWorkA;
  return e.Step();
}

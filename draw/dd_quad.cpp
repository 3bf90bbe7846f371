/*
 * Builds and draws the four-vertex quads of the Direct3D path and decides when a blit's
 * destination must be cleared first. The quad writers fill pretransformed vertices in strip order.
 * DDBltKeyClearColor and DDClearBltRect clear a rectangle to the transparent colour, while
 * DDBltCoversRect and DDBltSourceOpaque tell when that clear changes nothing. DDSetBltStage and
 * DDDrawEffectQuad set texture stage 0; the latter also copies the vertices into a surface's
 * vertex buffer and draws them with the target made the render target, restoring the default one
 * afterwards.
 */
#include "draw/dd_quad.h"

#include <algorithm>

#include "app/base/int_range.h"
#include "draw/dd_device_state.h"
#include "draw/dd_globals.h"

void DDWriteBltQuad(plat::Vertex* v, int x, int y, int nWidth, int nHeight, const DDSURFACEDATA* lpSrcSD, int sx,
                    int sy, int nSrcWidth, int nSrcHeight, uint32_t dwDiffuse) {
  const float tw = static_cast<float>(lpSrcSD->nTexWidth), th = static_cast<float>(lpSrcSD->nTexHeight);
  // Example: x = 10, nWidth = 4 gives l = 9.5 and r = 13.5, so the quad spans exactly pixels 10 to
  // 13.
  const float l = static_cast<float>(x) - 0.5f, t = static_cast<float>(y) - 0.5f;
  // The sums are widened to 64 bits so that x + nWidth cannot overflow int before conversion.
  const float r = static_cast<float>(int64_t(x) + nWidth) - 0.5f, b = static_cast<float>(int64_t(y) + nHeight) - 0.5f;
  // Example: sx = 32 on a 256-wide texture gives u0 = 0.125; a negative nSrcWidth makes u1 smaller
  // than u0, so the picture is read mirrored.
  const float u0 = static_cast<float>(sx) / tw, v0 = static_cast<float>(sy) / th;
  const float u1 = static_cast<float>(int64_t(sx) + nSrcWidth) / tw, v1 = static_cast<float>(int64_t(sy) + nSrcHeight) / th;
  v[0] = {l, t, 0.0f, 1.0f, dwDiffuse, u0, v0};
  v[1] = {l, b, 0.0f, 1.0f, dwDiffuse, u0, v1};
  v[2] = {r, t, 0.0f, 1.0f, dwDiffuse, u1, v0};
  v[3] = {r, b, 0.0f, 1.0f, dwDiffuse, u1, v1};
}

void DDWriteFillQuad(plat::Vertex* v, const plat::Rect& rect, uint32_t dwColor) {
  const float l = float(rect.left) - 0.5f, t = float(rect.top) - 0.5f;
  const float r = float(rect.right) - 0.5f, b = float(rect.bottom) - 0.5f;
  // These texture coordinates are pixel counts, not fractions: a 20 by 10 rectangle puts (20, 10)
  // at the bottom-right.
  const float w = float(rect.Width()), h = float(rect.Height());
  v[0] = {l, t, 0.0f, 1.0f, dwColor, 0.0f, 0.0f};
  v[1] = {l, b, 0.0f, 1.0f, dwColor, 0.0f, h};
  v[2] = {r, t, 0.0f, 1.0f, dwColor, w, 0.0f};
  v[3] = {r, b, 0.0f, 1.0f, dwColor, w, h};
}

uint32_t DDBltKeyClearColor(const DDSURFACEDATA* lpDstSD) {
  // The back buffer takes its own key colour; every other target takes wReserved at 16 bits and
  // dwKeyColor otherwise, both passed as they are.
  if (lpDstSD == &BackBuffer) {
    // At 16 bits the transparent colour is kept as a texture pixel; the clear takes
    // a device colour, so the pixel is widened to one (passed as it is, its bits
    // would read as a different, greenish colour).
    if (DDSettings.nBpp == 16) return plat::PixelToArgb(plat::PixelFormat::kA1R5G5B5, lpDTCon->wTransmit_16);
    return lpDTCon->dwOpaqueKey;
  }
  return DDSettings.nBpp == 16 ? lpDTCon->wReserved : lpDTCon->dwKeyColor;
}

void DDClearBltRect(const DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight) {
  // Transparent pixels of a keyed source would let the old picture through: the
  // rectangle is cleared to the transparent colour first.
  plat::Rect rect{x, y, ClampToInt(int64_t(x) + nWidth), ClampToInt(int64_t(y) + nHeight)};
  // The rectangle's right and bottom edges were clamped to int, so a rectangle reaching past the
  // int range is cut rather than wrapped.
  lpDevice->Clear(&rect, 1, DDBltKeyClearColor(lpDstSD));
}

bool DDBltCoversRect(uint32_t dwAlphaOp, uint32_t dwDiffuse) {
  // Example: dwDiffuse 0xFF808080 with texture alpha disabled covers, while 0x80FFFFFF does not.
  return dwAlphaOp == plat::kTopDisable && (dwDiffuse >> 24) == 0xFF;
}

bool DDBltSourceOpaque(const DDSURFACEDATA* lpSrcSD, int sx, int sy, int nWidth, int nHeight, int nSrcWidth,
                       int nSrcHeight, uint32_t dwAlphaOp, uint32_t dwDiffuse) {
  // Selecting texture alpha keeps it as it is; modulating keeps it only when the diffuse alpha is
  // 0xFF.
  const bool keepsAlpha = dwAlphaOp == plat::kTopSelectArg1 || (dwAlphaOp == plat::kTopModulate && (dwDiffuse >> 24) == 0xFF);
  if (!keepsAlpha || !lpSrcSD || !lpSrcSD->lpDT || !lpSrcSD->lpDT->lpTexture) return false;
  // Squares compare magnitudes, so a mirrored source of the same size passes while any scaling
  // fails.
  if (int64_t(nSrcWidth) * nSrcWidth != int64_t(nWidth) * nWidth || int64_t(nSrcHeight) * nSrcHeight != int64_t(nHeight) * nHeight)
    return false;
  const plat::cSurface* level = lpSrcSD->lpDT->lpTexture->Level0().get();
  const plat::cKeyRuns* runs = level ? level->KeyRuns() : nullptr;
  // Only an alpha run table can prove full coverage; an empty or inverted destination rectangle
  // gives false.
  if (!runs || runs->GetKind() != plat::cKeyRuns::Kind::kAlpha || nWidth <= 0 || nHeight <= 0) return false;
  // A negative extent starts the read at its far end: sx = 40 with nSrcWidth = -16 checks columns
  // 24 to 39.
  const int64_t x0 = nSrcWidth < 0 ? int64_t(sx) + nSrcWidth : sx, y0 = nSrcHeight < 0 ? int64_t(sy) + nSrcHeight : sy;
  // A source rectangle reaching outside level 0 gives false instead of asking the runs about
  // pixels it lacks.
  if (x0 < 0 || y0 < 0 || x0 + nWidth > level->Width() || y0 + nHeight > level->Height()) return false;
  for (int64_t y = y0; y < y0 + nHeight; ++y)
    if (!runs->Covers(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x0 + nWidth))) return false;
  return true;
}

void DDSetBltStage(uint32_t dwColorOp, uint32_t dwAlphaOp) {
  lpDevice->SetTextureStageState(0, plat::StageStateType::kColorOp, dwColorOp);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kColorArg1, plat::kArgTexture);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kColorArg2, plat::kArgDiffuse);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaOp, dwAlphaOp);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaArg1, plat::kArgTexture);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaArg2, plat::kArgDiffuse);
}

int DDDrawEffectQuad(DDSURFACEDATA* lpTargetSD, DDSURFACEDATA* lpVBOwnerSD, const plat::Vertex* v,
                     const DDQUADSTAGE& stage, const std::shared_ptr<plat::cTexture>& texture) {
  if (!lpDevice || !lpVBOwnerSD || !lpVBOwnerSD->lpDT) return DDQUAD_NO_BUFFER;
  const std::shared_ptr<plat::cVertexBuffer>& vb = lpVBOwnerSD->lpDT->lpVB;
  // The caller's vertices are copied in before the scene begins, so a later failure leaves the
  // buffer filled but nothing drawn.
  if (!vb || vb->Count() < 4) return DDQUAD_NO_BUFFER;
  std::copy_n(v, 4, vb->Data());
  if (!DDBeginScene() || !DDSetRenderTarget(lpTargetSD)) return DDQUAD_NO_TARGET;
  lpDevice->SetTextureStageState(0, plat::StageStateType::kColorOp, stage.dwColorOp);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kColorArg1, stage.dwColorArg1);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kColorArg2, stage.dwColorArg2);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaOp, stage.dwAlphaOp);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaArg1, stage.dwAlphaArg1);
  lpDevice->SetTextureStageState(0, plat::StageStateType::kAlphaArg2, stage.dwAlphaArg2);
  lpDevice->SetTexture(0, texture);
  lpDevice->SetStreamSource(vb, sizeof(plat::Vertex));
  // Two triangles from vertex 0 form the quad from the top-left, bottom-left, top-right,
  // bottom-right order.
  lpDevice->DrawTriangleStrip(0, 2);
  DDRestoreRenderTarget();
  // The device's draw result is not checked; DDQUAD_DRAWN only means every step was reached.
  return DDQUAD_DRAWN;
}

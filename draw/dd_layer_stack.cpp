#include "draw/dd_layer_stack.h"

#include <algorithm>
#include <vector>

#include "draw/dd_batch.h"
#include "draw/dd_device_state.h"
#include "draw/dd_globals.h"
#include "draw/dd_quad.h"
#include "platform/display/layer_stack.h"

namespace {

// The screen part the tiles cover: they are laid over 640 x 480 and cut to the target.
constexpr int kScreenWidth = 640, kScreenHeight = 480;

bool Tiles(const DDSURFACEDATA* picture, const DDLAYERTILES& l) {
  return picture->nWidth > 0 && picture->nHeight > 0 && l.sx0 >= 0 && l.sx0 < picture->nWidth && l.sy0 >= 0 &&
         l.sy0 < picture->nHeight;
}

// DirectDraw: keyed copies of surfaces of the target's format.
bool DrawDirectDraw(DDSURFACEDATA* target, const DDLAYERTILES* layers, int n) {
  if (!target->lpDDPart || !target->lpDDPart->lpSurface) return false;
  plat::cSurface& dst = *target->lpDDPart->lpSurface;
  if (dst.IsLost() || dst.IsLocked() || dst.IsPrimary()) return false;
  std::vector<plat::StackLayer> stack;
  for (int i = 0; i < n; ++i) {
    const DDLAYERTILES& l = layers[i];
    const DDSURFACEDATA* p = l.lpPicture;
    if (!p || !p->lpDDPart || !p->lpDDPart->lpSurface || !Tiles(p, l)) return false;
    const plat::cSurface& src = *p->lpDDPart->lpSurface;
    if (src.IsLost() || src.IsLocked() || src.Format() != dst.Format()) return false;
    // A surface without a colour key is copied whole by a keyed blit too.
    const bool keyed = l.nKey == 1 && src.HasColorKey();
    if (keyed && (!src.KeyRuns() || src.KeyRuns()->GetKind() != plat::cKeyRuns::Kind::kColorKey)) return false;
    stack.push_back({&src, p->nWidth, p->nHeight, l.sx0, l.sy0,
                     keyed ? plat::StackLayer::Draws::kRuns : plat::StackLayer::Draws::kAll, 0});
  }
  const int w = std::min(kScreenWidth, target->nWidth), h = std::min(kScreenHeight, target->nHeight);
  return w > 0 && h > 0 && plat::DrawLayerStack(dst, w, h, stack.data(), n);
}

// Direct3D: one quad per tile from render-target textures in the blit state
// that draws texels as they are (white vertices, the texture's colour and alpha).
bool DrawDirect3D(DDSURFACEDATA* target, const DDLAYERTILES* layers, int n) {
  if (lpDTCon->bCopying) return false;
  const uint32_t diffuse = lpDTCon->dwDiffuse, colorOp = lpDTCon->dwColorOp, alphaOp = lpDTCon->dwAlphaOp;
  auto texelOp = [](uint32_t op) { return op == plat::kTopModulate || op == plat::kTopSelectArg1; };
  if (diffuse != 0xFFFFFFFFu || !texelOp(colorOp) || !texelOp(alphaOp)) return false;
  DDResolveAlias(target);
  DDRedirectBackBuffer(target);
  if (!target->lpDT || !target->lpDT->bRenderTarget || !target->lpDT->lpSurface) return false;
  plat::cSurface& dst = *target->lpDT->lpSurface;
  if (!dst.IsRenderTarget() || dst.Pool() != plat::MemoryPool::kVideo) return false;
  const uint32_t clear = plat::ArgbToPixel(dst.Format(), DDBltKeyClearColor(target));
  std::vector<plat::StackLayer> stack;
  const std::shared_ptr<plat::cTexture>* lastTexture = nullptr;
  for (int i = 0; i < n; ++i) {
    const DDLAYERTILES& l = layers[i];
    DDSURFACEDATA* p = l.lpPicture;
    // Mirrored alias cells turn their source rectangles around: tiles of their own.
    if (!p || p->lpAliasSD) return false;
    DDRedirectBackBuffer(p);
    if (!p->lpDT || !p->lpDT->lpTexture || p->lpDT->nMemType == DTMEMORYTYPE_SYSTEM || !Tiles(p, l)) return false;
    const plat::cSurface* texture = p->lpDT->lpTexture->Level0().get();
    if (!texture || texture->Pool() == plat::MemoryPool::kSystem || p->nTexWidth != texture->Width() ||
        p->nTexHeight != texture->Height() || !texture->KeyRuns() ||
        texture->KeyRuns()->GetKind() != plat::cKeyRuns::Kind::kAlpha)
      return false;
    // An unkeyed blit of a keyed texture clears its rectangle first.
    const bool cleared = l.nKey == 0 && p->lpDT->bColorKey && !DDBltCoversRect(alphaOp, diffuse);
    stack.push_back({texture, p->nWidth, p->nHeight, l.sx0, l.sy0,
                     cleared ? plat::StackLayer::Draws::kRunsOverClear : plat::StackLayer::Draws::kRuns, clear});
    lastTexture = &p->lpDT->lpTexture;
  }
  const int w = std::min(kScreenWidth, target->nWidth), h = std::min(kScreenHeight, target->nHeight);
  if (w <= 0 || h <= 0 || !lastTexture) return false;
  // What DrawLayerTiles would do first: a batch left open is drawn.
  if (BltBatch.m_bActive) DDEndBltBatch();
  if (!DDBeginScene() || !DDSetRenderTarget(target)) return false;
  const bool drawn = plat::DrawLayerStack(dst, w, h, stack.data(), n);
  if (drawn) {
    // The device left as the last layer's quads leave it.
    DDSetBltStage(colorOp, alphaOp);
    lpDevice->SetTexture(0, *lastTexture);
  }
  DDRestoreRenderTarget();
  return drawn;
}

}  // namespace

bool DDDrawLayerStack(DDSURFACEDATA* lpTarget, const DDLAYERTILES* lpLayers, int n) {
  if (!lpTarget || !lpLayers || n <= 0) return false;
  // An injected failure must meet the calls the tiles make.
  if (plat::DisplayControl().AnyFailureArmed()) return false;
  if (lpDTCon) return lpDevice && DrawDirect3D(lpTarget, lpLayers, n);
  return DrawDirectDraw(lpTarget, lpLayers, n);
}

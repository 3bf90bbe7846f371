/*
 * Creates, sizes and releases drawing surfaces for two back ends. When a Direct3D context exists,
 * a surface is a texture with a four-vertex buffer, plus a system-memory copy surface for render
 * targets. Otherwise it is a DirectDraw surface. DDCreateSurface and DDCreateSurfaceFromFile first
 * give the record its part, then choose the path by lpDTCon and clear bLost on success. Textured
 * Direct3D records join SurfaceList on first creation, and release removes them together with any
 * listed record sharing their texture number. With bRecreate set, names, memory type, texture
 * number and vertex buffer are kept, and only the device objects are made again.
 */
#include "draw/dd_surface.h"

#include <algorithm>
#include <cstring>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "app/base/shell_globals.h"
#include "draw/dd_bitmap_copy.h"
#include "draw/dd_blit.h"
#include "draw/dd_device_state.h"
#include "draw/dd_globals.h"
#include "draw/dd_palette.h"
#include "platform/display/bmp_decoder.h"
#include "platform/sjis.h"

namespace {

// The COM-like fields of a Direct3D part, cleared before a fresh creation.
void ClearDeviceObjects(DTSURFACEDATA* dt) {
  dt->lpTexture.reset();
  dt->lpSurface.reset();
  dt->lpSystemSurface.reset();
  dt->lpVB.reset();
  dt->Desc = plat::SurfaceDesc{};
}

// A 4-vertex buffer for a surface's own quad.
plat::HResult MakeVertexBuffer(DTSURFACEDATA* dt) {
  // The buffer is sized for exactly four vertices, one quad per surface.
  return lpDevice->CreateVertexBuffer(4 * sizeof(plat::Vertex), &dt->lpVB);
}

void AddToSurfaceList(DDSURFACEDATA* sd) {
  // Checks for the record first, so a record created more than once is listed only once.
  if (std::find(SurfaceList.begin(), SurfaceList.end(), sd) == SurfaceList.end()) SurfaceList.push_back(sd);
}

// Shown when no texture can be made at all; the game is then closed.
void TextureFailureEnd() {
  // The message box appears only when the context holds text, but the close is requested either
  // way.
  if (lpDTCon && !lpDTCon->strMessage.empty()) ErrorBox(lpDTCon->strMessage.c_str());
  RequestClose();
}

bool CreateSurfaceDD(DDSURFACEDATA* sd, int w, int h, int colorKey, int memKind) {
  std::shared_ptr<plat::cSurface> surface;
  if (!lpDD) return false;
  plat::MemoryPool pool = memKind == DDMEMKIND_SYSTEM ? plat::MemoryPool::kSystem : plat::MemoryPool::kVideo;
  // A failure in the system pool ends creation. A failure in video memory is retried once in
  // system memory.
  if (plat::Failed(lpDD->CreateSurface(w, h, pool, &surface))) {
    if (pool == plat::MemoryPool::kSystem) {
      ReportLogEC("CreateSurface System Err");
      return false;
    }
    // Video memory full: system memory once.
    pool = plat::MemoryPool::kSystem;
    if (plat::Failed(lpDD->CreateSurface(w, h, pool, &surface))) {
      ReportLogEC("CreateSurface Video -> System Err");
      return false;
    }
  }
  sd->lpDDPart->lpSurface = surface;
  // The colour key is set only when colorKey is exactly 1. If setting it fails, this is logged and
  // the surface is kept.
  if (colorKey == 1 && plat::Failed(surface->SetColorKey(dwColorKey))) ReportLogEC("SetColorKey Err");
  sd->nWidth = sd->nTexWidth = w;
  sd->nHeight = sd->nTexHeight = h;
  // Records the pool actually used, so a video request that fell back to system memory reads as
  // DDMEMKIND_SYSTEM.
  sd->nMemKind = pool == plat::MemoryPool::kSystem ? DDMEMKIND_SYSTEM : DDMEMKIND_VIDEO;
  // An empty surface starts in the transparent colour.
  DDFillSurfaceTransparent(sd);
  return true;
}

bool CreateSurfaceD3D(DDSURFACEDATA* sd, int w, int h, int colorKey, int memKind, int memType, int noTexture,
                      int recreate) {
  DTSURFACEDATA* dt = sd->lpDT.get();
  if (!lpDevice || !lpDTCon) return false;
  // On recreate, the names, memory type, texture number and vertex buffer from the first creation
  // stay as they are.
  if (!recreate) {
    DDSetRecordText(sd->szSurfaceType, "OffScreen");
    DDSetRecordText(sd->szFileName, "E");
    dt->nMemType = memType;
    dt->bColorKey = colorKey == 1;
    ClearDeviceObjects(dt);
    if (!noTexture) {
      // Each textured record takes the next counter value. Release uses it to find records that
      // share the texture.
      dt->nTexNo = lpDTCon->nTexCounter++;
      if (plat::Failed(MakeVertexBuffer(dt))) {
        ReportLogEC("CreateVertexBuffer Err");
        return false;
      }
    }
  }
  // Without a texture only the sizes are recorded: no device objects are made and the record is
  // not listed.
  if (noTexture) {
    sd->nWidth = sd->nTexWidth = w;
    sd->nHeight = sd->nTexHeight = h;
    sd->nMemKind = memKind;
    return true;
  }
  int tw = w, th = h;
  // For example, 300x200 becomes 512x256 when powers of two are required, and 512x512 when only
  // square textures are allowed.
  DDAdjustTextureSize(tw, th);
  // An oversized texture is only logged, and creation still goes ahead.
  if (!DDCheckTextureSize(tw, th)) ReportLogEC("%s", SJ("上記の理由でテクスチャの描画が失敗する可能性があります。(空)"));
  if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
  bool switched = false;
  if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
    dt->bRenderTarget = 1;
    plat::HResult hr = lpDevice->CreateTexture(tw, th, 1, plat::cSurface::kUsageRenderTarget, lpDTCon->fmtTexture,
                                               plat::MemoryPool::kVideo, &dt->lpTexture);
    // Only an out-of-video-memory result falls back to system memory. Any other failure returns
    // false without a log line.
    if (hr == plat::kErrOutOfVideoMemory) {
      ReportLogEC("%s", SJ("VRAM不足のためシステムメモリにテクスチャを作成します。(空)"));
      dt->nMemType = DTMEMORYTYPE_SYSTEM;
      switched = true;
    } else if (plat::Failed(hr)) {
      return false;
    }
  }
  // On recreate, a system-memory texture is made again only if this call has just switched to
  // system memory. Otherwise the texture kept from before is reused.
  if (dt->nMemType == DTMEMORYTYPE_SYSTEM && (!recreate || switched)) {
    dt->bRenderTarget = 0;
    plat::HResult hr = lpDevice->CreateTexture(tw, th, 1, plat::cSurface::kUsageDynamic, lpDTCon->fmtTexture,
                                               plat::MemoryPool::kSystem, &dt->lpTexture);
    if (plat::Failed(hr)) {
      ReportLogEC("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
      TextureFailureEnd();
      return false;
    }
  }
  // False when no branch made or kept a texture, for example with a memory type that is neither
  // render target nor system.
  if (!dt->lpTexture) return false;
  plat::HResult hr = dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
  if (plat::Failed(hr)) {
    ReportLogEC("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
    return false;
  }
  // Desc holds the real texture size, which after adjustment can be larger than w and h.
  dt->Desc = dt->lpTexture->GetLevelDesc();
  // The system-memory copy surface is made only on first creation; a recreate keeps the earlier
  // one.
  if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT && !recreate) {
    hr = lpDevice->CreateOffscreenPlainSurface(tw, th, lpDTCon->fmtTexture, plat::MemoryPool::kSystem,
                                               &dt->lpSystemSurface);
    if (plat::Failed(hr)) {
      ReportLogEC("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
      TextureFailureEnd();
      return false;
    }
  }
  sd->nWidth = w;
  sd->nHeight = h;
  // nWidth stays at the requested size while nTexWidth holds the texture's size, for example 300
  // and 512.
  sd->nTexWidth = dt->Desc.width;
  sd->nTexHeight = dt->Desc.height;
  // A render target starts cleared to the opaque key. If it cannot be set as the target, it is
  // left as created.
  if (dt->bRenderTarget && DDSetRenderTarget(sd)) {
    lpDevice->Clear(nullptr, 0, lpDTCon->dwOpaqueKey);
    DDRestoreRenderTarget();
  }
  if (!recreate) AddToSurfaceList(sd);
  return true;
}

int CreateSurfaceFromFileDD(DDSURFACEDATA* sd, const char* name, int colorKey, int bpp, int memKind, int palMap,
                            int mcw, int mch) {
  plat::cBmpImage image;
  if (!plat::LoadBmpFile(name, image)) {
    ECLog(name);
    return DDERRCODE_LOADIMAGE;
  }
  // Creates the surface at the bitmap's size, then copies the pixels into it.
  if (!DDCreateSurface(sd, image.width, image.height, colorKey, memKind, 0, 0, 0)) return DDERRCODE_CREATESURFACE;
  if (!CopyBitmapImage(sd, image, name, bpp, palMap, mcw, mch)) return DDERRCODE_LOADIMAGE;
  sd->nMirrorCellWidth = mcw;
  sd->nMirrorCellHeight = mch;
  sd->nWidth = sd->nTexWidth = image.width;
  sd->nHeight = sd->nTexHeight = image.height;
  DDSetRecordText(sd->szFileName, name);
  return DDERRCODE_OK;
}

int CreateSurfaceFromFileD3D(DDSURFACEDATA* sd, const char* name, int colorKey, int bpp, int memKind, int memType,
                             int noTexture, int palMap, int mcw, int mch, int recreate) {
  DTSURFACEDATA* dt = sd->lpDT.get();
  if (!lpDevice || !lpDTCon) return DDERRCODE_CREATESURFACE;
  if (!recreate) {
    DDSetRecordText(sd->szSurfaceType, "OffScreenFromFile");
    DDSetRecordText(sd->szFileName, name);
    dt->nMemType = memType;
    dt->bColorKey = colorKey == 1;
    ClearDeviceObjects(dt);
    if (!noTexture) {
      dt->nTexNo = lpDTCon->nTexCounter++;
      plat::HResult hr = MakeVertexBuffer(dt);
      if (plat::Failed(hr)) {
        ReportLogEC("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        // The Direct3D result itself becomes the returned code.
        return hr;
      }
    }
  }
  plat::cBmpImage image;
  if (!plat::LoadBmpFile(name, image)) {
    // A failed load is logged only when the file name is not empty.
    if (name[0]) ReportLogEC("LoadImage Err %s", name);
    return DDERRCODE_LOADIMAGE;
  }
  if (noTexture) {
    sd->nWidth = sd->nTexWidth = image.width;
    sd->nHeight = sd->nTexHeight = image.height;
  } else {
    int tw = image.width, th = image.height;
    DDAdjustTextureSize(tw, th);
    if (!DDCheckTextureSize(tw, th))
      ReportLogEC(SJ("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)"), name);
    // Pixels of the key colour always load as transparent black; the colour-key
    // flag only decides how unkeyed blits treat the surface.
    const RGBTRIPLE& k = bpp == 16 ? lpDTCon->rgbFileKey : lpDTCon->rgbTransmit;
    // Alpha is forced to opaque, so for example red 255, green 0, blue 255 gives 0xFFFF00FF.
    const uint32_t key = 0xFF000000u | uint32_t(k.rgbtRed) << 16 | uint32_t(k.rgbtGreen) << 8 | k.rgbtBlue;
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) {
      ECLog(SJ("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。"));
      dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
    }
    bool switched = false;
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
      // Textures loaded from a file go into the managed pool and are not marked as render targets,
      // even on this path.
      dt->bRenderTarget = 0;
      plat::HResult hr = plat::CreateTextureFromBmpFile(lpDevice.get(), name, tw, th, 0, lpDTCon->fmtTexture,
                                                        plat::MemoryPool::kManaged, key, nullptr, &dt->lpTexture);
      if (hr == plat::kErrOutOfVideoMemory) {
        ReportLogEC(SJ("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)"), name);
        dt->nMemType = DTMEMORYTYPE_SYSTEM;
        switched = true;
      } else if (plat::Failed(hr)) {
        ReportLogEC(SJ("テクスチャの作成に失敗。(%s)"), name);
        return hr;
      }
    }
    if (dt->nMemType == DTMEMORYTYPE_SYSTEM && (!recreate || switched)) {
      plat::HResult hr =
          plat::CreateTextureFromBmpFile(lpDevice.get(), name, tw, th, plat::cSurface::kUsageDynamic,
                                         lpDTCon->fmtTexture, plat::MemoryPool::kSystem, key, nullptr, &dt->lpTexture);
      if (plat::Failed(hr)) {
        ReportLogEC("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), name);
        TextureFailureEnd();
        return hr;
      }
    }
    if (!dt->lpTexture) return DDERRCODE_CREATESURFACE;
    // The result is not checked here; the null test before MakeKeyRuns covers a missing surface
    // level.
    dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
    dt->Desc = dt->lpTexture->GetLevelDesc();
    sd->nWidth = image.width;
    sd->nHeight = image.height;
    sd->nTexWidth = dt->Desc.width;
    sd->nTexHeight = dt->Desc.height;
    // With mirror cells, a plain copy of the same file is loaded without mirror cells to serve as
    // the source. It is then released, whether or not the load succeeded.
    if (mcw || mch) {
      DDSURFACEDATA plain;
      if (DDCreateSurfaceFromFile(&plain, name, colorKey, bpp, memKind, memType, 0, 0, 0, 0, 0) == DDERRCODE_OK)
        CreateMirror(sd, &plain, mcw, mch);
      DDReleaseSurface(&plain);
    }

    // Only textured records join the list, and only on first creation.
    if (!recreate) AddToSurfaceList(sd);
  }
  sd->nMirrorCellWidth = mcw;
  sd->nMirrorCellHeight = mch;
  sd->nMemKind = memKind;
  // Without an index map, any earlier map is cleared, so a recreate without one drops the old map.
  if (palMap && bpp != 8) {
    DDCreatePalIndexMap(sd);
  } else {
    dt->PalIndexMap.clear();
    dt->nPalIndexPitch = 0;
  }
  // The texture holds its picture now (the index map has read it under a
  // lock): quads may skip its transparent runs.
  if (!noTexture && dt->lpSurface) dt->lpSurface->MakeKeyRuns();
  return DDERRCODE_OK;
}

}  // namespace

void DDSetRecordText(char (&dst)[260], const char* text) {
  // The buffer is zeroed and at most 259 bytes are copied, so the text always ends inside it.
  std::memset(dst, 0, sizeof dst);
  if (text) std::strncpy(dst, text, sizeof dst - 1);
}

void DDAllocSurfaceParts(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  // A non-zero back end selects the Direct3D part. Creation later chooses by lpDTCon, so if the
  // two disagree it finds no part and fails.
  if (DDSettings.nBackEnd != 0) {
    if (!lpSD->lpDT) lpSD->lpDT = std::make_unique<DTSURFACEDATA>();
  } else {
    if (!lpSD->lpDDPart) lpSD->lpDDPart = std::make_unique<DDSURFACEPART>();
  }
}

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nDDMemKind, int nDTMemType,
                     int bNoTexture, int bRecreate) {
  // Non-positive sizes are rejected before any part is allocated.
  if (!lpSD || nWidth <= 0 || nHeight <= 0) return false;
  DDAllocSurfaceParts(lpSD);
  bool made = false;
  if (lpDTCon) {
    if (!lpSD->lpDT) return false;
    made = CreateSurfaceD3D(lpSD, nWidth, nHeight, bColorKey, nDDMemKind, nDTMemType, bNoTexture, bRecreate);
  } else {
    if (!lpSD->lpDDPart) return false;
    made = CreateSurfaceDD(lpSD, nWidth, nHeight, bColorKey, nDDMemKind);
  }
  // A surface made again has its fresh contents: a loss of the one before is over
  // (the restore marks what it makes empty itself).
  if (made) lpSD->bLost = 0;
  return made;
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFileName, int bColorKey, int nBpp, int nDDMemKind,
                            int nDTMemType, int bNoTexture, int bPalIndexMap, int nMirrorCellWidth,
                            int nMirrorCellHeight, int bRecreate) {
  if (!lpSD) return DDERRCODE_CREATESURFACE;
  // A null file name becomes an empty string, so the loaders always receive a valid pointer.
  const char* name = szFileName ? szFileName : "";
  DDAllocSurfaceParts(lpSD);
  int code = DDERRCODE_CREATESURFACE;
  if (lpDTCon) {
    if (!lpSD->lpDT) return DDERRCODE_CREATESURFACE;
    code = CreateSurfaceFromFileD3D(lpSD, name, bColorKey, nBpp, nDDMemKind, nDTMemType, bNoTexture, bPalIndexMap,
                                    nMirrorCellWidth, nMirrorCellHeight, bRecreate);
  } else {
    if (!lpSD->lpDDPart) return DDERRCODE_CREATESURFACE;
    code = CreateSurfaceFromFileDD(lpSD, name, bColorKey, nBpp, nDDMemKind, bPalIndexMap, nMirrorCellWidth,
                                   nMirrorCellHeight);
  }
  // Loaded from its file: nothing for the owner to redraw.
  if (code == DDERRCODE_OK) lpSD->bLost = 0;
  return code;
}

bool DDSurfaceErrorCheck(int nCode) {
  // Every other code, DDERRCODE_OK and negative Direct3D results included, gives true.
  switch (nCode) {
    case DDERRCODE_CREATESURFACE: ECLog("CREATESURFACE_ERR"); return false;
    case DDERRCODE_LOADIMAGE: ECLog("LOADIMAGE_ERR"); return false;
    case DDERRCODE_SETCOLORKEY: ECLog("SETCOLORKEY_ERR"); return false;
    default: return true;
  }
}

void DDAdjustTextureSize(int& nWidth, int& nHeight) {
  if (!lpDTCon) return;
  auto pow2 = [](int v) {
    // Zero, negative values and powers of two are returned unchanged. For other values the highest
    // power not above v is doubled: 300 gives 256, then 512.
    if (v <= 0 || (v & (v - 1)) == 0) return v;
    int high = 1;
    while (high <= v / 2) high <<= 1;
    return high * 2;
  };
  if (lpDTCon->bPow2) {
    nWidth = pow2(nWidth);
    nHeight = pow2(nHeight);
  }
  // Squaring happens after the rounding, so 512x256 becomes 512x512.
  if (lpDTCon->bSquareOnly) nWidth = nHeight = std::max(nWidth, nHeight);
}

bool DDCheckTextureSize(int nWidth, int nHeight) {
  // Without Direct3D there is no limit to check.
  if (!lpDTCon) return true;
  bool ok = true;
  // Both limits are checked, so both messages can be logged for one texture.
  if (nWidth > lpDTCon->Caps.maxTextureWidth) {
    ReportLogEC(SJ("このビデオカードでは横幅%dを超える画像はサポートされていません！"), lpDTCon->Caps.maxTextureWidth);
    ok = false;
  }
  if (nHeight > lpDTCon->Caps.maxTextureHeight) {
    ReportLogEC(SJ("このビデオカードでは縦幅%dを超える画像はサポートされていません！"), lpDTCon->Caps.maxTextureHeight);
    ok = false;
  }
  return ok;
}

void DDReleaseSurfaceData(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  if (lpSD->lpDT) {
    // An alias owns nothing of the record it stands for.
    const int texNo = lpSD->lpAliasSD ? 0 : lpSD->lpDT->nTexNo;
    // Removes the record and every listed record with the same non-zero texture number.
    SurfaceList.remove_if([&](DDSURFACEDATA* e) {
      return e == lpSD || (texNo != 0 && e->lpDT && e->lpDT->nTexNo == texNo);
    });
    lpSD->lpDT.reset();
  }
  // The DirectDraw part is dropped whichever back end is in use.
  lpSD->lpDDPart.reset();
  // The record holds no contents any more, so none are lost: a record made again
  // from it must not be taken for a lost one.
  lpSD->bLost = 0;
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) { DDReleaseSurfaceData(lpSD); }

void DDEmptySurface(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  DDReleaseSurfaceData(lpSD);
  // Zeroing the sizes after the release is what separates an emptied record from a merely released
  // one.
  lpSD->nWidth = lpSD->nHeight = 0;
  lpSD->nTexWidth = lpSD->nTexHeight = 0;
}

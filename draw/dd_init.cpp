/*
 * Sets up and tears down the drawing layer on one of two back ends: DirectDraw when nBackEnd is 0,
 * in full-screen or windowed mode, and Direct3D for any other value. DDInit stores its arguments
 * in DDSettings, releases any earlier set-up and then runs DDInitD3D, DDInitFullScreen or
 * DDInitWindow. The DirectDraw routines return 0 or an error code that DDInitErrorCheck logs and
 * turns into a bool. All routines share global state: the interface pointers, the device records
 * lpDDCon and lpDTCon, and the surface records such as BackBuffer and PrimarySD. DDRelease frees
 * whichever back end's objects exist and resets the flags, palettes and colour key, and a static
 * object frees any device record still left at program exit.
 */
#include "draw/dd_init.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "draw/dd_device_state.h"
#include "draw/dd_globals.h"
#include "draw/dd_palette.h"
#include "draw/dd_surface.h"
#include "draw/dd_vir_back.h"
#include "platform/display/display_window.h"
#include "platform/sjis.h"

namespace {

// OR'ed with MB_OK into the style of the message box DDRelease shows when objects are still alive.
constexpr unsigned kIconError = 0x10;

// Error codes of the DirectDraw set-up.
constexpr int kErrCreateEx = 1, kErrCoopLevel = 2, kErrDisplayMode = 3, kErrCreateSurface = 4,
              kErrAttachedSurface = 5, kErrCreatePalette = 6, kErrSetPalette = 7, kErrClipper = 10,
              kErrClipperWindow = 11, kErrSetClipper = 12;

// Releases the caller's surface array handed to DDInit. It does nothing when no array was given,
// and it relies on nCount matching that array's length.
void ReleaseSystemSurfaces() {
  if (!DDSettings.lpSurfaces) return;
  for (int i = 0; i < DDSettings.nCount; ++i) DDReleaseSurface(&DDSettings.lpSurfaces[i]);
}

// A device record still allocated at exit is freed.
struct cDeviceRecordsAtExit {
  // Runs at static destruction. Deleting null is a no-op, so after a DDRelease this does nothing.
  ~cDeviceRecordsAtExit() {
    delete lpDTCon;
    lpDTCon = nullptr;
    delete lpDDCon;
    lpDDCon = nullptr;
  }
} gDeviceRecordsAtExit;

}  // namespace

bool DDInit(int nBackEnd, plat::HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int bWindowed,
            int nBackBufferFlag, int nRefreshRate, int bRefreshAtModeSet, DDSURFACEDATA* lpSurfaces,
            DDSURFACEINFO* lpInfo, int nCount) {
  // A windowed DirectDraw start gives the desktop its own mode back first.
  if (nBackEnd == 0 && bWindowed && lpDD) lpDD->RestoreDisplayMode();
  // Whatever an earlier set-up made is released before anything new is made, for
  // either back end (a new device record must not be freed by that release).
  if (bDDCreated) DDRelease();

  // The settings are stored before the back-end routine runs, because DDInitD3D reads bWindowed,
  // bVSync and nBpp from DDSettings. nBytesPerPixel is integer division: 16 gives 2 and 32 gives
  // 4.
  DDSettings.nBackEnd = nBackEnd;
  DDSettings.hWnd = hWnd;
  DDSettings.nWidth = nWidth;
  DDSettings.nHeight = nHeight;
  DDSettings.nBpp = nBpp;
  DDSettings.nBytesPerPixel = nBpp / 8;
  DDSettings.bVSync = bVSync;
  DDSettings.bWindowed = bWindowed;
  DDSettings.nBackBufferFlag = nBackBufferFlag;
  DDSettings.nRefreshRate = nRefreshRate;
  DDSettings.bRefreshAtModeSet = bRefreshAtModeSet;
  DDSettings.lpSurfaces = lpSurfaces;
  DDSettings.lpInfo = lpInfo;
  DDSettings.nCount = nCount;
  ReportLog("VSync : %d", bVSync);

  // Direct3D is chosen for every nonzero nBackEnd. Its routine returns 1 or 0 rather than an error
  // code.
  if (nBackEnd != 0) {
    if (!DDInitD3D(hWnd, nWidth, nHeight)) return false;
  } else {
    // Any earlier record is freed before a fresh one replaces it. This matters because DDRelease
    // runs only when bDDCreated was set.
    delete lpDDCon;
    lpDDCon = new DDCONDATA;
    int code;
    if (!bWindowed) {
      // The window is switched to full screen before the exclusive DirectDraw mode is taken.
      plat::SetWindowFullScreen(hWnd, true);
      code = DDInitFullScreen(hWnd, nWidth, nHeight, nBpp, nBackBufferFlag);
    } else {
      code = DDInitWindow(hWnd);
    }
    // On failure both flags stay unset. The objects made so far stay in the globals until
    // DDRelease.
    if (!DDInitErrorCheck(code)) return false;
  }
  bDDReady = 1;
  bDDCreated = 1;
  return true;
}

// Returns 1 on success and 0 on failure. The checks run in this order: driver level below 9,
// creation of the Direct3D object, then device creation.
int DDInitD3D(plat::HWND hWnd, int nWidth, int nHeight) {
  int level = plat::DisplayDriverLevel();
  if (level < 9) {
    ReportLogEC(SJ("ビデオカードのドライバがDirectX9をサポートしていません！ %d"), level);
    return 0;
  }
  lpD3D = plat::cD3D::Create();
  if (!lpD3D) {
    ReportLogEC("%s", SJ("ビデオカードがDirectX9をサポートしていません！"));
    return 0;
  }
  delete lpDTCon;
  lpDTCon = new DTCONDATA;
  lpDTCon->dwDiffuse = 0xFFFFFFFF;
  lpDTCon->dwColorOp = 4;
  lpDTCon->dwAlphaOp = 4;

  plat::PresentParams pp;
  // In windowed mode the size and refresh are left at 0. With VSync, the desktop refresh is asked
  // to change to 60. If the adapter then reports any other rate, VSync is switched off, and at the
  // present-interval line this picks the immediate interval.
  if (DDSettings.bWindowed) {
    pp.width = 0;
    pp.height = 0;
    pp.refreshRate = 0;
    if (DDSettings.bVSync) {
      if (!plat::ChangeDesktopRefresh(60, true)) {
        ReportLogEC("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
      } else if (!plat::ChangeDesktopRefresh(60, false)) {
        ReportLogEC("ChangeDisplaySettings Err = %x", 1u);
      }
      plat::DisplayMode mode;
      lpD3D->GetAdapterDisplayMode(&mode);
      ReportLogEC("RefreshRate : %d", mode.refreshRate);
      if (mode.refreshRate != 60) {
        DDSettings.bVSync = 0;
        ReportLogEC("%s", SJ("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"));
      }
    }
  } else {
    pp.width = nWidth;
    pp.height = nHeight;
    pp.refreshRate = 60;
  }
  pp.presentInterval = DDSettings.bVSync ? plat::kIntervalDefault : plat::kIntervalImmediate;

  lpDTCon->nAdapter = 0;
  lpDTCon->nDeviceType = 1;
  // A failed caps query is only logged; the Caps fields are read afterwards as they stand.
  if (plat::Failed(lpD3D->GetDeviceCaps(&lpDTCon->Caps))) ECLog("GetDeviceCaps Err");
  const int swapEffect = lpDTCon->Caps.alphaFlipOrDiscard ? plat::kSwapDiscard : plat::kSwapCopy;
  lpDTCon->bPow2 = lpDTCon->Caps.pow2Textures;
  lpDTCon->bSquareOnly = lpDTCon->Caps.squareTextures;
  lpDTCon->bDynamicTextures = lpDTCon->Caps.dynamicTextures;

  // Textures are A8R8G8B8 at 32 bpp and A1R5G5B5 at 16 bpp. A 16-bit back buffer is R5G6B5 in full
  // screen and A1R5G5B5 when windowed. Any other depth returns 0, with lpD3D and lpDTCon already
  // made.
  switch (DDSettings.nBpp) {
    case 32:
      lpDTCon->fmtBackBuffer = plat::PixelFormat::kX8R8G8B8;
      lpDTCon->fmtTexture = plat::PixelFormat::kA8R8G8B8;
      PixelColorMask = DDCOLORMASK{16, 8, 0, 24, 255, 255, 255, 255};
      break;
    case 16:
      if (!DDSettings.bWindowed) {
        lpDTCon->fmtBackBuffer = plat::PixelFormat::kR5G6B5;
        BackBufferColorMask = DDCOLORMASK{11, 5, 0, 16, 0x1F, 0x3F, 0x1F, 0};
      } else {
        lpDTCon->fmtBackBuffer = plat::PixelFormat::kA1R5G5B5;
        BackBufferColorMask = DDCOLORMASK{10, 5, 0, 15, 0x1F, 0x1F, 0x1F, 1};
      }
      lpDTCon->fmtTexture = plat::PixelFormat::kA1R5G5B5;
      PixelColorMask = DDCOLORMASK{10, 5, 0, 15, 0x1F, 0x1F, 0x1F, 1};
      break;
    default:
      return 0;
  }

  pp.backBufferFormat = lpDTCon->fmtBackBuffer;
  pp.backBufferCount = 1;
  pp.swapEffect = swapEffect;
  pp.window = 0;  // the focus window
  pp.windowed = DDSettings.bWindowed != 0;
  pp.lockableBackBuffer = true;

  // Hardware vertex processing is tried first and software vertex processing is the fallback. The
  // log records which one was used.
  plat::HResult hr = lpD3D->CreateDevice(hWnd, plat::kCreateHardwareVertexProcessing, &pp, &lpDevice);
  if (plat::Failed(hr)) {
    hr = lpD3D->CreateDevice(hWnd, plat::kCreateSoftwareVertexProcessing, &pp, &lpDevice);
    if (plat::Failed(hr)) {
      ECLog("CreateDevice Err");
      return 0;
    }
    ReportLogEC("Device HAL-SOFT");
  } else {
    ReportLogEC("Device HAL-HARD");
  }
  ReportLogEC("%s", plat::PixelFormatName(lpDTCon->fmtBackBuffer));
  // The parameters the device actually took are kept, not the requested pp.
  lpDTCon->PresentParams = lpDevice->Params();

  DDSetRenderStates();
  DDResetDiffuse();
  DDResetColorOp();
  DDResetAlphaOp();

  // The back buffer record is a render target whose texture size equals the screen size. Its
  // 4-vertex buffer holds the one quad that colour fills draw, and a fill skips any buffer with
  // fewer than 4 vertices.
  DDAllocSurfaceParts(&BackBuffer);
  BackBuffer.nWidth = BackBuffer.nTexWidth = nWidth;
  BackBuffer.nHeight = BackBuffer.nTexHeight = nHeight;
  BackBuffer.nMemKind = 0;
  DDSetRecordText(BackBuffer.szSurfaceType, "BackBuffer");
  DTSURFACEDATA* back = BackBuffer.lpDT.get();
  back->nMemType = DTMEMORYTYPE_VIDEO_RT;
  back->nTexNo = 0;
  back->bRenderTarget = 1;
  hr = lpDevice->CreateVertexBuffer(4 * sizeof(plat::Vertex), &back->lpVB);
  if (plat::Failed(hr)) {
    ReportLogEC("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
    return 0;
  }
  // The surface description is copied only when the device returned a back buffer surface.
  lpDevice->GetBackBuffer(&back->lpSurface);
  if (back->lpSurface) {
    back->Desc.format = back->lpSurface->Format();
    back->Desc.usage = back->lpSurface->Usage();
    back->Desc.pool = back->lpSurface->Pool();
    back->Desc.width = back->lpSurface->Width();
    back->Desc.height = back->lpSurface->Height();
  }
  // The back buffer holds texture number 0, so the counter starts at 1.
  lpDTCon->nTexCounter = 1;
  lpDTCon->nFontCounter = 0;

  DDAllocSurfaceParts(&VirBackBuffer);
  // bCopying is cleared before the screen-sized virtual back buffer and work surface are created.
  DDSetVirBackBuffer(0);
  lpDTCon->bCopying = 0;
  DDCreateSurface(&VirBackBuffer, nWidth, nHeight, 0, 0, 0, 0, 0);
  DDSetRecordText(VirBackBuffer.szSurfaceType, "VirBackBuffer");
  DDCreateSurface(&WorkSD, nWidth, nHeight, 0, 0, 0, 0, 0);
  DDSetRecordText(WorkSD.szSurfaceType, "WorkSD");

  if (!DDSettings.bWindowed) plat::HideCursorFully();
  return 1;
}

// Does nothing without a device. It turns depth off and blends by source alpha against one minus
// source alpha. Samplers 0 and 1 both wrap in U and V.
void DDSetRenderStates() {
  if (!lpDevice) return;
  lpDevice->SetRenderState(plat::RenderState::kCullMode, 1);
  lpDevice->SetRenderState(plat::RenderState::kZEnable, 0);
  lpDevice->SetRenderState(plat::RenderState::kAlphaBlendEnable, 1);
  lpDevice->SetRenderState(plat::RenderState::kSrcBlend, plat::kBlendSrcAlpha);
  lpDevice->SetRenderState(plat::RenderState::kDestBlend, plat::kBlendInvSrcAlpha);
  lpDevice->SetRenderState(plat::RenderState::kDiffuseMaterialSource, 1);
  lpDevice->SetRenderState(plat::RenderState::kColorVertex, 1);
  for (int sampler = 0; sampler < 2; ++sampler) {
    lpDevice->SetSamplerState(sampler, plat::SamplerStateType::kAddressU, plat::kAddressWrap);
    lpDevice->SetSamplerState(sampler, plat::SamplerStateType::kAddressV, plat::kAddressWrap);
    lpDevice->SetSamplerState(sampler, plat::SamplerStateType::kMinFilter, 1);
    lpDevice->SetSamplerState(sampler, plat::SamplerStateType::kMagFilter, 1);
  }
}

// Every surface record is sized before any DirectDraw object exists. The routine returns the code
// of the first failing step, or 0.
int DDInitFullScreen(plat::HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferFlag) {
  ScreenCopySD.nMemKind = DDMEMKIND_SYSTEM;
  PrimarySD.nMemKind = DDMEMKIND_VIDEO;
  BackBuffer.nMemKind = DDMEMKIND_VIDEO;
  for (DDSURFACEDATA* sd : {&ScreenCopySD, &PrimarySD, &BackBuffer}) {
    sd->nWidth = sd->nTexWidth = nWidth;
    sd->nHeight = sd->nTexHeight = nHeight;
  }
  if (plat::Failed(plat::cDDraw::Create(&lpDD))) {
    ReportLogEC("DirectDrawCreateEx Err");
    return kErrCreateEx;
  }
  if (plat::Failed(lpDD->SetCooperativeLevel(hWnd, plat::kCoopFullScreen | plat::kCoopAllowReboot |
                                                       plat::kCoopExclusive))) {
    ReportLogEC("SetCooperativeLevel Err");
    return kErrCoopLevel;
  }
  plat::HResult hr;
  // With bRefreshAtModeSet, the requested refresh rate is tried first and rate 0 is the fallback.
  if (DDSettings.bRefreshAtModeSet) {
    hr = lpDD->SetDisplayMode(nWidth, nHeight, nBpp, DDSettings.nRefreshRate);
    if (plat::Failed(hr)) hr = lpDD->SetDisplayMode(nWidth, nHeight, nBpp, 0);
  } else {
    hr = lpDD->SetDisplayMode(nWidth, nHeight, nBpp, 0);
  }
  if (plat::Failed(hr)) {
    ReportLogEC("SetDisplayMode Err");
    return kErrDisplayMode;
  }
  DDAllocSurfaceParts(&PrimarySD);
  if (plat::Failed(lpDD->CreatePrimarySurface(nBackBufferFlag == 1 ? 1 : 2, nWidth, nHeight,
                                              &PrimarySD.lpDDPart->lpSurface))) {
    ReportLogEC("Primary CreateSurface Err");
    return kErrCreateSurface;
  }
  DDAllocSurfaceParts(&BackBuffer);
  DDSetRecordText(BackBuffer.szSurfaceType, "BackBuffer");
  if (plat::Failed(PrimarySD.lpDDPart->lpSurface->GetAttachedBackBuffer(&BackBuffer.lpDDPart->lpSurface))) {
    ReportLogEC("GetAttachedSurface Err");
    return kErrAttachedSurface;
  }
  if (!DDCreateSurface(&ScreenCopySD, nWidth, nHeight, 0, DDMEMKIND_SYSTEM, 0, 0, 0)) return kErrCreateSurface;

  // A 256-entry palette is created for every depth. It is attached to the primary surface only at
  // 8 bpp or less; deeper modes read the pixel masks instead.
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{uint8_t(i), uint8_t(i), 0, PC_RESERVED};
  entries[0] = PALETTEENTRY{0, 0, 255, PC_RESERVED};
  if (plat::Failed(lpDD->CreatePalette(entries, &lpDDPalette))) {
    ReportLogEC("CreatePalette Err");
    return kErrCreatePalette;
  }
  if (nBpp > 8) {
    DDGetPixelMasks(&PixelColorMask);
  } else if (plat::Failed(PrimarySD.lpDDPart->lpSurface->SetPalette(lpDDPalette))) {
    ReportLogEC("SetPalette Err");
    return kErrSetPalette;
  }
  plat::HideCursorFully();
  return 0;
}

// The surfaces are sized to the window's client rectangle, which is also saved in
// ClientScreenRect. The primary gets its size only after it is created.
int DDInitWindow(plat::HWND hWnd) {
  plat::Rect client = plat::WindowClientRect(hWnd);
  ClientScreenRect = client;
  const int w = client.Width(), h = client.Height();
  PrimarySD.nMemKind = DDMEMKIND_VIDEO;
  BackBuffer.nMemKind = DDMEMKIND_VIDEO;
  ScreenCopySD.nMemKind = DDMEMKIND_SYSTEM;
  const int desktopBpp = plat::DesktopBpp();
  if (plat::Failed(plat::cDDraw::Create(&lpDD))) {
    ReportLogEC("DirectDrawCreateEx Err");
    return kErrCreateEx;
  }
  if (plat::Failed(lpDD->SetCooperativeLevel(hWnd, plat::kCoopNormal))) {
    ReportLogEC("SetCooperativeLevel Err");
    return kErrCoopLevel;
  }
  DDAllocSurfaceParts(&PrimarySD);
  if (plat::Failed(lpDD->CreatePrimarySurface(0, w, h, &PrimarySD.lpDDPart->lpSurface))) {
    ReportLogEC("Primary CreateSurface Err");
    return kErrCreateSurface;
  }
  PrimarySD.nWidth = PrimarySD.nTexWidth = w;
  PrimarySD.nHeight = PrimarySD.nTexHeight = h;
  if (!DDCreateSurface(&BackBuffer, w, h, 0, DDMEMKIND_VIDEO, 0, 0, 0)) return kErrCreateSurface;
  DDSetRecordText(BackBuffer.szSurfaceType, "BackBuffer");
  if (!DDCreateSurface(&ScreenCopySD, w, h, 0, DDMEMKIND_SYSTEM, 0, 0, 0)) return kErrCreateSurface;

  PALETTEENTRY entries[256];
  // Entries 0–9 and 246–255, which make 20 in all, are PC_EXPLICIT with the index in their first
  // field. The rest are PC_RESERVED.
  for (int i = 0; i < 256; ++i) {
    bool system = i < 10 || i > 245;
    entries[i] = system ? PALETTEENTRY{uint8_t(i), 0, 0, PC_EXPLICIT} : PALETTEENTRY{uint8_t(i), uint8_t(i), 0, PC_RESERVED};
  }
  if (plat::Failed(lpDD->CreatePalette(entries, &lpDDPalette))) {
    ReportLogEC("CreatePalette Err");
    return kErrCreatePalette;
  }
  // The desktop's depth, not nBpp, decides between reading masks and attaching the palette.
  if (desktopBpp > 8) {
    DDGetPixelMasks(&PixelColorMask);
  } else if (plat::Failed(PrimarySD.lpDDPart->lpSurface->SetPalette(lpDDPalette))) {
    ReportLogEC("SetPalette Err");
    return kErrSetPalette;
  }
  // The clipper is bound to the window and attached to the primary surface, so blits to the screen
  // are clipped to the window.
  if (plat::Failed(lpDD->CreateClipper(&lpDDClipper))) {
    ReportLogEC("CreateClipper Err");
    return kErrClipper;
  }
  if (plat::Failed(lpDDClipper->SetWindow(hWnd))) {
    ReportLogEC("SetHWnd Err");
    return kErrClipperWindow;
  }
  if (plat::Failed(PrimarySD.lpDDPart->lpSurface->SetClipper(lpDDClipper))) {
    ReportLogEC("SetClipper Err");
    return kErrSetClipper;
  }
  plat::ShowCursorFully();
  return 0;
}

// Code 0 and every code outside 1–12 give true. Codes 1–12 log their name and give false.
bool DDInitErrorCheck(int nCode) {
  const char* name = nullptr;
  switch (nCode) {
    case 0: return true;
    case 1: name = "CREATEEX_ERR"; break;
    case 2: name = "SETCOOPLEVEL_ERR"; break;
    case 3: name = "SETDISPLAYMODE_ERR"; break;
    case 4: name = "CREATESURFACE_ERR"; break;
    case 5: name = "GETATTACHEDSURFACE_ERR"; break;
    case 6: name = "CREATEPALETTE_ERR"; break;
    case 7: name = "SETPALETTE_ERR"; break;
    case 8: name = "LOADIMAGE_ERR"; break;
    case 9: name = "SETCOLORKEY_ERR"; break;
    case 10: name = "CLIPPER_ERR"; break;
    case 11: name = "SETHWND_ERR"; break;
    case 12: name = "SETCLIPPER_ERR"; break;
    default: return true;  // unknown codes count as success
  }
  ECLog(name);
  return false;
}

// Safe order for the DirectDraw side: surfaces go first, then the clipper and palette. Live
// objects are counted before lpDD is dropped, and any count above zero shows a message box.
void DDRelease() {
  if (lpDD) {
    ReleaseSystemSurfaces();
    lpDDClipper.reset();
    lpDDPalette.reset();
    DDReleaseSurface(&BackBuffer);
    DDReleaseSurface(&PrimarySD);
    DDReleaseSurface(&ScreenCopySD);
    int left = lpDD->LiveObjects();
    lpDD.reset();
    if (left > 0) MesBox(SJ("解放漏れがあります"), "DirectDraw", MB_OK | kIconError);
  }
  // The device records go whatever part of the set-up made them.
  delete lpDDCon;
  lpDDCon = nullptr;
  // On the Direct3D side the surfaces are released before the device, and the device before the
  // Direct3D object.
  if (lpD3D) {
    ReleaseSystemSurfaces();
    DDReleaseSurface(&WorkSD);
    DDReleaseSurface(&VirBackBuffer);
    DDReleaseSurface(&BackBuffer);
    lpDevice.reset();
    lpD3D.reset();
  }
  delete lpDTCon;
  lpDTCon = nullptr;
  bDDReady = 0;
  bDDCreated = 0;
  // The palettes and the transparent colour go with the layer: a layer set up
  // again (Direct3D falling back to DirectDraw) fills its new surfaces with the
  // transparent colour of no earlier layer.
  std::fill(std::begin(GamePalette), std::end(GamePalette), PALETTEENTRY{});
  // Together with the game palette and dwColorKey, the screen palette is reset even when no back
  // end was set up.
  std::fill(std::begin(ScreenPalette), std::end(ScreenPalette), PALETTEENTRY{});
  dwColorKey = 0;
}

// Only forwards to DDRelease.
void DDUnInit() { DDRelease(); }

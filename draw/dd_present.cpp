/*
 * Ends a frame and hands it to the display under both back ends. The Direct3D path closes open
 * batches, copies the virtual back buffer, paces the frame when vertical sync is off, then ends
 * the scene and presents. The DirectDraw path blits or flips the back buffer onto the primary
 * surface. DDSetDialogBoxMode switches between drawn frames and system dialogs, and DDMesBox turns
 * that mode on before its box and off after it.
 */
#include "draw/dd_present.h"

#include "app/base/report_log.h"
#include "app/base/timing.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_device_state.h"
#include "draw/dd_globals.h"
#include "draw/dd_vir_back.h"
#include "draw/frame_pacing.h"
#include "platform/clock.h"
#include "platform/display/display_window.h"
#include "platform/sjis.h"

int DDPresent(int nRate, int bShowRate, DDSURFACEDATA* lpCharSD) {
  // Without a Direct3D context or device nothing is presented, yet 1 is returned as on success.
  if (!lpDTCon || !lpDevice) return 1;
  // A batch left open belongs to this frame: it is drawn, not carried over.
  DDEndOpenBatches();
  // The copy happens before the scene ends, so it is part of the presented frame.
  if (lpDTCon->bVirBackBuffer) DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
  // Without vertical sync, FramePacing is retried with a Sleep(1) between tries until it lets the
  // frame go.
  if (!DDSettings.bVSync) {
    while (!FramePacing(nRate, bShowRate != 0, lpCharSD)) plat::Sleep(1);
  }
  DDEndScene();
  plat::HResult hr = lpDevice->Present();
  // A lost device gives 0 and, in full screen, minimises the window without activating it; every
  // other result, failures included, gives 1.
  if (hr == plat::kErrDeviceLost) {
    if (!DDSettings.bWindowed) plat::ShowGameWindow(DDSettings.hWnd, plat::kShowMinNoActive);
    return 0;
  }
  return 1;
}

bool DDPresentDirectDraw(int bNoWait) {
  // DirectDraw only: a Direct3D context, or any missing primary or back surface, gives false.
  if (lpDTCon || !lpDD || !PrimarySD.lpDDPart || !PrimarySD.lpDDPart->lpSurface || !BackBuffer.lpDDPart ||
      !BackBuffer.lpDDPart->lpSurface)
    return false;
  plat::cSurface* primary = PrimarySD.lpDDPart->lpSurface.get();
  plat::cSurface* back = BackBuffer.lpDDPart->lpSurface.get();
  // Windowed: the back buffer is blitted into the window's client rectangle, waiting for vertical
  // blank first unless bNoWait.
  if (DDSettings.bWindowed) {
    if (!bNoWait) lpDD->WaitForVerticalBlank();
    return !plat::Failed(primary->Blt(&ClientScreenRect, back, nullptr, 0));
  }
  // Full screen: a flip when waiting is allowed; with bNoWait the whole back buffer is copied onto
  // the primary instead.
  if (!bNoWait) return !plat::Failed(primary->Flip());
  plat::Rect all{0, 0, back->Width(), back->Height()};
  return !plat::Failed(primary->BltFast(0, 0, back, &all, false));
}

int DDSetDialogBoxMode(int bOn) {
  if (!lpDTCon && !lpDD) return 0;
  // Windowed, dialogs show over the window as they are, so there is nothing to switch.
  if (DDSettings.bWindowed) return 1;
  if (lpDTCon) {
    if (!lpDevice) return 0;
    if (bOn) {
      DDEndScene();
      if (plat::Failed(lpDevice->SetDialogBoxMode(true))) {
        ECLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
        return 0;
      }
      plat::ShowCursor(true);
      return 1;
    }
    plat::HideCursorFully();
    return plat::Failed(lpDevice->SetDialogBoxMode(false)) ? 0 : 1;
  }
  if (bOn) {
    // The GDI surface is brought to the front so that the dialog can be seen.
    if (plat::Failed(lpDD->FlipToGDISurface())) return 0;
    plat::ShowCursorFully();
    return 1;
  }
  plat::HideCursorFully();
  return 1;
}

int DDMesBox(const char* szText, const char* szCaption, unsigned nType, int* lpnResult) {
  if (!DDSetDialogBoxMode(1)) {
    ECLogf(SJ("DDMesBox 失敗! %s, %s"), szText ? szText : "", szCaption ? szCaption : "");
    return 0;
  }
  int result = plat::ShowMessageBox(DDSettings.hWnd, szText, szCaption, nType);
  if (lpnResult) *lpnResult = result;
  // The result of leaving dialog mode is not checked; 1 means only that the box was shown.
  DDSetDialogBoxMode(0);
  return 1;
}

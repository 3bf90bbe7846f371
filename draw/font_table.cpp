/*
 * Builds the three font descriptors during static initialisation, then at start-up turns them into
 * fonts and one digit sheet per font, and keeps both usable across device loss and shut-down.
 * InitGameFonts needs the system surfaces already loaded, because each font takes its window and
 * icon pictures from Off_Sys by index. RestoreGameFonts restores the fonts before it redraws any
 * sheet, because each sheet is drawn with its own font.
 */
#include "draw/font_table.h"

#include <cstring>

#include "app/base/report_log.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/dd_surface.h"
#include "platform/font/d3dx_font.h"
#include "platform/sjis.h"

FONTINFO FontInfo[FONT_COUNT];
Font Fonts[FONT_COUNT];
DDSURFACEDATA Off_Num[FONT_COUNT];
DDSURFACEINFO NumBmpInfo[FONT_COUNT];

namespace {

constexpr int kWindowPicture = 45;  // "bmp\Window.bmp"
constexpr int kIconPicture = 50;    // "bmp\Symbol.bmp"

// Its one global instance runs BuildFontInfo during static initialisation; FontInfo and NumBmpInfo
// are defined above it in this file, so they are constructed first.
struct cFontInfoBuilder {
  cFontInfoBuilder() { BuildFontInfo(); }
} gBuildFontInfo;

// An index outside the system table gives null, so the font is made without that picture.
DDSURFACEDATA* SysPicture(int index) { return index >= 0 && index < SYS_BMP_COUNT ? &Off_Sys[index] : nullptr; }

}  // namespace

void BuildFontInfo() {
  struct Row {
    int height, pitchX, pitchY, fastFont;
  };
  // A fastFont of 2 is the automatic value that InitGameFonts replaces with the back end's cache
  // setting; font 2 is fixed at 0.
  const Row rows[FONT_COUNT] = {{9, 10, 10, 2}, {16, 16, 16, 2}, {30, 32, 32, 0}};
  for (int i = 0; i < FONT_COUNT; ++i) {
    FONTINFO& f = FontInfo[i];
    std::memset(&f, 0, sizeof f);
    // The record was zeroed and strncpy copies at most size - 1 bytes, so the face name stays
    // terminated.
    std::strncpy(f.szFaceName, SJ("ＭＳ ゴシック"), sizeof f.szFaceName - 1);
    f.nWidth = 0;
    f.nHeight = rows[i].height;
    f.nPitchX = rows[i].pitchX;
    f.nPitchY = rows[i].pitchY;
    f.nPalColor = 241;
    f.nWindow = kWindowPicture;
    f.nFrameSize = 1;
    f.nFrameColor = 240;
    f.nIcon = kIconPicture;
    f.nFastFont = rows[i].fastFont;
    NumBmpInfo[i] = DDSURFACEINFO();
    NumBmpInfo[i].Set("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  }
}

int CreateFontTable(Font* lpFonts, const FONTINFO* lpInfo, int nCount) {
  if (!lpFonts || !lpInfo) return 0;
  // Fonts are made in order and the loop stops at the first failure, leaving the fonts before it
  // made.
  for (int i = 0; i < nCount; ++i) {
    const FONTINFO& f = lpInfo[i];
    if (!lpFonts[i].Create(f.szFaceName, f.nWidth, f.nHeight, f.nPitchX, f.nPitchY, f.nPalColor,
                           SysPicture(f.nWindow), f.nFrameSize, f.nFrameColor, SysPicture(f.nIcon), f.nFastFont))
      return 0;
  }
  return 1;
}

void DrawDigitSheet(DDSURFACEDATA* lpSD, Font* lpFont) {
  if (!lpSD || !lpFont) return;
  DDFillSurfaceTransparent(lpSD);
  lpFont->Draw(lpSD, 0, 0, "0123456789");
}

int CreateNumberSurfaces(DDSURFACEDATA* lpSurfaces, const DDSURFACEINFO* lpInfo, int nCount, Font* lpFonts,
                         const FONTINFO* lpFontInfo) {
  if (!lpSurfaces || !lpInfo || !lpFonts || !lpFontInfo) return 0;
  for (int i = 0; i < nCount; ++i) {
    const DDSURFACEINFO& info = lpInfo[i];
    // Ten digit cells side by side: font 1, pitch 16 by 16, gives a sheet 160 by 16; font 0 gives
    // 100 by 10.
    if (!DDCreateSurface(&lpSurfaces[i], 10 * lpFontInfo[i].nPitchX, lpFontInfo[i].nPitchY, info.bColorKey,
                         info.nDDMemKind, info.nDTMemType, info.bNoTexture, 0))
      return 0;
    DrawDigitSheet(&lpSurfaces[i], &lpFonts[i]);
  }
  return 1;
}

bool InitGameFonts(const char* szFaceName, int nD3DFontCache, int nDDFontCache, int bFontIcon, int bFontCenter) {
  // The settings go into a copy: the table keeps its automatic values for a later start.
  FONTINFO info[FONT_COUNT];
  std::memcpy(info, FontInfo, sizeof info);
  for (FONTINFO& f : info) {
    if (szFaceName) {
      std::memset(f.szFaceName, 0, sizeof f.szFaceName);
      std::strncpy(f.szFaceName, szFaceName, sizeof f.szFaceName - 1);
    }
    // With lpDTCon set the Direct3D cache value is taken, otherwise the DirectDraw one.
    if (f.nFastFont == 2) f.nFastFont = lpDTCon ? nD3DFontCache : nDDFontCache;
  }
  if (!CreateFontTable(Fonts, info, FONT_COUNT)) return false;
  Fonts[1].m_bIcon = bFontIcon;
  Fonts[1].m_bCenter = bFontCenter;
  // The sheets take their sizes from the copy, whose pitches equal FontInfo's since only the face
  // name and atlas flag were changed.
  return CreateNumberSurfaces(Off_Num, NumBmpInfo, FONT_COUNT, Fonts, info) != 0;
}

void ReportFontAtlasCounts() {
  if (!lpDTCon && !lpDDCon) return;
  if (Fonts[0].m_lpFastFont_FullAdd) ReportLog("Font10 : %d", Fonts[0].m_lpFastFont_FullAdd->m_nGlyphCount);
  if (Fonts[1].m_lpFastFont_FullAdd) ReportLog("Font16 : %d", Fonts[1].m_lpFastFont_FullAdd->m_nGlyphCount);
}

void ReleaseGameFonts() {
  for (Font& font : Fonts) font.Release();
  for (DDSURFACEDATA& sheet : Off_Num) DDReleaseSurface(&sheet);
}

void RestoreGameFonts() {
  for (Font* font : FontList) font->Restore();
  // A digit sheet that a device reset made empty again is drawn anew with its
  // font, now that the font draws again. (DirectDraw sheets are redrawn by the
  // frame step's restore, which never marks them.)
  for (int i = 0; i < FONT_COUNT; ++i) {
    // Only sheets marked lost are redrawn; the mark is cleared after drawing so the next restore
    // skips them.
    if (!Off_Num[i].bLost) continue;
    DrawDigitSheet(&Off_Num[i], &Fonts[i]);
    Off_Num[i].bLost = 0;
  }
}

void LoseFontDevices() {
  int i = 0;
  for (Font* font : FontList) {
    // The counter advances for every font, including those without a Direct3D font object that are
    // skipped below.
    ECLogf("Font i = %d", i++);
    if (!font->m_lpFont) continue;
    const plat::HResult hr = font->m_lpFont->OnLostDevice();
    if (plat::Failed(hr)) ECLogf("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
  }
}

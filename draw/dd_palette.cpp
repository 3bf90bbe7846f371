/*
 * Turns palette numbers into device colours, loads the game palette from a bitmap, and sets the
 * transparent colour. It also builds per-surface maps from pixels back to palette numbers, and
 * loads the 8-bit blend table. Everything works through shared globals: GamePalette,
 * ScreenPalette, dwColorKey, PixelColorMask and the back-end contexts. lpDTCon being set selects
 * the Direct3D path at every branch; otherwise the DirectDraw path runs. DDInitPaletteAndTransmit
 * fixes the start-up order: the palette first, then the transparent colour, since the colour-key
 * step reads state that the palette step set.
 */
#include "draw/dd_palette.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "draw/dd_globals.h"
#include "draw/dd_surface.h"
#include "draw/surface_lock.h"
#include "platform/display/bmp_decoder.h"
#include "platform/files.h"
#include "platform/sjis.h"

namespace {


// Each channel is masked to the field width and shifted, not scaled, so an entry must already hold
// field values. For example, red 40 with mask 31 and shift 11 gives (40 & 31) << 11 = 0x4000.
uint32_t Pack16(const PALETTEENTRY& e, const DDCOLORMASK& m) {
  return ((e.blue & m.nMaskB) << m.nShiftB) | ((e.green & m.nMaskG) << m.nShiftG) | ((e.red & m.nMaskR) << m.nShiftR);
}

// The map of a record's back-end part.
std::vector<uint8_t>* MapOf(DDSURFACEDATA* sd, int** pitch) {
  // The Direct3D part is checked first, so a record holding both parts uses the Direct3D map.
  if (sd->lpDT) {
    *pitch = &sd->lpDT->nPalIndexPitch;
    return &sd->lpDT->PalIndexMap;
  }
  if (sd->lpDDPart) {
    *pitch = &sd->lpDDPart->nPalIndexPitch;
    return &sd->lpDDPart->PalIndexMap;
  }
  return nullptr;
}

}  // namespace

// Under Direct3D, any depth above 8 gets the 32-bit ARGB form with alpha 0xFF, even at 16 bits.
// DirectDraw at 32 bits leaves the top byte 0, and an entry of red 0x12, green 0x34, blue 0x56
// gives 0x00123456.
uint32_t PalNumToRGB(uint32_t n) {
  const int bpp = DDSettings.nBpp;
  if (lpDTCon) {
    if (n > 255) {
      ECLogf("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(n));
      return 0;
    }
    if (n == 0) return DDTransparentFill();
    if (bpp == 8) return n;
    const PALETTEENTRY& e = GamePalette[n];
    return 0xFF000000u | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
  }
  if (n > 255) return 0;
  if (n == 0) return DDTransparentFill();
  if (bpp == 8) return n;
  const PALETTEENTRY& e = GamePalette[n];
  if (bpp == 16) return Pack16(e, PixelColorMask);
  return uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
}

uint32_t DDTransparentFill() {
  // Under Direct3D at 8 bits the fill is palette number 0.
  if (lpDTCon) return DDSettings.nBpp == 8 ? 0 : lpDTCon->dwKeyColor;
  return dwColorKey;
}

uint32_t DDPalToRGB16(const PALETTEENTRY& entry) {
  if (lpDTCon) {
    ECLog(SJ("DDPalToRGB16はDirect3Dでは未対応"));
    return 0;
  }
  return Pack16(entry, PixelColorMask);
}

bool DDLoadPaletteFromFile(PALETTEENTRY* lpPalette, const char* szFileName) {
  plat::cBmpImage image;
  if (!lpPalette || !plat::LoadBmpFile(szFileName ? szFileName : "", image)) return false;
  const int bpp = DDSettings.nBpp;
  bool eightBitScreenTable = false;
  if (lpDTCon && image.bitCount == 8) {
    // The Direct3D path puts 255 in each entry's flags byte.
    for (int i = 0; i < 256; ++i)
      lpPalette[i] = PALETTEENTRY{image.palette[i].red, image.palette[i].green, image.palette[i].blue, 255};
  } else if (bpp == 8 && image.bitCount == 8) {
    for (int i = 0; i < 256; ++i) {
      // Entries 0 to 9 and 246 to 255 are marked explicit; all the others are reserved.
      uint8_t flags = (i < 10 || i > 245) ? PC_EXPLICIT : PC_RESERVED;
      lpPalette[i] = PALETTEENTRY{image.palette[i].red, image.palette[i].green, image.palette[i].blue, flags};
    }
    eightBitScreenTable = true;
  }
  if (bpp == 8 && lpDD && lpDDPalette) lpDDPalette->SetEntries(0, 256, lpPalette);
  // Under Direct3D an 8-bit bitmap does not set eightBitScreenTable, so this path also runs. Its
  // 16 x 16 block then overwrites each entry whose block pixel is opaque. A failed surface
  // creation leaves the palette unchanged and still returns true.
  if ((bpp == 16 || bpp == 24 || bpp == 32) && !eightBitScreenTable) {
    DDSURFACEDATA temp;
    if (DDCreateSurfaceFromFile(&temp, szFileName, 0, bpp, DDMEMKIND_SYSTEM, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) == 0)
      DDSetPalette_UnPal(lpPalette, &temp);
    DDReleaseSurface(&temp);
  }
  return true;
}

void DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD) {
  if (!lpPalette) return;
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    if (lpDTCon) ECLog("DDSetPalette_UnPal Lock Err");
    return;
  }
  const DDCOLORMASK& m = PixelColorMask;
  const int bytes = lock.m_nBytesPerPixel;
  if (bytes != 2 && bytes != 4) return;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // A picture smaller than the block leaves the entries it does not cover.
      if (!lock.Inside(c, 8 + r)) continue;
      uint32_t p = plat::ReadPixel(lock.Row(8 + r) + c * bytes, bytes);
      PALETTEENTRY& e = lpPalette[r * 16 + c];
      // These are field values, not yet widened to 0..255.
      uint32_t red = (p >> m.nShiftR) & m.nMaskR, green = (p >> m.nShiftG) & m.nMaskG, blue = (p >> m.nShiftB) & m.nMaskB;
      if (lpDTCon) {
        if (bytes == 2) {
          // A pixel with its alpha bit clear leaves its entry untouched. The others are widened,
          // so 16 in a 5-bit field gives 16 * 255 / 31 = 131.
          if (!((p >> m.nShiftA) & m.nMaskA)) continue;
          e.red = uint8_t(red * 255 / m.nMaskR);
          e.green = uint8_t(green * 255 / m.nMaskG);
          e.blue = uint8_t(blue * 255 / m.nMaskB);
        } else {
          // An alpha of 0 skips the entry; otherwise the alpha lands in the flags byte.
          if ((p >> 24) == 0) continue;
          e = PALETTEENTRY{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
        }
      } else if (bytes == 2) {
        // DirectDraw keeps field values unwidened, which is the form Pack16 expects when it packs
        // an entry back.
        e.red = uint8_t(red);
        e.green = uint8_t(green);
        e.blue = uint8_t(blue);
      } else {
        e = PALETTEENTRY{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
      }
    }
  }
}

bool DDSetTransmitFromFile(const char* szFileName) {
  const char* name = szFileName ? szFileName : "";
  const int bpp = DDSettings.nBpp;
  DDSURFACEDATA temp;
  if (DDCreateSurfaceFromFile(&temp, name, 0, bpp, DDMEMKIND_SYSTEM, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) != 0) {
    ECLogf(SJ("%s 作成失敗！"), name);
    DDReleaseSurface(&temp);
    return false;
  }
  {
    cSurfaceLock lock;
    // The inner scope ends the lock's life before the surface is released at the bottom.
    if (!lock.Lock(&temp) || lock.m_nWidth < 1 || lock.m_nHeight < 1) {
      ECLog(SJ("Lock 失敗！"));
      lock.Unlock();
      DDReleaseSurface(&temp);
      return false;
    }
    const uint8_t* p = lock.Row(0);
    // The raw pixel becomes dwColorKey, and its fields go to DDSetTransmit as field values, which
    // packs them back into wTransmit_16 at 16 bits.
    if (lpDTCon && bpp == 16) {
      uint32_t pixel = plat::Load16(p);
      dwColorKey = pixel;
      plat::cBmpImage image;
      if (plat::LoadBmpFile(name, image) && image.bitCount == 8) {
        const PALETTEENTRY& e = image.palette[0];
        // RGBTRIPLE holds blue, green, red in that order, as the bitmap's entry 0 is copied.
        lpDTCon->rgbFileKey = RGBTRIPLE{e.blue, e.green, e.red};
      }
      const DDCOLORMASK& m = PixelColorMask;
      DDSetTransmit(uint8_t((pixel >> m.nShiftR) & m.nMaskR), uint8_t((pixel >> m.nShiftG) & m.nMaskG),
                    uint8_t((pixel >> m.nShiftB) & m.nMaskB));
    } else if (lpDTCon && bpp == 32) {
      // A 32-bit pixel lies in memory as blue, green, red, alpha, so p[2] is red.
      DDSetTransmit(p[2], p[1], p[0]);
    } else if (!lpDTCon) {
      if (bpp == 8) {
        dwColorKey = p[0];
      } else if (bpp == 16) {
        dwColorKey = plat::Load16(p);
      } else if (bpp == 32) {
        dwColorKey = plat::Load32(p);
        if (lpDDCon) lpDDCon->rgbTransmit = RGBTRIPLE{p[0], p[1], p[2]};
      }
    }
  }
  DDReleaseSurface(&temp);
  return true;
}

// Under Direct3D the key is kept in lpDTCon; under DirectDraw it is kept in dwColorKey, with other
// depths leaving it unchanged.
void DDSetTransmit(uint8_t cbRed, uint8_t cbGreen, uint8_t cbBlue) {
  const int bpp = DDSettings.nBpp;
  if (lpDTCon) {
    lpDTCon->rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
    ECLogf("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
           "lpDTCon->rgbTransmit.rgbtBlue = %d",
           cbRed, cbGreen, cbBlue);
    // With dwKeyColor 0, DDTransparentFill gives 0 under Direct3D above 8 bits. dwOpaqueKey is the
    // same colour with full alpha.
    lpDTCon->dwKeyColor = 0;
    lpDTCon->dwOpaqueKey = 0xFF000000u | uint32_t(cbRed) << 16 | uint32_t(cbGreen) << 8 | cbBlue;
    if (bpp == 16) {
      // The three values are field values, as the key bitmap's pixel gives them.
      const DDCOLORMASK& m = PixelColorMask;
      // The alpha bit is set only when the lowest bit of the alpha mask is set.
      lpDTCon->wTransmit_16 = static_cast<uint16_t>(((cbBlue & m.nMaskB) << m.nShiftB) |
                                                    ((cbGreen & m.nMaskG) << m.nShiftG) |
                                                    ((cbRed & m.nMaskR) << m.nShiftR) | ((m.nMaskA & 1) << m.nShiftA));
    } else if (bpp == 32) {
      lpDTCon->wTransmit_16 = 0;
      // At 32 bits DirectDraw's key follows the Direct3D key colour, which is 0.
      dwColorKey = lpDTCon->dwKeyColor;
    }
    return;
  }
  if (bpp == 16) {
    const DDCOLORMASK& m = PixelColorMask;
    // The 0..255 values are narrowed to the field widths, so with a 5-bit mask 255 gives 31 and
    // 128 gives 15.
    uint32_t g = cbGreen * m.nMaskG / 255, b = cbBlue * m.nMaskB / 255, r = cbRed * m.nMaskR / 255;
    dwColorKey = (g << m.nShiftG | b << m.nShiftB | r << m.nShiftR) & 0xFFFF;
    ECLog(SJ("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！"));
    ECLogf("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(dwColorKey), cbRed, cbGreen, cbBlue,
           m.nMaskR ? static_cast<int>(r * 255 / m.nMaskR) : 0, m.nMaskG ? static_cast<int>(g * 255 / m.nMaskG) : 0,
           m.nMaskB ? static_cast<int>(b * 255 / m.nMaskB) : 0);
  } else if (bpp == 32) {
    // The key is 0x00RRGGBB, the same form PalNumToRGB gives at 32 bits.
    dwColorKey = uint32_t(cbRed) << 16 | uint32_t(cbGreen) << 8 | cbBlue;
    if (lpDDCon) lpDDCon->rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
  }
}

void DDGetPixelMasks(DDCOLORMASK* lpMask) {
  // lpMask stays unchanged under Direct3D or without a primary surface, and the alpha fields are
  // never written.
  if (lpDTCon || !lpMask || !PrimarySD.lpDDPart || !PrimarySD.lpDDPart->lpSurface) return;
  plat::ChannelMasks m = plat::MasksOf(PrimarySD.lpDDPart->lpSurface->Format());
  lpMask->nShiftR = m.redShift;
  lpMask->nShiftG = m.greenShift;
  lpMask->nShiftB = m.blueShift;
  lpMask->nMaskR = m.redMask;
  lpMask->nMaskG = m.greenMask;
  lpMask->nMaskB = m.blueMask;
}

bool DDCreatePalIndexMap(DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  int* pitch = nullptr;
  std::vector<uint8_t>* map = MapOf(lpSD, &pitch);
  if (!map) return false;
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    OutOfMemory();
    return false;
  }
  // The map is zero-filled, so columns past the width and unmatched colours read as palette number
  // 0.
  map->assign(static_cast<size_t>(lock.m_nHeight) * lock.m_nPitch, 0);
  *pitch = lock.m_nPitch;
  const int bytes = lock.m_nBytesPerPixel;
  // Only a Direct3D surface that has a colour key treats pixel 0 as transparent.
  const bool keyed = lpDTCon && lock.m_lpSD && lock.m_lpSD->lpDT && lock.m_lpSD->lpDT->bColorKey;
  const DDCOLORMASK& m = PixelColorMask;
  // A colour matching no entry gives 0, the same number as the transparent colour.
  auto firstEntry = [](uint8_t r, uint8_t g, uint8_t b) -> int {
    for (int i = 0; i < 256; ++i)
      if (GamePalette[i].red == r && GamePalette[i].green == g && GamePalette[i].blue == b) return i;
    return 0;
  };
  if (bytes == 2) {
    // found caches each 16-bit value's palette number, with -1 meaning unseen, so each distinct
    // colour searches the palette only once.
    std::vector<int16_t> found(65536, -1);
    for (int y = 0; y < lock.m_nHeight; ++y) {
      for (int x = 0; x < lock.m_nWidth; ++x) {
        uint32_t p = plat::Load16(lock.Row(y) + 2 * x);
        if (found[p] < 0) {
          int index = 0;
          if (lpDTCon) {
            if (!(keyed && p == 0)) {
              // The widened fields must equal an entry's bytes exactly; for example, field 16 of
              // 31 gives 131.
              uint32_t r = ((p >> m.nShiftR) & m.nMaskR) * 255 / m.nMaskR;
              uint32_t g = ((p >> m.nShiftG) & m.nMaskG) * 255 / m.nMaskG;
              uint32_t b = ((p >> m.nShiftB) & m.nMaskB) * 255 / m.nMaskB;
              index = firstEntry(uint8_t(r), uint8_t(g), uint8_t(b));
            }
          } else {
            // DirectDraw compares in packed form, the same form in which PalNumToRGB gives 16-bit
            // colours.
            for (int i = 0; i < 256; ++i)
              if (Pack16(GamePalette[i], m) == p) {
                index = i;
                break;
              }
          }
          found[p] = static_cast<int16_t>(index);
        }
        (*map)[static_cast<size_t>(y) * lock.m_nPitch + x] = static_cast<uint8_t>(found[p]);
      }
    }
  } else if (bytes == 4) {
    std::unordered_map<uint32_t, uint8_t> found;
    for (int y = 0; y < lock.m_nHeight; ++y) {
      for (int x = 0; x < lock.m_nWidth; ++x) {
        // The alpha byte is dropped, so pixels differing only in alpha share one number. Depths
        // other than 2 and 4 bytes leave the map all zeros and still return true.
        uint32_t rgb = plat::Load32(lock.Row(y) + 4 * x) & 0xFFFFFF;
        auto it = found.find(rgb);
        if (it == found.end())
          it = found.emplace(rgb, uint8_t(firstEntry(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)))).first;
        (*map)[static_cast<size_t>(y) * lock.m_nPitch + x] = it->second;
      }
    }
  }
  return true;
}

bool DDLoadBlendTable(uint8_t* lpTable, const char* szFileName) {
  // Direct3D neither reads the file nor touches lpTable.
  if (lpDTCon) return true;
  FILE* f = plat::OpenFile(szFileName ? szFileName : "", "rb");
  if (!f) return false;
  std::vector<uint8_t> table(kBlendTableBytes);
  const size_t got = std::fread(table.data(), 1, table.size(), f);
  std::fclose(f);
  if (!lpTable) return false;
  if (got < table.size()) {
    // A short table is used as far as it goes: the game still starts. The rest
    // mixes nothing (the colour drawn over stays: row a, any column, gives a)
    // rather than keeping a table left over from another palette set.
    for (size_t i = got; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i >> 8);
    ReportLog("%s holds %zu of %zu bytes: the rest of the blend table mixes nothing", szFileName ? szFileName : "",
              got, table.size());
  }
  std::memcpy(lpTable, table.data(), table.size());
  return true;
}

bool DDInitPaletteAndTransmit(int bKeyFromSettings, uint8_t cbRed, uint8_t cbGreen, uint8_t cbBlue) {
  // With neither Direct3D nor a DirectDraw palette set up there is nothing to load.
  if (!lpDTCon && !(lpDD && lpDDPalette)) return true;
  if (!DDLoadPaletteFromFile(GamePalette, kPaletteFile)) return false;
  std::memcpy(ScreenPalette, GamePalette, sizeof ScreenPalette);
  // When the settings name no colour, the key comes from the palette bitmap's top-left pixel.
  if (!bKeyFromSettings) return DDSetTransmitFromFile(kPaletteFile);
  // At 16 bits the key stays the bitmap's pixel; the settings' colour is only recorded as
  // rgbFileKey in whichever back-end contexts exist.
  if (DDSettings.nBpp == 16) {
    if (!DDSetTransmitFromFile(kPaletteFile)) return false;
    RGBTRIPLE key{cbBlue, cbGreen, cbRed};
    if (lpDTCon) lpDTCon->rgbFileKey = key;
    if (lpDDCon) lpDDCon->rgbFileKey = key;
    return true;
  }
  // Other depths take the settings' colour as the key directly.
  DDSetTransmit(cbRed, cbGreen, cbBlue);
  return true;
}

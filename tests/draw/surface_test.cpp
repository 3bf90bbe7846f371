/*
 * Tests how surface records are created, registered in the global SurfaceList, sized and released.
 * Device capabilities and one-shot failures are set through plat::DisplayControl before the layer
 * starts or before the call they affect. Outcomes are read from the records, from the platform
 * surfaces behind them and from the texts passed to Reported. Most tests start through
 * StartWithPalette, and tests that need a second configuration call DDRelease before starting
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/base/shell_globals.h"
#include "app/base/vector.h"
#include "tests/support/draw_fixture.h"
#include "tools/draw_tool/bmp_writer.h"
#include "tests/support/game_window.h"

namespace {

class Surfaces : public cDrawTest {};

// The palette step runs only once the layer is up, because && stops at the first false.
bool StartWithPalette(int backEnd, int bpp) {
  return InitDrawLayer(backEnd, bpp) && DDInitPaletteAndTransmit(0, 0, 0, 0);
}

// ASSERT_TRUE inside a void helper returns from the helper only, so a failed write leaves the
// calling test running with no picture on disk.
void WritePicture(const char* name, int w, int h) {
  ASSERT_TRUE(draw_tool::WriteBytes(name, draw_tool::EncodeBmp8(w, h, std::vector<uint8_t>(size_t(w) * h, 5),
                                                                  draw_tool::SheetPalette())));
}

TEST_F(Surfaces, TheSurfaceListFollowsRecordsInGrowingContainers) {
  ASSERT_TRUE(StartWithPalette(1, 32));
  const size_t base = SurfaceList.size();
  cVector<DDSURFACEDATA> surfaces;
  cVector<DDSURFACEINFO> infos;
  // Each addition appends one record and one info and registers the record, so the list grows by
  // exactly 40.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(DDAddSurface(surfaces, infos, 16, 16, 1, 0, 0, 0));
  ASSERT_EQ(SurfaceList.size(), base + 40);
  // Every entry is a record where it lives now, not where the vector had it before growing.
  std::set<const DDSURFACEDATA*> records;
  for (const DDSURFACEDATA& sd : surfaces) records.insert(&sd);
  int found = 0;
  // An entry is counted only if it points at a record now inside surfaces; 40 means no entry still
  // points at a slot the vector left behind.
  for (DDSURFACEDATA* e : SurfaceList) found += records.count(e);
  EXPECT_EQ(found, 40);

  DDSURFACEDATA copy = surfaces[3];  // a copy owns no surface
  EXPECT_EQ(copy.lpDT, nullptr);
  EXPECT_EQ(copy.nWidth, 16);
  // Removing a held record returns 1 and shrinks the records, the infos and the list together. The
  // copy at 349 is not held, so it returns 0 and changes nothing.
  EXPECT_EQ(DDRemoveSurfaceFromList(surfaces, infos, &surfaces[5]), 1);
  EXPECT_EQ(surfaces.size(), 39u);
  EXPECT_EQ(infos.size(), 39u);
  EXPECT_EQ(SurfaceList.size(), base + 39);
  EXPECT_EQ(DDRemoveSurfaceFromList(surfaces, infos, &copy), 0);
  surfaces.erase(surfaces.begin());  // records move down; the list follows
  // Every entry still points at a record that owns a surface, which shows the list followed the
  // records shifted down by the erase.
  for (DDSURFACEDATA* e : SurfaceList) EXPECT_NE(e->lpDT, nullptr);
  surfaces.clear();  // dropped without a release: no entry is left dangling
  EXPECT_EQ(SurfaceList.size(), base);

  cList<DDSURFACEDATA> list;
  cList<DDSURFACEINFO> listInfos;
  // The cList variant registers the same way, and DDReleaseSurfaceList unregisters all three at
  // once.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(DDAddSurfaceToList(list, listInfos, 8, 8, 0, 0, 0, 0));
  EXPECT_EQ(SurfaceList.size(), base + 3);
  DDReleaseSurfaceList(list);
  EXPECT_EQ(SurfaceList.size(), base);
}

TEST_F(Surfaces, TextureSizesFollowTheDevice) {
  WritePicture("p.bmp", 300, 200);
  // With power-of-two textures, 300 x 200 is padded to 512 x 256, the next power of two at or
  // above each side.
  plat::DisplayControl().Machine().caps.pow2Textures = true;
  ASSERT_TRUE(StartWithPalette(1, 32));
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "p.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(sd.nWidth, 300);
  EXPECT_EQ(sd.nHeight, 200);
  EXPECT_EQ(sd.nTexWidth, 512);
  EXPECT_EQ(sd.nTexHeight, 256);
  DDReleaseSurface(&sd);
  DDRelease();
  // The caps are not reset here, so squareness is added to the power-of-two rule and 512 x 256
  // becomes 512 x 512.
  plat::DisplayControl().Machine().caps.squareTextures = true;
  ASSERT_TRUE(StartWithPalette(1, 32));
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "p.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(sd.nTexWidth, 512);
  EXPECT_EQ(sd.nTexHeight, 512);
  int w = 0, h = 3;
  // Both sides are passed by reference and rewritten; w = 0 and h = 3 both become 4, the power of
  // two above the larger side.
  DDAdjustTextureSize(w, h);
  EXPECT_EQ(w, 4);  // square: both take the larger side, 0 itself stays a power of two
  DDReleaseSurface(&sd);
  DDRelease();
  // Larger than the device allows: reported, and the creation goes on (and fails).
  plat::DisplayControl().Machine().caps = plat::DeviceCaps{};
  plat::DisplayControl().Machine().caps.maxTextureWidth = 256;
  ASSERT_TRUE(StartWithPalette(1, 32));
  EXPECT_LT(DDCreateSurfaceFromFile(&sd, "p.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_TRUE(Reported("このビデオカードでは横幅256を超える画像はサポートされていません！"));
  EXPECT_TRUE(Reported("テクスチャの作成に失敗。(p.bmp)"));
  EXPECT_TRUE(DDSurfaceErrorCheck(-5));  // a texture failure is not a load failure
}

TEST_F(Surfaces, ReleasingAnAliasLeavesTheSheet) {
  ASSERT_TRUE(draw_tool::StartDrawing({1, 32, 0}));
  // Under Direct3D, entry 5 is an alias of entry 4. Releasing it clears only its own lpDT, and
  // entry 4 keeps both its texture and its list entry.
  DDReleaseSurface(&Off_Sys[5]);
  EXPECT_EQ(Off_Sys[5].lpDT, nullptr);
  ASSERT_NE(Off_Sys[4].lpDT, nullptr);
  EXPECT_NE(Off_Sys[4].lpDT->lpTexture, nullptr);
  EXPECT_NE(std::find(SurfaceList.begin(), SurfaceList.end(), &Off_Sys[4]), SurfaceList.end());
}

TEST_F(Surfaces, EightBitScreensCopyPaletteIndexes) {
  ASSERT_TRUE(StartWithPalette(0, 8));
  DDSURFACEDATA sd;
  ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 1, DDMEMKIND_VIDEO, 0, 0, 0));
  // A picture of another size copies nothing, and that is no failure.
  EXPECT_TRUE(CopyBitmap(&sd, "bmp\\Window.bmp", 8, 0, 0, 0));
  // The pixel keeps the zero of a new surface.
  EXPECT_EQ(sd.lpDDPart->lpSurface->GetPixel(3, 3), 0u);
  WritePicture("w8.bmp", 8, 8);
  // An 8 x 8 picture whose every index is 5 is copied index for index.
  EXPECT_TRUE(CopyBitmap(&sd, "w8.bmp", 8, 0, 0, 0));
  EXPECT_EQ(sd.lpDDPart->lpSurface->GetPixel(3, 3), 5u);
  // A true-colour picture has no indexes for an 8-bit screen.
  ASSERT_TRUE(draw_tool::WriteBytes("t24.bmp", draw_tool::EncodeBmp24(2, 2, {1, 2, 3, 4})));
  DDSURFACEDATA truecolour;
  // This error code counts as a failure for DDSurfaceErrorCheck, unlike the texture failure -5
  // above.
  EXPECT_EQ(DDCreateSurfaceFromFile(&truecolour, "t24.bmp", 1, 8, 0, 0, 0, 0, 0, 0, 0), DDERRCODE_LOADIMAGE);
  EXPECT_FALSE(DDSurfaceErrorCheck(DDERRCODE_LOADIMAGE));
  DDReleaseSurface(&sd);
  DDReleaseSurface(&truecolour);
}

TEST_F(Surfaces, OutOfVideoMemoryFallsBackToSystemMemory) {
  ASSERT_TRUE(StartWithPalette(0, 32));
  DDSURFACEDATA sd;
  // Only the next video-memory allocation fails, and creation still succeeds by moving the surface
  // to system memory.
  plat::DisplayControl().FailNext(plat::DisplayOp::kVideoMemory);
  ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 1, DDMEMKIND_VIDEO, 0, 0, 0));
  EXPECT_EQ(sd.nMemKind, DDMEMKIND_SYSTEM);
  DDReleaseSurface(&sd);
  DDRelease();

  ASSERT_TRUE(StartWithPalette(1, 32));
  plat::DisplayControl().FailNext(plat::DisplayOp::kVideoMemory);
  // The render target request falls back to a system-memory texture, which is no render target.
  ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  EXPECT_EQ(sd.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
  EXPECT_EQ(sd.lpDT->bRenderTarget, 0);
  EXPECT_EQ(sd.lpDT->lpSurface->Pool(), plat::MemoryPool::kSystem);
  EXPECT_TRUE(Reported("VRAM不足のためシステムメモリにテクスチャを作成します。(空)"));
  DDSURFACEDATA file;
  plat::DisplayControl().FailNext(plat::DisplayOp::kVideoMemory);
  // For a surface loaded from a file, the report names the file.
  ASSERT_EQ(DDCreateSurfaceFromFile(&file, "bmp\\Item.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(file.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
  EXPECT_TRUE(Reported("VRAM不足のためシステムメモリにテクスチャを作成します。(bmp\\Item.bmp)"));
  DDReleaseSurface(&sd);
  DDReleaseSurface(&file);
}

TEST_F(Surfaces, ATextureThatCannotBeMadeClosesTheGame) {
  // The window receives the WM_CLOSE that the failed creation posts.
  OpenStandInWindow();
  ASSERT_TRUE(StartWithPalette(1, 32));
  // This text is the body of the error message box checked below.
  lpDTCon->strMessage = plat::Utf8ToSjis("テクスチャの作成に失敗しました！");
  DDSURFACEDATA sd;
  plat::DisplayControl().FailNext(plat::DisplayOp::kCreateTexture);
  EXPECT_FALSE(DDCreateSurface(&sd, 8, 8, 1, DDMEMKIND_SYSTEM, DTMEMORYTYPE_SYSTEM, 0, 0));
  EXPECT_TRUE(Reported("D3DXCreateTexture Err hr = "));
  EXPECT_TRUE(Reported("MessageBox [エラー] テクスチャの作成に失敗しました！"));
  plat::MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, plat::WM_CLOSE);
  DDReleaseSurface(&sd);
  CloseStandInWindow();
}

TEST_F(Surfaces, Direct3DMirrorTexturesHoldMirroredCells) {
  const draw_tool::SheetDesc& sheet = draw_tool::SheetDescs()[2];
  ASSERT_TRUE(StartWithPalette(1, 32));
  DDSURFACEDATA sd;
  // The 32 passed here matches the 32-dot cells that the loop below expects to be mirrored.
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, sheet.gamePath.c_str(), 1, 32, 0, 0, 0, 0, 32, 0, 0), 0);
  const plat::cSurface& tex = *sd.lpDT->lpSurface;
  const plat::PaletteEntry* palette = draw_tool::SheetPalette();
  int wrong = 0;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      // The source column is mirrored within its 32-dot cell: x = 33 lies in the cell at 32 at
      // offset 1, so it reads column 32 + 31 - 1 = 62.
      uint8_t index = draw_tool::SheetPixel(sheet, (x / 32) * 32 + 31 - x % 32, y);
      // Index 0 becomes fully transparent 0, and every other index becomes its palette colour with
      // full alpha.
      uint32_t want = index == 0 ? 0u
                                 : 0xFF000000u | uint32_t(palette[index].red) << 16 |
                                       uint32_t(palette[index].green) << 8 | palette[index].blue;
      wrong += tex.GetPixel(x, y) != want;
    }
  EXPECT_EQ(wrong, 0);
  DDReleaseSurface(&sd);
}

TEST_F(Surfaces, BitmapSizeCheck) {
  ASSERT_TRUE(StartWithPalette(0, 32));
  int larger = -1;
  // Title.bmp fits 640 x 480 but not 640 x 479, so its width is at most 640 and its height is 480.
  EXPECT_EQ(DDCheckBitmapSize(&larger, "bmp\\Title.bmp", 640, 480), 1);
  EXPECT_EQ(larger, 0);
  EXPECT_EQ(DDCheckBitmapSize(&larger, "bmp\\Title.bmp", 640, 479), 1);
  EXPECT_EQ(larger, 1);
  // A missing file returns 0, and the larger flag is still written as 0.
  EXPECT_EQ(DDCheckBitmapSize(&larger, "bmp\\None.bmp", 640, 480), 0);
  EXPECT_EQ(larger, 0);
}

}  // namespace

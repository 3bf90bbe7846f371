/*
 * Checks the system sheet table SysBmpInfo and the Off_Sys records loaded from it.
 * LinkSurfaceAliases links copies to the sheets they share. DDLoadAllSystemSurfaces then fills
 * each record or, under Direct3D, leaves a bNoTexture entry as an alias of its sheet. The tests
 * check the table's fields and links, loading on every configuration, a stop on a missing required
 * sheet, mirrored cells, and golden frame hashes of the sheets card. Each configuration is started
 * with draw_tool::StartDrawing and ended with StopDrawing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/display/png_writer.h"
#include "tests/support/draw_fixture.h"

namespace {

class SystemSheets : public cDrawTest {};

// Entries whose sheets the made-up project leaves out (all optional).
const std::set<int> kMissingOptional = {8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 26, 27, 28,
                                        29, 30, 31, 32, 33, 34, 35, 36, 37, 48, 54, 56, 57, 58, 59, 60, 61, 62};

// A Direct3D record counts as having a picture by its texture, and a DirectDraw record by its
// surface; a record with neither part has none.
bool HasPicture(const DDSURFACEDATA& sd) {
  if (sd.lpDT) return sd.lpDT->lpTexture != nullptr;
  return sd.lpDDPart && sd.lpDDPart->lpSurface != nullptr;
}

TEST_F(SystemSheets, TheTableDescribesSeventyOneSurfaces) {
  EXPECT_STREQ(SysBmpInfo[0].szFileName, "bmp\\plt\\Palette.bmp");
  EXPECT_EQ(SysBmpInfo[0].nDDMemKind, DDMEMKIND_SYSTEM);
  EXPECT_EQ(SysBmpInfo[5].bNoTexture, 1);
  EXPECT_EQ(SysBmpInfo[5].nMirrorCellWidth, 32);
  EXPECT_EQ(SysBmpInfo[21].nMirrorCellWidth, 16);
  EXPECT_EQ(SysBmpInfo[23].bOptional, 0);  // Character1's copies are required
  EXPECT_EQ(SysBmpInfo[25].bOptional, 1);
  EXPECT_STREQ(SysBmpInfo[55].szFileName, plat::Utf8ToSjis("背景その1.bmp").c_str());
  EXPECT_STREQ(SysBmpInfo[62].szFileName, plat::Utf8ToSjis("背景その8.bmp").c_str());
  EXPECT_EQ(SysBmpInfo[63].nHeight, 960);
  EXPECT_EQ(SysBmpInfo[69].nDTMemType, DTMEMORYTYPE_VIDEO_NORT);
  EXPECT_EQ(SysBmpInfo[70].nDTMemType, DTMEMORYTYPE_SYSTEM);
  LinkSurfaceAliases();
  const std::pair<int, int> aliases[] = {{3, 2},  {5, 4},   {19, 18}, {21, 20}, {22, 4},  {23, 4},
                                         {37, 18}, {38, 20}, {39, 20}, {41, 40}, {44, 43}, {68, 67}};
  for (auto [copy, of] : aliases) EXPECT_EQ(Off_Sys[copy].lpAliasSD, &Off_Sys[of]) << copy;
  int linked = 0;
  for (const DDSURFACEDATA& sd : Off_Sys) linked += sd.lpAliasSD != nullptr;
  // There are 31 links in all, more than the 12 pairs checked above, so other entries are linked
  // as well.
  EXPECT_EQ(linked, 1 + 8 + 1 + 16 + 2 + 1 + 1 + 1);
}

TEST_F(SystemSheets, EverySheetLoadsOnEveryConfiguration) {
  for (const draw_tool::DrawConfig& c : AllConfigs()) {
    SCOPED_TRACE(c.Name());
    ASSERT_TRUE(draw_tool::StartDrawing(c));
    for (int i = 0; i < SYS_BMP_COUNT; ++i) {
      const DDSURFACEDATA& sd = Off_Sys[i];
      // Aliasing applies only under Direct3D (a non-zero backEnd) and only to entries marked
      // bNoTexture.
      const bool alias = c.backEnd && SysBmpInfo[i].bNoTexture;
      if (kMissingOptional.count(i)) {
        EXPECT_FALSE(HasPicture(sd)) << i;
        EXPECT_EQ(sd.nWidth, 0) << i;
      } else if (alias) {
        // Direct3D holds each sheet once: the copy has its size and stands for the sheet.
        EXPECT_FALSE(HasPicture(sd)) << i;
        ASSERT_NE(sd.lpAliasSD, nullptr) << i;
        EXPECT_TRUE(HasPicture(*sd.lpAliasSD)) << i;
        EXPECT_EQ(sd.nWidth, sd.lpAliasSD->nWidth) << i;
      } else {
        EXPECT_TRUE(HasPicture(sd)) << i;
        EXPECT_GT(sd.nWidth, 0) << i;
      }
    }
    // DirectDraw keeps real copies: the system-memory and mirrored ones.
    if (!c.backEnd) {
      // Under DirectDraw, entry 22 stays in system memory, and entry 5 has a surface of its own
      // apart from entry 4's.
      EXPECT_EQ(Off_Sys[22].nMemKind, DDMEMKIND_SYSTEM);
      EXPECT_NE(Off_Sys[5].lpDDPart->lpSurface, Off_Sys[4].lpDDPart->lpSurface);
    } else {
      EXPECT_EQ(Off_Sys[5].nMirrorCellWidth, 32);
      EXPECT_EQ(Off_Sys[70].lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
      // Entry 69, which the table lists as VIDEO_NORT, is expected to load as a render target.
      EXPECT_EQ(Off_Sys[69].lpDT->nMemType, DTMEMORYTYPE_VIDEO_RT);
    }
    EXPECT_EQ(std::strcmp(Off_Sys[47].szFileName, "bmp\\Title.bmp"), 0);
    draw_tool::StopDrawing();
  }
}

TEST_F(SystemSheets, AMissingRequiredSheetStopsTheLoad) {
  // The file is deleted before the layer starts, so DDLoadAllSystemSurfaces meets it missing
  // partway through the table.
  std::remove("bmp/Shot.bmp");
  ASSERT_TRUE(InitDrawLayer(0, 32));
  ASSERT_TRUE(DDInitPaletteAndTransmit(0, 0, 0, 0));
  EXPECT_FALSE(DDLoadAllSystemSurfaces());
  // The error box names the missing file.
  EXPECT_TRUE(Reported("MessageBox [エラー] bmp\\Shot.bmp の読み込みに失敗！"));
  EXPECT_FALSE(HasPicture(Off_Sys[21]));  // the load stopped at entry 20
}

// Mirrored copies (DirectDraw) and mirrored aliases (Direct3D) show the same
// picture: every cell of Character1 turned left to right.
TEST_F(SystemSheets, MirroredCopiesAndAliasesShowMirroredCells) {
  const draw_tool::SheetDesc& sheet = draw_tool::SheetDescs()[2];
  ASSERT_EQ(sheet.gamePath, "bmp\\Character1.bmp");
  const plat::PaletteEntry* palette = draw_tool::SheetPalette();
  for (draw_tool::DrawConfig c : {draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 32, 0}}) {
    SCOPED_TRACE(c.Name());
    ASSERT_TRUE(draw_tool::StartDrawing(c));
    // The fill's colour part, 0x000001, is what transparent cells show in the frame below, as the
    // expected value at 604 assumes.
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 0xFF000001);
    for (int cy = 0; cy < 128; cy += 32)
      for (int cx = 0; cx < 256; cx += 32) DDBltFast(&BackBuffer, cx, cy, 32, 32, &Off_Sys[5], cx, cy, 1);
    plat::PresentedFrame frame;
    // Direct3D presents through DDPresent, which returns 1 on success, and DirectDraw through
    // DDPresentDirectDraw.
    ASSERT_TRUE(lpDTCon ? DDPresent(60, 0, nullptr) == 1 : DDPresentDirectDraw(1));
    ASSERT_TRUE(plat::TakeFrame(frame));
    int wrong = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 256; ++x) {
        // The same cell mirroring as the surface test: the dot read is 31 - x % 32 within the
        // cell.
        int mx = (x / 32) * 32 + 31 - x % 32;
        uint8_t index = draw_tool::SheetPixel(sheet, mx, y);
        uint32_t want = index == 0 ? 0x000001u
                                   : uint32_t(palette[index].red) << 16 | uint32_t(palette[index].green) << 8 |
                                         palette[index].blue;
        wrong += frame.pixels[size_t(y) * 640 + x] != want;
      }
    EXPECT_EQ(wrong, 0);
    draw_tool::StopDrawing();
  }
}

// Golden frames of the sheets card, compared by hash. A mismatch writes the
// frame next to the test binary for a look.
TEST_F(SystemSheets, SheetsCardGoldenFrames) {
  // Configurations that draw the card identically share one expected hash.
  const std::pair<draw_tool::DrawConfig, uint64_t> goldens[] = {
      {{0, 8, 0}, 0x5eecae0bdd77da8bull},  {{0, 16, 0}, 0x612a825de2f30416ull},
      {{0, 32, 0}, 0x5eecae0bdd77da8bull}, {{0, 32, 1}, 0x5eecae0bdd77da8bull},
      {{1, 16, 0}, 0x6a4732c89bc56fc6ull}, {{1, 16, 1}, 0x9ad2bab2429b3f1dull},
      {{1, 32, 0}, 0xe0a3ff167c45ab13ull}, {{1, 32, 1}, 0xe0a3ff167c45ab13ull},
  };
  for (const auto& [config, hash] : goldens) {
    SCOPED_TRACE(config.Name());
    ASSERT_TRUE(draw_tool::StartDrawing(config));
    plat::PresentedFrame frame;
    ASSERT_TRUE(draw_tool::DrawCard("sheets", &frame));
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    uint64_t actual = draw_tool::FrameHash(frame.pixels);
    if (actual != hash) {
      // The name carries the configuration, so each mismatching configuration writes its own file.
      std::string file = PictureFolder(*m_dir) + "/golden-sheets-" + config.Name() + ".png";
      plat::WritePngFile(file, frame.pixels.data(), frame.width, frame.height);
      ADD_FAILURE() << "frame hash " << std::hex << actual << " (written to " << file
                    << ", kept with KORVANE_PICTURE_DIR)";
    }
    draw_tool::StopDrawing();
  }
}

}  // namespace

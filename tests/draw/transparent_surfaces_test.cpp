// Every surface the game fills as transparent before drawing it with its colour
// key shows what lies under it wherever nothing was drawn into it: the plain-text
// message, the title menu, the world map's ranking, text and the digit sheets, the
// shot sheets, the character effects' work squares, the sight mask's window and an
// empty surface. Played on both back ends at every depth they run, with the
// transparent colour taken from the palette picture's top-left pixel (palette
// colour 0, and another colour) and given as an RGB value by the game-wide
// settings (which at 32 bits under DirectDraw is a colour key other than palette
// colour 0's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chara/chara.h"
#include "chara/graphic_source.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "data/chara_effect_anime.h"
#include "data/project_globals.h"
#include "data/world_map.h"
#include "draw/font_table.h"
#include "draw/play_surfaces.h"
#include "modes/title_scene.h"
#include "modes/world_map_rules.h"
#include "modes/world_map_scene.h"
#include "stage/message.h"
#include "stage/sight_mask.h"
#include "stage/stage_scene.h"
#include "tests/support/draw_fixture.h"
#include "tests/support/effect_def.h"

namespace {

// Where the transparent colour comes from.
enum eKeySource {
  kPaletteEntry0,     // the palette picture's top-left pixel, palette colour 0
  kSettingsRgb,       // the game-wide settings: the RGB value (1, 2, 3)
  kPaletteOtherEntry  // the palette picture's top-left pixel, palette colour kKeyEntry
};
constexpr int kKeyEntry = 77;

struct TransparentCase {
  draw_tool::DrawConfig config;
  eKeySource key;
};

constexpr int kUnderColour = 70;      // what lies under the surfaces
constexpr int kModeStripColour = 90;  // the title menu's picture strips
constexpr int kCharaColour = 120;     // a character cell, all of it drawn

class TransparentSurfaces : public cDrawTest, public testing::WithParamInterface<TransparentCase> {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    // The title menu's picture mode needs its strips: one plain colour a row.
    ASSERT_TRUE(WriteSheetPicture("bmp/GameMode.bmp", 64, 32 * 7, [](int, int) { return kModeStripColour; }));
    // As start-up does: the layer, the palette and the transparent colour, then
    // the system pictures (made with that colour key) and the fonts.
    if (GetParam().key == kPaletteOtherEntry) {
      // The made-up project's palette picture (entry r * 16 + c at column c, row
      // 8 + r) with another colour in its top-left pixel.
      ASSERT_TRUE(WriteSheetPicture("bmp/plt/Palette.bmp", 16, 24, [](int x, int y) {
        return y >= 8 ? (y - 8) * 16 + x : x == 0 && y == 0 ? kKeyEntry : 0;
      }));
    }
    const draw_tool::DrawConfig& c = GetParam().config;
    ASSERT_TRUE(InitDrawLayer(c.backEnd, c.bpp));
    if (lpDTCon) LinkSurfaceAliases();
    ASSERT_TRUE(DDInitPaletteAndTransmit(GetParam().key == kSettingsRgb ? 1 : 0, 1, 2, 3));
    ASSERT_TRUE(DDLoadAllSystemSurfaces());
    ASSERT_TRUE(InitGameFonts(SJ("ＭＳ ゴシック"), 1, 1, 0, 0));
    SystemData.SetDefault();
    FillUnder();
  }
  void TearDown() override {
    ReleaseGameFonts();
    for (int i = 0; i < SYS_BMP_COUNT; ++i) DDReleaseSurface(&Off_Sys[i]);
    cDrawTest::TearDown();
  }
  static void FillUnder() { DDFillSurfacePal(&BackBuffer, kUnderColour); }
  static std::vector<uint32_t> Frame() {
    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px[size_t(y) * 640 + x] = PixelAt(&BackBuffer, x, y);
    return px;
  }
  // Pixels of the rectangle (inside the screen) that still show the frame before.
  static int Unchanged(const std::vector<uint32_t>& before, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += PixelAt(&BackBuffer, i, j) == before[size_t(j) * 640 + i];
    return n;
  }
  static bool Shows(const std::vector<uint32_t>& before, int x, int y) {
    return PixelAt(&BackBuffer, x, y) == before[size_t(y) * 640 + x];
  }
};

// The message command's text without a window: its surface's one-dot margin around
// the letters (the corners) and the gaps between them show the stage.
TEST_P(TransparentSurfaces, APlainTextMessageShowsTheStageAroundItsLetters) {
  const std::vector<uint32_t> under = Frame();
  cMessage m;
  m.Set(1, "A  B", 0, 0, 0, 7, 3, 3, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(m.Draw(&BackBuffer, 0), 0);
  const int w = m.m_nWidth, h = m.m_nHeight;
  ASSERT_GT(w, 32);
  EXPECT_TRUE(Shows(under, 96, 96));
  EXPECT_TRUE(Shows(under, 96 + w - 1, 96 + h - 1));
  EXPECT_LT(Unchanged(under, 96, 96, w, h), w * h);  // the letters are drawn
  EXPECT_GT(Unchanged(under, 96, 96, w, h), w * h / 4);
}

// The title menu, as pictures and as text: the cursor's column left of the items,
// and in the text mode the part of the window the (small) window picture does not
// cover, show the title picture.
TEST_P(TransparentSurfaces, TheTitleMenuShowsTheTitlePictureBesideItsItems) {
  for (int pictures : {1, 0}) {
    SCOPED_TRACE(pictures ? "pictures" : "text");
    SystemData.bTitleMenuCentre = static_cast<uint8_t>(pictures);
    cTitleScene title;
    title.m_Items = {0, 1, 2};
    title.m_nMenuX = 100;
    title.m_nMenuY = 100;
    title.Draw();  // no menu yet: the title picture alone
    const std::vector<uint32_t> under = Frame();
    title.BuildMenu();
    FillUnder();
    title.Draw();
    ASSERT_FALSE(Off_Scene.empty());
    const DDSURFACEDATA& menu = Off_Scene[0];
    if (pictures) {
      EXPECT_TRUE(Shows(under, 100, 100));
      EXPECT_TRUE(Shows(under, 131, 100 + menu.nHeight - 1));
    } else {
      // Below the last caption, beyond the window picture, on a title pixel that
      // is not palette colour 0's.
      EXPECT_TRUE(Shows(under, 170, 100 + menu.nHeight - 2));
    }
    EXPECT_LT(Unchanged(under, 100, 100, menu.nWidth, menu.nHeight), menu.nWidth * menu.nHeight);
  }
}

// The world map's ranking beside an active stage: its window's frame is drawn,
// and the map shows where the window picture (smaller than the window here) and
// the text leave the surface empty.
TEST_P(TransparentSurfaces, TheWorldMapRankingShowsTheMapWhereItsWindowIsEmpty) {
  cEdWorldStage stage;
  stage.nPassage = kWorldEntryStage;
  SaveData.bShowRanking = 1;
  ASSERT_TRUE(SystemData.RankingOn(cEdSystem::kStory));
  cWorldMapScene map;
  map.m_pEntry = &stage;
  map.BuildRankingSurface();
  const std::vector<uint32_t> under = Frame();
  map.DrawStageInfo();
  EXPECT_FALSE(Shows(under, 367, 64 + 100));  // the frame's left side
  EXPECT_TRUE(Shows(under, 367 + 200, 64 + 300));
  EXPECT_TRUE(Shows(under, 367 + 270, 64 + 350));
  SaveData.bShowRanking = 0;
}

// Text in the font with atlases (each character a cell of its atlas) and in the
// one without (drawn through the font's work surface), and the font's digit
// sheet: the leading space and the gaps between the strokes show what is under.
TEST_P(TransparentSurfaces, TextShowsWhatIsUnderItsGaps) {
  for (int font : {1, 2}) {
    SCOPED_TRACE(font);
    ASSERT_EQ(Fonts[1].HasAtlases(), true);
    FillUnder();
    const std::vector<uint32_t> under = Frame();
    Fonts[font].Draw(&BackBuffer, 100, 300, " AB");
    int w = 0, h = 0;
    Fonts[font].GetTextExtent(&w, &h, " AB");
    ASSERT_GT(w, 16);
    EXPECT_TRUE(Shows(under, 100 + 2, 300 + 2));
    EXPECT_LT(Unchanged(under, 100, 300, w, h), w * h);
    EXPECT_GT(Unchanged(under, 100, 300, w, h), w * h / 3);

    DDSURFACEDATA& digits = Off_Num[font];
    DDBltFast(&BackBuffer, 100, 400, digits.nWidth, digits.nHeight, &digits, 0, 0, 1);
    EXPECT_LT(Unchanged(under, 100, 400, digits.nWidth, digits.nHeight), digits.nWidth * digits.nHeight);
    EXPECT_GT(Unchanged(under, 100, 400, digits.nWidth, digits.nHeight), digits.nWidth * digits.nHeight / 4);
  }
}

// The shot sheets: each 16 x 16 shot in the middle of its 32 x 32 slot, the
// slot's margin transparent.
TEST_P(TransparentSurfaces, TheShotSheetsAreTransparentAroundEachShot) {
  cStageScene scene;
  scene.ComposeShotImages();
  const std::vector<uint32_t> under = Frame();
  for (int sheet : {63, 64}) {
    SCOPED_TRACE(sheet);
    FillUnder();
    DDBltFast(&BackBuffer, 100, 50, 256, 400, &Off_Sys[sheet], 0, 0, 1);
    EXPECT_TRUE(Shows(under, 100, 50));
    EXPECT_TRUE(Shows(under, 100 + 31, 50 + 31));
    EXPECT_TRUE(Shows(under, 100 + 7, 50 + 20));
    EXPECT_LT(Unchanged(under, 108, 58, 16, 16), 16 * 16);
  }
}

// Character effects that draw through a work square filled as transparent: the
// lens (its circle reaches beyond the character) and, on a scaled character under
// DirectDraw, the turn that turns the picture at its size inside the square of
// its diagonal. Outside the character the stage shows.
TEST_P(TransparentSurfaces, CharacterEffectsShowTheStageAroundTheCharacterInTheirSquare) {
  // A sheet whose cells are drawn whole, so that only the work square can be empty.
  ASSERT_TRUE(WriteSheetPicture("chara.bmp", 640, 64, [](int, int) { return kCharaColour; }));
  for (int s : {4, 5, 22, 23})
    ASSERT_EQ(DDCreateSurfaceFromFile(&Off_Sys[s], "chara.bmp", 1, DDBpp(), DDMEMKIND_VIDEO, 0, 0, 0, 0, 0, 0), 0);
  SelectTileSurfaces();
  Database.CharaEffectList.assign(1, CharaEffectDef(0, {0, 0, 0, 0, 0}));
  Database.CharaEffectList.push_back(CharaEffectDef(12, {10, 100, 100, 16, 16}));
  Database.CharaEffectList.push_back(CharaEffectDef(7, {10, 30, 30, 0, 0}));
  Database.MakeWorkingCopies();
  PrepareCharaEffects(CharaEffectTable, CharaEffectTableRev);
  struct Case {
    const char* what;
    int effect, scale;
    int probeX, probeY;  // inside the effect's square, outside the character
  } cases[] = {
      // The lens: centre (232, 182), reach 45, the character at (200..231, 150..181).
      {"lens", 1, 1, 240, 190},
      // Turned by 30 degrees at scale 2: the square of 90 dots from (187, 137).
      {"turn", 2, 2, 188, 138},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillUnder();
    const std::vector<uint32_t> under = Frame();
    cChara chara;
    chara.m_Def.nGraphicKind = 1;
    chara.m_Def.nGiant = static_cast<int8_t>(c.scale);
    chara.m_nBaseDrawWidth = chara.m_nBaseDrawHeight = 32;
    chara.m_nDrawWidth = chara.m_nDrawHeight = 32 * c.scale;
    chara.m_nScreenLeft = 200;
    chara.m_nScreenTop = 150;
    chara.StartCharaEffect(c.effect, 0, 0);
    for (int f = 0; f < 2; ++f) {
      GRAPHICSOURCE source;
      chara.SetDrawSource(source, 0);
      EXPECT_EQ(chara.DrawCharaEffect(&BackBuffer, source, 0, 1), 0);
    }
    EXPECT_FALSE(Shows(under, 216, 166));  // the character's middle
    EXPECT_TRUE(Shows(under, c.probeX, c.probeY));
  }
}

// The sight mask: its window, square or round, shows what is under it, and the
// mask's colour covers the rest.
TEST_P(TransparentSurfaces, TheSightMaskShowsWhatIsUnderItsWindow) {
  cStageScene scene;
  Player.emplace_back();
  Player.front().m_nSightDots = 64;
  for (int shape : {0, 1}) {
    SCOPED_TRACE(shape ? "round" : "square");
    Player.front().m_Def.nSightShape = static_cast<int8_t>(shape);
    scene.CreateSightSurfaces(&SightMask, &SightShape);
    FillUnder();
    const std::vector<uint32_t> under = Frame();
    // The mask's middle, where the window is, over the screen's.
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &SightMask, SightMask.nWidth / 2 - 320, SightMask.nHeight / 2 - 240, 1);
    EXPECT_TRUE(Shows(under, 320, 240));
    EXPECT_TRUE(Shows(under, 320 - 50, 240 + 10));
    EXPECT_FALSE(Shows(under, 5, 5));
    EXPECT_FALSE(Shows(under, 320, 240 + 100));
  }
  ReleaseSightSurfaces();
  Player.clear();
}

// An empty keyed surface under DirectDraw, and any surface filled as transparent
// (a render target and one in system memory, wholly or in part), shows what is
// under it; palette colour 0 fills the same way.
TEST_P(TransparentSurfaces, EmptyAndTransparentFilledSurfacesShowWhatIsUnder) {
  const std::vector<uint32_t> under = Frame();
  for (int system : {0, 1}) {
    SCOPED_TRACE(system ? "system memory" : "render target");
    DDSURFACEDATA sd;
    ASSERT_TRUE(DDCreateSurface(&sd, 48, 16, 1, system, system ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, 0, 0));
    if (!lpDTCon) {
      FillUnder();
      DDBltFast(&BackBuffer, 10, 10, 48, 16, &sd, 0, 0, 1);
      EXPECT_EQ(Unchanged(under, 10, 10, 48, 16), 48 * 16);
    }
    DDFillSurfacePal(&sd, 40);
    DDFillRectTransparent(&sd, 0, 0, 16, 16);
    DDFillRectPal(&sd, 32, 0, 16, 16, 0);
    FillUnder();
    DDBltFast(&BackBuffer, 10, 10, 48, 16, &sd, 0, 0, 1);
    EXPECT_EQ(Unchanged(under, 10, 10, 16, 16), 16 * 16);
    EXPECT_EQ(Unchanged(under, 26, 10, 16, 16), 0);
    EXPECT_EQ(Unchanged(under, 42, 10, 16, 16), 16 * 16);
    DDFillSurfaceTransparent(&sd);
    FillUnder();
    DDBltFast(&BackBuffer, 10, 10, 48, 16, &sd, 0, 0, 1);
    EXPECT_EQ(Unchanged(under, 10, 10, 48, 16), 48 * 16);
    DDReleaseSurface(&sd);
  }
}

std::vector<TransparentCase> TransparentCases() {
  std::vector<TransparentCase> cases;
  for (draw_tool::DrawConfig c : {draw_tool::DrawConfig{0, 8, 0}, draw_tool::DrawConfig{0, 16, 0},
                                  draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 16, 0},
                                  draw_tool::DrawConfig{1, 32, 0}})
    for (eKeySource key : {kPaletteEntry0, kSettingsRgb, kPaletteOtherEntry}) cases.push_back({c, key});
  return cases;
}

std::string TransparentCaseName(const testing::TestParamInfo<TransparentCase>& i) {
  static const char* const kKeyNames[] = {"PaletteKey", "RgbKey", "PaletteKeyNotEntry0"};
  return std::string(BackEndName(i.param.config.backEnd)) + std::to_string(i.param.config.bpp) +
         kKeyNames[i.param.key];
}

INSTANTIATE_TEST_SUITE_P(Configs, TransparentSurfaces, testing::ValuesIn(TransparentCases()), TransparentCaseName);

}  // namespace

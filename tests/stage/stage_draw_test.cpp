// The stage drawing in-process on the real drawing layer: layers behind and in
// front, blocks, characters with their marks and gauges, the sight window, the
// layer tiling, the screen colour and the ends of death sequences. Pictures are
// made here, each a plain colour per region, so a probe names what it shows.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/base/shell_globals.h"
#include "app/svc/mode_manager.h"
#include "chara/block_map.h"
#include "chara/chara.h"
#include "chara/command_handlers.h"
#include "chara/item.h"
#include "chara/palette_icon.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "platform/display/png_writer.h"
#include "stage/layer_rules.h"
#include "stage/screen_color.h"
#include "stage/item_taking.h"
#include "stage/sight_mask.h"
#include "stage/stage_scene.h"
#include "tests/support/draw_fixture.h"

namespace {

// Palette indexes of the made-up pictures.
enum : int { kBackLayer = 20, kFrontLayer = 30, kBlockCell = 40, kCharaCell = 50, kMarkCell = 60 };

// FNV-1a over the back buffer's pixels as XRGB.
uint64_t FrameHash() {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      h ^= PixelAt(&BackBuffer, x, y);
      h *= 1099511628211ull;
    }
  return h;
}

void SaveFrame(const std::string& path) {
  std::vector<uint32_t> px(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) px[size_t(y) * 640 + x] = PixelAt(&BackBuffer, x, y);
  plat::WritePngFile(path, px.data(), 640, 480);
}

class StageDraw : public cDrawTest, public testing::WithParamInterface<draw_tool::DrawConfig> {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    ASSERT_TRUE(StartLayer(GetParam()));
    // Blocks: cell (c, r) of the block sheet has colour kBlockCell + c * 15 + r... kept small.
    ASSERT_TRUE(
        WriteSheetPicture("block.bmp", 64, 480, [](int x, int y) { return kBlockCell + x / 32 * 15 + y / 32; }));
    // Characters: column k of row 0 is kCharaCell + k, with a keyed 4-dot border.
    ASSERT_TRUE(WriteSheetPicture("chara.bmp", 640, 64, [](int x, int y) {
      const int lx = x % 32, ly = y % 32;
      if (lx < 4 || lx >= 28 || ly < 4 || ly >= 28) return 0;
      return kCharaCell + x / 32 + y / 32 * 20;
    }));
    ASSERT_TRUE(WriteSheetPicture("mark.bmp", 64, 480, [](int x, int y) {
      // A mark covers only its top-left quarter.
      return x % 32 < 16 && y % 32 < 16 ? kMarkCell + x / 32 * 15 + y / 32 : 0;
    }));
    // Gauges: rows from y 128, 16 apart; row r is colour 100 + r.
    ASSERT_TRUE(
        WriteSheetPicture("accessory.bmp", 128, 208, [](int, int y) { return y >= 128 ? 100 + (y - 128) / 16 : 1; }));
    ASSERT_TRUE(LoadSysSheet(2, "block.bmp") && LoadSysSheet(3, "block.bmp"));
    for (int f = 0; f < 2; ++f) ASSERT_TRUE(LoadSysSheet(4 + f, "chara.bmp") && LoadSysSheet(22 + f, "chara.bmp"));
    ASSERT_TRUE(LoadSysSheet(43, "mark.bmp") && LoadSysSheet(44, "mark.bmp") && LoadSysSheet(49, "accessory.bmp"));
    SelectTileSurfaces();

    // The characters drawn are the test's own, not those of a stage played before.
    StageChara.clear();
    Player.clear();
    StageData = cEdStage();
    StageData.Layers.clear();
    StageData.bPriorityGroups = 0;
    SystemData.bPauseLayersOnly = 0;
    ModeManager.m_nFrameRate = 60;
    m_scene = std::make_unique<cStageScene>();
    CurrentStage.store(m_scene.get());
    // A 40 x 30 stage with its margin: 60 x 50 cells, row stride 64; view at (320, 320).
    Axis(m_scene->m_ScrollX, 60, 6);
    Axis(m_scene->m_ScrollY, 50, 0);
    ResetBlockMap(64 * 50);
  }
  void TearDown() override {
    StageChara.clear();
    Player.clear();
    ResetBlockMap(0);
    ReleaseSightSurfaces();
    CurrentStage.store(nullptr);
    m_scene.reset();
    for (int i = 0; i < SYS_BMP_COUNT; ++i) DDReleaseSurface(&Off_Sys[i]);
    cDrawTest::TearDown();
  }
  static void Axis(cScrollAxis& a, int cells, int shift) {
    a.m_nCells = cells;
    a.m_nStrideShift = shift;
    a.m_dPos = 320;
  }
  // A picture layer in slot i (front 0 or 1) from a picture file.
  void AddLayer(int front, const char* file, bool shown = true) {
    cEdBgLayer layer;
    layer.nDepth = front;
    layer.bShown = shown;
    layer.dFactorX = layer.dFactorY = 1.0;
    const int slot = 55 + StageData.Layers.Count();
    StageData.Layers.push_back(layer);
    if (file) {
      ASSERT_TRUE(LoadSysSheet(slot, file));
    }
  }
  void AddFill(int front, int colour) {
    cEdBgLayer layer;
    layer.nDepth = front;
    layer.bFill = 1;
    layer.nFillColor = colour;
    StageData.Layers.push_back(layer);
  }
  // A block of graphic g on the block sheet at screen cell (k, j) of the view.
  static void PutBlock(int k, int j, int g, int layer = 0) {
    cEdBlock b;
    b.nGraphic = static_cast<int16_t>(g);
    b.nLayer = static_cast<int8_t>(layer);
    AddCellBlock((10 + k) + ((10 + j) << 6), b);
  }
  // A 32 x 32 character showing column `column` of the character sheet at screen (x, y).
  static void MakeChara(cChara& c, int x, int y, int column, int scale = 1) {
    c.m_Def.nGraphicKind = 1;
    c.m_Def.nGraphicSub = static_cast<int16_t>(column);
    c.m_Def.nGiant = static_cast<int8_t>(scale);
    c.m_nGraphic = 0;
    c.m_nFacing = 0;
    c.m_nBaseDrawWidth = c.m_nBaseDrawHeight = 32;
    c.m_nDrawWidth = c.m_nDrawHeight = 32 * scale;
    c.m_nWidth = c.m_nHeight = 32 * scale;
    c.m_dX = 320 + x;
    c.m_dY = 320 + y;
    c.m_dRight = c.m_dX + c.m_nWidth - 1;
    c.m_dBottom = c.m_dY + c.m_nHeight - 1;
  }
  cPlayer& AddPlayer(int x, int y) {
    Player.emplace_back();
    MakeChara(Player.back(), x, y, 0);
    Player.back().m_nKind = 0;
    return Player.back();
  }
  uint32_t At(int x, int y) { return PixelAt(&BackBuffer, x, y); }
  std::unique_ptr<cStageScene> m_scene;
};

TEST_P(StageDraw, BackLayerBehindBlocksAndCharactersFrontLayerOverThem) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  // The front layer: a band over rows 0..7 of every 64, keyed elsewhere.
  ASSERT_TRUE(WriteSheetPicture("front.bmp", 64, 64, [](int, int y) { return y < 8 ? kFrontLayer : 0; }));
  AddLayer(0, "back.bmp");
  AddLayer(1, "front.bmp");
  PutBlock(2, 3, 1);      // at screen (64, 96): cell (0, 1) of the sheet
  PutBlock(4, 3, 16, 1);  // a block of the front drawing layer: cell (1, 1)
  AddPlayer(200, 60);     // the band of the front layer crosses its rows 4..7
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(10, 20), SheetColor(kBackLayer));
  EXPECT_EQ(At(70, 110), SheetColor(kBlockCell + 1));
  EXPECT_EQ(At(140, 110), SheetColor(kBlockCell + 16));
  EXPECT_EQ(At(216, 80), SheetColor(kCharaCell));   // the character's middle
  EXPECT_EQ(At(201, 80), SheetColor(kBackLayer));   // its keyed border
  EXPECT_EQ(At(216, 66), SheetColor(kFrontLayer));  // the front band over it
  EXPECT_EQ(At(10, 66), SheetColor(kFrontLayer));
}

// Overlapping bodies: the player (column 0 of the sheet) at (200, 200), a stage
// character (column 1) at (208, 208). Without the priority setting one pass draws
// the player before every character; with it, eight passes by priority, the
// player first within its own.
TEST_P(StageDraw, DrawingPrioritiesDecideWhoIsInFront) {
  AddFill(0, 70);
  cPlayer& p = AddPlayer(200, 200);
  StageChara.emplace_back();
  cStageChara& c = StageChara.back();
  MakeChara(c, 208, 208, 1);
  c.m_nKind = 1;
  c.m_bInView = 1;
  struct Case {
    int priorities, playerZ, charaZ, front;
  } cases[] = {{0, 5, 0, kCharaCell + 1}, {1, 5, 0, kCharaCell}, {1, 0, 5, kCharaCell + 1},
               {1, 2, 2, kCharaCell + 1}, {1, 7, 6, kCharaCell}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "priorities " << k.priorities << " player " << k.playerZ << " chara "
                                    << k.charaZ);
    StageData.bPriorityGroups = k.priorities;
    p.m_Def.z = static_cast<int8_t>(k.playerZ);
    c.m_Def.z = static_cast<int8_t>(k.charaZ);
    m_scene->Draw(1, 0, 1, 0);
    EXPECT_EQ(At(224, 224), SheetColor(k.front));
    EXPECT_EQ(At(206, 206), SheetColor(kCharaCell));      // the player alone
    EXPECT_EQ(At(232, 232), SheetColor(kCharaCell + 1));  // the character alone
  }
}

// With the game-wide setting that hides the stage during the pause, the pause
// menu's drawing shows only the layers, back and front, and the screen colour:
// no blocks, no characters. Play's own drawing and other phases show them.
TEST_P(StageDraw, ThePauseMenuHidesTheStageBehindItsLayersWhenAsked) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  ASSERT_TRUE(WriteSheetPicture("front.bmp", 64, 64, [](int, int y) { return y < 8 ? kFrontLayer : 0; }));
  AddLayer(0, "back.bmp");
  AddLayer(1, "front.bmp");
  PutBlock(2, 3, 1);
  AddPlayer(200, 100);
  struct Case {
    int phase, hide, fromPlay;
    bool shown;
  } cases[] = {{cStageScene::kPauseMenu, 1, 0, false},
               {cStageScene::kPauseMenu, 0, 0, true},
               {cStageScene::kStageClear, 1, 0, true},
               {cStageScene::kPauseMenu, 1, 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << k.phase << " hide " << k.hide << " from play " << k.fromPlay);
    m_scene->m_nPhase = k.phase;
    SystemData.bPauseLayersOnly = k.hide;
    m_scene->Draw(k.fromPlay, 1 - k.fromPlay, k.fromPlay, 0);
    EXPECT_EQ(At(70, 110), SheetColor(k.shown ? kBlockCell + 1 : kBackLayer));
    EXPECT_EQ(At(216, 116), SheetColor(k.shown ? kCharaCell : kBackLayer));
    EXPECT_EQ(At(10, 66), SheetColor(kFrontLayer));  // the front layer either way
  }
  SystemData.bPauseLayersOnly = 0;
}

// Items: the picture changes every 15 drawn frames and a held frame keeps it; the
// mark covers the picture's top-left quarter; a hidden item with a mark draws
// neither; an item of size 2 is stretched over 64 x 64.
TEST_P(StageDraw, ItemsAnimateShowTheirMarkAndHiddenOnesDrawNothing) {
  enum : int { kItemCell = 150 };
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  // Cell (column k, row j) of the item sheet has colour kItemCell + k * 15 + j.
  ASSERT_TRUE(WriteSheetPicture("item.bmp", 128, 480, [](int x, int y) { return kItemCell + x / 32 * 15 + y / 32; }));
  ASSERT_TRUE(LoadSysSheet(40, "item.bmp") && LoadSysSheet(41, "item.bmp"));
  StageData.nItemBoxW = StageData.nItemBoxH = 32;
  auto add = [](int x, int y, int size, int hidden, int mark) {
    cEdItem def;
    def.nGraphic = 1;  // cells (0, 1) and (1, 1)
    def.nSize = static_cast<int8_t>(size);
    def.bHidden = static_cast<int8_t>(hidden);
    def.bOverlay = 1;
    def.nOverlayCell = static_cast<int16_t>(mark);
    cItem& item = ItemList.emplace_back();
    item.Setup(static_cast<int>(ItemList.size()), def, 0);
    item.m_dX = 320 + x;
    item.m_dY = 320 + y;
    item.ClampX(-1);
    item.ClampY(-1);
  };
  add(100, 100, 1, 0, 2);
  add(200, 100, 1, 1, 2);
  add(300, 100, 2, 0, 0);
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(120, 120), SheetColor(kItemCell + 1));
  EXPECT_EQ(At(104, 104), SheetColor(kMarkCell + 2));
  EXPECT_EQ(At(204, 104), SheetColor(kBackLayer));
  EXPECT_EQ(At(220, 120), SheetColor(kBackLayer));
  EXPECT_EQ(At(360, 160), SheetColor(kItemCell + 1));
  for (int i = 0; i < 30; ++i) m_scene->Draw(1, 1, 1, 0);  // held: no frame advances
  EXPECT_EQ(At(120, 120), SheetColor(kItemCell + 1));
  for (int i = 1; i < 15; ++i) m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(120, 120), SheetColor(kItemCell + 16));
  EXPECT_EQ(At(360, 160), SheetColor(kItemCell + 16));
  ItemList.clear();
}

// A held frame (a message waiting for its key in the middle of a logic step) shows
// nothing that play took out earlier in that step, though the lists keep it until
// the step's sweep: a character removed, an item taken, a shot spent in the contact
// pass. The ones beside them, still in play, are drawn.
TEST_P(StageDraw, AHeldFrameShowsNothingThatPlayTookOutEarlierInTheStep) {
  enum : int { kItemCell = 150, kShotColour = 200 };
  AddFill(0, 70);
  ASSERT_TRUE(WriteSheetPicture("item.bmp", 128, 480, [](int x, int y) { return kItemCell + x / 32 * 15 + y / 32; }));
  ASSERT_TRUE(LoadSysSheet(40, "item.bmp") && LoadSysSheet(41, "item.bmp"));
  ASSERT_TRUE(WriteSheetPicture("shots.bmp", 64, 480, [](int, int) { return kShotColour; }));
  for (int sheet : {20, 21}) ASSERT_TRUE(LoadSysSheet(sheet, "shots.bmp"));
  StageData.nItemBoxW = StageData.nItemBoxH = 32;
  for (int k = 0; k < 2; ++k) {
    cStageChara& c = StageChara.emplace_back();
    MakeChara(c, 100 + 100 * k, 100, 1);
    c.m_nKind = 1;
    c.m_nId = 10 + k;
    c.m_bInView = 1;
    cEdItem def;
    def.nGraphic = 1;
    cItem& item = ItemList.emplace_back();
    item.Setup(20 + k, def, 0);
    item.m_dX = 320 + 100 + 100 * k;
    item.m_dY = 320 + 200;
    item.ClampX(-1);
    item.ClampY(-1);
    cShot& shot = m_scene->m_Shots.emplace_back();
    shot.m_nWidth = shot.m_nBaseWidth = shot.m_nDrawWidth = shot.m_nBaseDrawWidth = 16;
    shot.m_nHeight = shot.m_nBaseHeight = shot.m_nDrawHeight = shot.m_nBaseDrawHeight = 16;
    shot.m_dX = 320 + 100 + 100 * k;
    shot.m_dY = 320 + 300;
    shot.ClampX(-1);
    shot.ClampY(-1);
  }
  StageChara.front().MarkRemoved();
  ItemList.front().m_bRemoved = 1;
  m_scene->m_Shots.front().m_bSpent = 1;
  m_scene->DrawHeldFrame();
  EXPECT_EQ(At(116, 116), SheetColor(70)) << "the removed character";
  EXPECT_EQ(At(216, 116), SheetColor(kCharaCell + 1));
  EXPECT_EQ(At(116, 216), SheetColor(70)) << "the taken item";
  EXPECT_EQ(At(216, 216), SheetColor(kItemCell + 1));
  EXPECT_EQ(At(108, 308), SheetColor(70)) << "the spent shot";
  EXPECT_EQ(At(208, 308), SheetColor(kShotColour));
  m_scene->m_Shots.clear();
  ItemList.clear();
}

// Palette icons: the item's own 16 x 16 picture, a shot cell shrunk to 16 x 16,
// and nothing for a kind beyond the table or a graphic beyond its sheet.
TEST_P(StageDraw, PaletteIconsDrawTheirCellAt16DotsAndNothingOutsideTheSheet) {
  enum : int { kMini = 150, kShotCell = 190 };
  ASSERT_TRUE(WriteSheetPicture("mini.bmp", 64, 32, [](int x, int y) { return kMini + x / 32 * 2 + y / 16; }));
  ASSERT_TRUE(WriteSheetPicture("shot.bmp", 128, 64, [](int x, int y) { return kShotCell + x / 64 * 2 + y / 32; }));
  ASSERT_TRUE(LoadSysSheet(42, "mini.bmp") && LoadSysSheet(63, "shot.bmp"));
  AddFill(0, 70);
  m_scene->Draw(1, 0, 1, 0);
  struct Case {
    int kind, graphic, frame, expected;
  };
  const Case cases[] = {
      {2, 1, 0, kMini + 1},       // row 1 of the small pictures' first column
      {2, 15, 0, kMini + 2},      // the second column
      {3, 31, 0, kShotCell + 3},  // column 1, row 1 of the shot sheet, shrunk
      {2, 2, 0, 70},              // below the sheet: nothing
      {2, -1, 0, 70},
      {5, 0, 0, 70},              // no such kind
      {4, 1, 0, 70},              // no special bitmap loaded
  };
  int x = 20;
  for (const Case& c : cases) {
    DrawPaletteIcon(&BackBuffer, x, 40, c.kind, c.graphic, c.frame);
    EXPECT_EQ(At(x + 8, 48), SheetColor(c.expected)) << "kind " << c.kind << " graphic " << c.graphic;
    EXPECT_EQ(At(x + 17, 48), SheetColor(70)) << "the icon is 16 dots wide";
    x += 40;
  }
}

TEST_P(StageDraw, HiddenLayersShowColour16AndAFirstFillKeysThePicturesAfterIt) {
  AddLayer(0, nullptr, false);
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(320, 240), SheetColor(16));
  // A fill first, then a picture with a keyed half: the fill shows through.
  StageData.Layers.clear();
  AddFill(0, 70);
  ASSERT_TRUE(WriteSheetPicture("half.bmp", 64, 64, [](int x, int) { return x < 32 ? kBackLayer : 0; }));
  AddLayer(0, "half.bmp");
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(10, 10), SheetColor(kBackLayer));
  EXPECT_EQ(At(40, 10), SheetColor(70));
  // A fill colour beyond the palette draws no colour of it and reads nothing wrong.
  StageData.Layers.clear();
  AddFill(0, 4000);
  DDFillSurfacePal(&BackBuffer, 5);
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_NE(At(40, 10), SheetColor(70));
}

TEST_P(StageDraw, LayerTilesStartAtTheColumnOfTheScrollFactor) {
  // Column x of the picture has colour 1 + x: the first screen column names it.
  ASSERT_TRUE(WriteSheetPicture("columns.bmp", 100, 30, [](int x, int) { return 1 + x; }));
  AddLayer(0, "columns.bmp");
  StageData.Layers[0].dFactorX = 0.5;
  for (const auto& [view, first] : std::vector<std::pair<double, int>>{{320, 0}, {420, 50}, {519.4, 99}}) {
    SCOPED_TRACE(view);
    m_scene->m_ScrollX.m_dPos = view;
    // (trunc(view + 0.5) - 320) x 0.5, truncated, modulo the width.
    EXPECT_EQ(LayerTileStart(LayerOrigin(view, 0, 320, 0.5, 0, true), 100), first);
    m_scene->Draw(1, 0, 1, 0);
    EXPECT_EQ(At(0, 5), SheetColor(1 + first));
    EXPECT_EQ(At(100 - first, 5), SheetColor(1));  // the next tile starts at column 0
    EXPECT_EQ(At(0, 35), SheetColor(1 + first));    // and the next row alike
  }
}

TEST(StageLayerRules, OriginsWrapAndAutoScrollStaysInRange) {
  EXPECT_EQ(LayerTileStart(-30, 100), 70);
  EXPECT_EQ(LayerTileStart(250, 100), 50);
  EXPECT_EQ(LayerTileStart(7, 0), 0);
  // Vertical: no rounding of the view.
  EXPECT_EQ(LayerOrigin(419.9, 0, 320, 1.0, 0, false), 99);
  EXPECT_EQ(LayerOrigin(419.9, 0, 320, 1.0, 0, true), 100);
  EXPECT_EQ(LayerOrigin(400, 12.5, 320, 9.0, 1, true), 92);
  // A speed larger than the picture wraps once; the drawing's modulo does the rest.
  double p = 0;
  for (int i = 0; i < 5; ++i) p = ScrollLayerPosition(p, 150, 64);
  EXPECT_EQ(p, -430);  // each step -150 + 64
  // The origin 320 - 430 - 320 = -430 starts its tiles at column -430 mod 64 = 18.
  EXPECT_EQ(LayerTileStart(LayerOrigin(320, p, 320, 150, 1, true), 64), 18);
  EXPECT_EQ(ScrollLayerPosition(10, 4, 64), 6);
  EXPECT_EQ(ScrollLayerPosition(2, 4, 64), 62);
  EXPECT_EQ(ScrollLayerPosition(62, -4, 64), 2);
}

TEST_P(StageDraw, TheSightWindowOpensAroundThePlayer) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cPlayer& p = AddPlayer(304, 224);  // centred on (320, 240)
  struct Case {
    int mode, dots;
    uint32_t centre, inCircleOnly, far;
  };
  const uint32_t back = SheetColor(kBackLayer), mask = SheetColor(16);
  // (320 + 60, 240 + 60) lies inside the square and outside the circle of 64.
  const Case cases[] = {{1, 64, SheetColor(kCharaCell), mask, mask},
                        {3, 64, SheetColor(kCharaCell), back, mask},
                        {1, 0, mask, mask, mask},
                        {0, 64, SheetColor(kCharaCell), back, back},
                        {1, 5000, SheetColor(kCharaCell), back, back}};  // clamped: everything seen
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.dots);
    p.m_Def.nSightShape = static_cast<int8_t>(c.mode);
    p.m_nSightDots = c.dots;
    m_scene->CreateSightSurfaces(&SightMask, &SightShape);
    EXPECT_EQ(SightMask.nWidth, 1280 + 2 * SightRadius(c.dots, c.mode));
    m_scene->Draw(1, 0, 1, 0);
    EXPECT_EQ(At(320, 240), c.centre);
    EXPECT_EQ(At(380, 300), c.inCircleOnly);
    EXPECT_EQ(At(5, 5), c.far);
  }
}

// With the transparent colour given as an RGB value the colour key is that RGB,
// not palette colour 0: the window is still cut out of the mask, round or square.
TEST_P(StageDraw, TheSightWindowIsTransparentUnderAnRgbColourKey) {
  ASSERT_TRUE(DDInitPaletteAndTransmit(1, 1, 2, 3));
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cPlayer& p = AddPlayer(304, 224);
  p.m_nSightDots = 64;
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    p.m_Def.nSightShape = static_cast<int8_t>(mode);
    m_scene->CreateSightSurfaces(&SightMask, &SightShape);
    m_scene->Draw(1, 0, 1, 0);
    EXPECT_EQ(At(360, 240), SheetColor(kBackLayer));  // in the window, beside the player
    EXPECT_EQ(At(5, 5), SheetColor(16));
  }
}

// A sight that looks ahead in a circle puts the circle's centre r dots ahead of the
// player's back edge, so a larger r flattens the edge beside the player: every
// radius counts, up to the 2032 dots a sight byte can hold. Facing right at screen
// x 304 with its centre at y 240, row 430 is open from x 304 + r - floor(sqrt(r^2 -
// 190^2)): x 327 for 800, 323 for 1008, 313 for 2032.
TEST_P(StageDraw, ALookAheadCircleHonoursSightsBeyondTheScreen) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cPlayer& p = AddPlayer(304, 224);
  p.m_Def.nSightShape = 2;
  p.m_nFacing = 1;
  const uint32_t back = SheetColor(kBackLayer), mask = SheetColor(16);
  struct Case {
    int dots, x;
    uint32_t seen;
  } cases[] = {{800, 326, mask},  {800, 327, back},  {1008, 322, mask}, {1008, 323, back},
               {2032, 312, mask}, {2032, 313, back}, {4000, 313, back}};  // beyond a byte: as 2032
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dots << " dots at x " << c.x);
    p.m_nSightDots = c.dots;
    m_scene->CreateSightSurfaces(&SightMask, &SightShape);
    m_scene->Draw(1, 0, 1, 0);
    EXPECT_EQ(At(c.x, 430), c.seen);
  }
}

// Sights that look ahead (modes 2 and 4) move the window toward the facing by the
// sight less half the drawing width: with a sight of 64 and a 32-dot player whose
// centre is (320, 240), the circle's centre is 48 dots ahead of it.
TEST_P(StageDraw, ASightThatLooksAheadOpensInFrontOfThePlayer) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cPlayer& p = AddPlayer(304, 224);
  p.m_nSightDots = 64;
  const uint32_t back = SheetColor(kBackLayer), mask = SheetColor(16);
  struct Case {
    int mode, facing;
    uint32_t ahead, behind;  // 100 dots ahead of the player's centre, 40 behind it
  } cases[] = {{2, 1, back, mask}, {2, 0, back, mask}, {4, 1, back, mask}, {1, 1, mask, back}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " facing " << c.facing);
    p.m_Def.nSightShape = static_cast<int8_t>(c.mode);
    p.m_nFacing = c.facing;
    m_scene->CreateSightSurfaces(&SightMask, &SightShape);
    m_scene->Draw(1, 0, 1, 0);
    const int ahead = c.facing == 1 ? 1 : -1;
    EXPECT_EQ(At(320 + 100 * ahead, 240), c.ahead);
    EXPECT_EQ(At(320 - 40 * ahead, 240), c.behind);
    EXPECT_EQ(At(320 + 48 * ahead, 240 + 60), c.mode == 1 ? mask : back);  // below the window's centre
  }
}

// The item a character carries blinks above its head: hidden for 63 drawn frames,
// shown from the 64th to the 95th, hidden again at the 96th, which starts the next
// round. A 32-dot character at (100, 100) with a 32-dot item: the icon at (108, 84).
TEST_P(StageDraw, TheCarriedItemsIconShowsInTheLastThirdOfEvery96Frames) {
  enum : int { kMini = 150 };
  ASSERT_TRUE(WriteSheetPicture("mini.bmp", 64, 32, [](int x, int y) { return kMini + x / 32 * 2 + y / 16; }));
  ASSERT_TRUE(LoadSysSheet(42, "mini.bmp"));
  AddFill(0, 70);
  StageChara.emplace_back();
  cStageChara& c = StageChara.back();
  MakeChara(c, 100, 100, 1);
  c.m_nKind = 1;
  c.m_bInView = 1;
  cEdItem item;
  item.nGraphicKind = 2;
  item.nGraphic = 1;  // the small pictures' second row
  c.m_Item.Setup(1, item, 1);
  std::vector<int> shown;
  for (int frame = 1; frame <= 96 + 64; ++frame) {
    m_scene->Draw(1, 0, 1, 0);
    if (At(116, 92) == SheetColor(kMini + 1)) shown.push_back(frame);
  }
  std::vector<int> want;
  for (int f = 64; f <= 95; ++f) want.push_back(f);
  want.push_back(96 + 64);
  EXPECT_EQ(shown, want);
  EXPECT_EQ(At(107, 92), SheetColor(70));  // 16 dots wide from x 108
  EXPECT_EQ(At(116, 100), SheetColor(70)); // and 16 high from y 84: the character's keyed border below
}

// Where the carried item's icon stands and who shows one: 16 x 16, its left at the
// character's middle less a quarter of the item's 32 dots, its top half the item's
// height above the character's top (a 32-dot character at (100, 100): (108, 84);
// one of 64 dots: (124, 84)). A hidden item, a transparent character and a
// character without an item show none, and frames drawn out of view do not count
// towards the 64th.
TEST_P(StageDraw, TheCarriedItemsIconStandsAboveTheMiddleOfACarrierInView) {
  enum : int { kMini = 150 };
  ASSERT_TRUE(WriteSheetPicture("mini.bmp", 64, 32, [](int x, int y) { return kMini + x / 32 * 2 + y / 16; }));
  ASSERT_TRUE(LoadSysSheet(42, "mini.bmp"));
  AddFill(0, 70);
  struct Case {
    const char* what;
    int scale, hidden, transparent, graphic, framesOutOfView;
    int left;
    bool shown;
  } cases[] = {
      {"32 dots", 1, 0, 0, 1, 0, 108, true},
      {"64 dots", 2, 0, 0, 1, 0, 124, true},
      {"40 frames out of view first", 1, 0, 0, 1, 40, 108, true},
      {"a hidden item", 1, 1, 0, 1, 0, 108, false},
      {"a transparent character", 1, 0, 1, 1, 0, 108, false},
      {"no item", 1, 0, 0, 0, 0, 108, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StageChara.clear();
    cStageChara& c = StageChara.emplace_back();
    MakeChara(c, 100, 100, 1, k.scale);
    c.m_nKind = 1;
    c.m_Def.bTransparent = static_cast<int8_t>(k.transparent);
    cEdItem item;
    item.nGraphicKind = 2;
    item.nGraphic = static_cast<int16_t>(k.graphic);  // 1: the small pictures' second row
    item.bHidden = static_cast<int8_t>(k.hidden);
    c.m_Item.Setup(1, item, 1);
    c.m_bInView = 0;
    for (int frame = 0; frame < k.framesOutOfView; ++frame) m_scene->Draw(1, 0, 1, 0);
    c.m_bInView = 1;
    for (int frame = 1; frame < 64; ++frame) m_scene->Draw(1, 0, 1, 0);
    EXPECT_EQ(At(k.left + 8, 92), SheetColor(70)) << "before the 64th frame in view";
    m_scene->Draw(1, 0, 1, 0);
    const uint32_t icon = k.shown ? SheetColor(kMini + 1) : SheetColor(70);
    EXPECT_EQ(At(k.left, 84), icon);
    EXPECT_EQ(At(k.left + 15, 99), icon);
    EXPECT_EQ(At(k.left - 1, 92), SheetColor(70));
    EXPECT_EQ(At(k.left + 16, 92), SheetColor(70));
    EXPECT_EQ(At(k.left + 8, 83), SheetColor(70));
  }
}

// An item taken with its window shows its 16 x 16 picture centred above the
// player (at screen (300, 200): (308, 184)) for 30 drawn frames, rising a dot every
// 4, where it first stood however the player moves; the 31st frame ends it.
TEST_P(StageDraw, ATakenItemsWindowRisesAboveThePlayerForHalfASecond) {
  enum : int { kMini = 150 };
  ASSERT_TRUE(WriteSheetPicture("mini.bmp", 64, 32, [](int x, int y) { return kMini + x / 32 * 2 + y / 16; }));
  ASSERT_TRUE(LoadSysSheet(42, "mini.bmp"));
  AddFill(0, 70);
  cPlayer& p = AddPlayer(300, 200);
  p.m_nHP = 1;  // alive after the item's (empty) command list
  cEdItem def;
  def.nGraphicKind = 2;
  def.nGraphic = 1;  // the small pictures' second row
  def.bItemWindow = 1;
  cItem item;
  item.Setup(1, def, 0);
  item.m_bActive = 1;
  EXPECT_EQ(TakeItem(&item, p), 0);
  ASSERT_EQ(m_scene->m_Messages.size(), 1u);
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE(frame);
    m_scene->Draw(1, 0, 1, 0);
    if (frame == 1) p.m_dX += 100;  // the window stays where it first stood
    const int top = 184 - frame / 4;
    EXPECT_EQ(At(308, top), SheetColor(kMini + 1));
    EXPECT_EQ(At(323, top + 15), SheetColor(kMini + 1));
    EXPECT_EQ(At(307, top), SheetColor(70));
    EXPECT_EQ(At(308, top - 1), SheetColor(70));
    EXPECT_EQ(At(308, top + 16), SheetColor(70));
  }
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_TRUE(m_scene->m_Messages.empty());
  EXPECT_EQ(At(316, 180), SheetColor(70));
}

// Drawing checks a block's conditions before its hidden flag, as for any block in
// view: a hidden block latches while its conditions hold in view, and stays solid.
TEST_P(StageDraw, AHiddenBlockInViewLatchesItsConditions) {
  AddFill(0, 70);
  m_scene->m_StageVars.assign(255, 0);
  cEdBlock b;
  b.nGraphic = 1;
  b.nHitKind = 1;
  b.bHidden = 1;
  cEdCondition held;
  held.nKind = cEdCondition::kStageVar;
  held.nVarIndex = 3;
  held.nCompare = 2;  // at least
  held.nValue = 5;
  b.Conditions.push_back(held);
  b.bCondLatch = 1;
  const int cell = (10 + 2) + ((10 + 3) << 6);
  AddCellBlock(cell, b);
  m_scene->m_StageVars.At(3) = 5;
  m_scene->Draw(1, 0, 1, 0);
  m_scene->m_StageVars.At(3) = 0;
  EXPECT_TRUE(CellLatched(cell));
  EXPECT_EQ(CellHitKind(cell, 0), 1);
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(70, 110), SheetColor(70));  // hidden all the same
}

TEST_P(StageDraw, BlocksAndMarksBeyondTheirSheetsDrawNothing) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cEdBlock b;
  b.nGraphic = 9999;
  b.bOverlay = 1;
  b.nOverlayCell = 9999;
  AddCellBlock(10 + (10 << 6), b);
  b.nGraphic = -5;
  b.nOverlayCell = -20;
  AddCellBlock(11 + (10 << 6), b);
  b.nGraphic = 1;
  b.nOverlayCell = 16;  // from (32, 32) of the mark sheet
  AddCellBlock(12 + (10 << 6), b);
  cPlayer& p = AddPlayer(200, 200);
  p.m_Def.bMarkShown = 1;
  p.m_Def.mark = 30000;
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(5, 5), SheetColor(kBackLayer));
  EXPECT_EQ(At(40, 5), SheetColor(kBackLayer));
  EXPECT_EQ(At(70, 5), SheetColor(kMarkCell + 16));
  EXPECT_EQ(At(70, 25), SheetColor(kBlockCell + 1));
  EXPECT_EQ(At(201, 205), SheetColor(kBackLayer));  // the keyed border, no mark
}

// Markers: the body as a frame and the body hit box filled, each in its colour,
// blinking to the next colour after eight drawn frames; a marker hidden draws nothing.
TEST_P(StageDraw, PlayerMarkersFrameTheBodyAndFillABoxAndBlink) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cPlayer& p = AddPlayer(200, 200);
  p.m_BodyBox.nOffsetX = p.m_BodyBox.nOffsetY = 4;
  p.m_BodyBox.nWidth = p.m_BodyBox.nHeight = 8;
  p.m_ItemBox.nWidth = p.m_ItemBox.nHeight = 32;
  StageData.nShowPlayerBody = 2;
  StageData.nColorPlayerBody = 3;
  StageData.nShowPlayerHit = 1;
  StageData.nColorPlayerHit = 5;
  StageData.nShowPlayerBox2 = 0;  // the second box, hidden
  StageData.nColorPlayerBox2 = 6;
  m_scene->Draw(1, 0, 1, 0);
  // Colour c is the palette group from entry 208 + 4c.
  EXPECT_EQ(At(200, 216), SheetColor(220));  // the body's left edge
  EXPECT_EQ(At(231, 231), SheetColor(220));
  EXPECT_EQ(At(206, 206), SheetColor(228));  // inside the body box
  EXPECT_NE(At(220, 220), SheetColor(220));
  EXPECT_NE(At(220, 220), SheetColor(232));
  for (int i = 0; i < 8; ++i) m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(200, 216), SheetColor(221));
  EXPECT_EQ(At(206, 206), SheetColor(229));
  StageData.nShowPlayerBody = StageData.nShowPlayerHit = 0;

  // The second and third box settings show the boxes they are named after: the
  // shot box (the second box's size) and the item box (the third's).
  p.m_ShotBox.nOffsetX = p.m_ShotBox.nOffsetY = 2;
  p.m_ShotBox.nWidth = p.m_ShotBox.nHeight = 6;
  p.m_ItemBox.nOffsetX = p.m_ItemBox.nOffsetY = 20;
  p.m_ItemBox.nWidth = p.m_ItemBox.nHeight = 10;
  StageData.nShowPlayerBox2 = StageData.nShowPlayerBox3 = 1;
  StageData.nColorPlayerBox3 = 2;  // from entry 216
  for (int i = 0; i < 23; ++i) m_scene->Draw(1, 0, 1, 0);  // back to the groups' first colours
  EXPECT_EQ(At(204, 204), SheetColor(232));  // inside the shot box
  EXPECT_EQ(At(225, 225), SheetColor(216));  // inside the item box
  StageData.nShowPlayerBox2 = StageData.nShowPlayerBox3 = 0;
  StageData.nColorPlayerBox2 = StageData.nColorPlayerBox3 = 0;
}

// A box's offset added to the body's place in 64 bits: a box far beyond the
// screen on one side draws nothing, however wide, and one that reaches back onto
// the screen from beyond the int range draws what of it lies there.
TEST_P(StageDraw, MarkersOffsetBeyondTheIntRangeDrawOnlyWhatLiesOnTheScreen) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  const struct {
    int x, offset, width, mode;
    int first, last;  // the columns of row 210 in the box's colour (-1: none)
  } cases[] = {
      {392, INT_MAX, INT_MAX, 1, -1, -1},        // starts beyond the right edge
      {392, INT_MAX, 8, 2, -1, -1},
      {-40, INT_MIN, INT_MAX, 1, -1, -1},        // ends before the left edge
      {-40, INT_MIN, 8, 2, -1, -1},
      {392, INT_MIN, INT_MAX, 1, 0, 390},        // reaches back onto the screen
      {10, INT_MIN, INT_MAX, 2, 8, 8},           // its right side on the screen
      {392, -400, 8, 1, -1, -1},
  };
  StageData.nColorPlayerHit = 5;  // from entry 228
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " offset " << c.offset << " width " << c.width);
    Player.clear();
    cPlayer& p = AddPlayer(c.x, 200);
    p.m_BodyBox.nOffsetX = c.offset;
    p.m_BodyBox.nOffsetY = 0;
    p.m_BodyBox.nWidth = c.width;
    p.m_BodyBox.nHeight = 16;
    StageData.nShowPlayerHit = c.mode;
    m_scene->Draw(1, 0, 1, 0);
    int first = -1, last = -1;
    for (int x = 0; x < 640; ++x)
      if (At(x, 210) == SheetColor(228)) {
        if (first < 0) first = x;
        last = x;
      }
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  StageData.nShowPlayerHit = 0;
  StageData.nColorPlayerHit = 0;
}

// The markers are measured as they are drawn: the giant scale's status operation
// doubles the body box marker at once, and its blink goes on where it was (the
// markers are not started again).
TEST_P(StageDraw, AGiantScaleResizesTheMarkersAtOnceAndKeepsTheirBlink) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cPlayer& p = AddPlayer(200, 200);
  p.m_Def.nGiant = 1;
  p.m_BodyBox.nOffsetX = p.m_BodyBox.nOffsetY = p.m_BodyBox.nBaseOffsetX = p.m_BodyBox.nBaseOffsetY = 4;
  p.m_BodyBox.nWidth = p.m_BodyBox.nHeight = p.m_BodyBox.nBaseWidth = p.m_BodyBox.nBaseHeight = 8;
  StageData.nShowPlayerHit = 1;
  StageData.nColorPlayerHit = 5;  // from entry 228
  auto count = [&](int entry) {
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += At(x, y) == SheetColor(entry) ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 7; ++i) m_scene->Draw(1, 0, 1, 0);
  ASSERT_EQ(count(228), 64);
  cEdCommand giant;
  giant.nType = 23;
  giant.Values = {0, 5, 2};  // oneself, the giant scale, 2
  // The scale keeps the character inside the stage's outer limits.
  m_scene->m_ScrollX.m_nOuterLimit = m_scene->m_ScrollY.m_nOuterLimit = 4000;
  ExecStatusOperation2(p, giant);
  m_scene->Draw(1, 0, 1, 0);  // the eighth frame: the next colour of the group
  EXPECT_EQ(count(229), 16 * 16);
  EXPECT_EQ(count(228), 0);
  StageData.nShowPlayerHit = 0;
  StageData.nColorPlayerHit = 0;
}

TEST_P(StageDraw, GaugesStayInsideTheirFiftyDots) {
  ASSERT_TRUE(WriteSheetPicture("back.bmp", 64, 64, [](int, int) { return kBackLayer; }));
  AddLayer(0, "back.bmp");
  cPlayer& p = AddPlayer(300, 200);  // gauge from x 291, HP at y 197, SP at y 193
  p.m_Def.mhp = 10;
  p.m_nHP = 25;
  p.m_HPGauge = cGauge{120, -40, -0.5, 125};  // above the maximum, with a loss
  p.m_Def.msp = 10;
  p.m_nSP = 0;
  p.m_SPGauge = cGauge{50, 30, 0.5, 0};       // nothing left, with a gain
  m_scene->Draw(1, 0, 1, 0);
  EXPECT_EQ(At(291, 197), SheetColor(101));  // the bar, clamped to 50
  EXPECT_EQ(At(340, 197), SheetColor(101));
  EXPECT_EQ(At(341, 197), SheetColor(kBackLayer));
  EXPECT_EQ(At(290, 197), SheetColor(kBackLayer));
  EXPECT_EQ(At(291, 193), SheetColor(100));  // an empty SP bar shows its background only
  EXPECT_EQ(At(341, 193), SheetColor(kBackLayer));
  EXPECT_EQ(p.m_HPGauge.nFrames, 119);
  EXPECT_DOUBLE_EQ(p.m_HPGauge.dChange, -39.5);
  EXPECT_EQ(p.m_SPGauge.dChange, 0);  // below 60 frames left the change is gone

  // An ordinary hit, dot by dot along the HP line: the bar over its length from row
  // 1 (row 2 at the warning level: 30 percent of the maximum here), a loss after it
  // from row 3, a gain ending at the bar's end from row 4, the rest row 0.
  const cVector<cEdStatusItem> savedItems = SystemData.StatusItems;
  SystemData.StatusItems.resize(5);
  SystemData.StatusItems[2].nWarning = 30;
  SystemData.StatusItems[2].bWarnPercent = 1;
  struct Run {
    int from, to, row;
  };
  struct Case {
    const char* what;
    int hp;
    cGauge gauge;
    std::vector<Run> runs;
  };
  const Case cases[] = {
      {"a loss", 6, {120, -10, 0.5, 30}, {{0, 29, 1}, {30, 39, 3}, {40, 49, 0}}},
      {"a gain", 6, {120, 8, 0.5, 30}, {{0, 21, 1}, {22, 29, 4}, {30, 49, 0}}},
      {"at the warning level", 3, {120, 0, 0, 15}, {{0, 14, 2}, {15, 49, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.m_nHP = c.hp;
    p.m_HPGauge = c.gauge;
    m_scene->Draw(1, 0, 1, 0);
    for (const Run& r : c.runs) {
      EXPECT_EQ(At(291 + r.from, 197), SheetColor(100 + r.row)) << "x " << 291 + r.from;
      EXPECT_EQ(At(291 + r.to, 197), SheetColor(100 + r.row)) << "x " << 291 + r.to;
    }
    EXPECT_EQ(At(291, 198), SheetColor(100 + c.runs.front().row));  // two rows high
    EXPECT_EQ(At(291, 199), SheetColor(kBackLayer));
  }
  SystemData.StatusItems = savedItems;
}

// Where a message stands, by its position mode, shown by the top-left of the
// extra-life icon it draws (16 x 16; a timed message of 30 frames has not risen in
// its first frame). A character at screen (100, 100) and the player at (300, 200),
// both 32 x 32; the view scrolled to 330.5 across. Keeping inside moves a window
// (its size given here) back onto the screen below the status bar.
TEST_P(StageDraw, MessagesStandByTheirPositionModeAndKeepInside) {
  AddPlayer(300, 200).m_nId = 0;
  StageChara.emplace_back();
  MakeChara(StageChara.back(), 100, 100, 1);
  StageChara.back().m_nId = 7;
  m_scene->m_ScrollX.m_dPos = 330.5;
  for (cChara* c : {static_cast<cChara*>(&Player.front()), static_cast<cChara*>(&StageChara.back())}) c->m_dX += 10.5;
  struct Case {
    int mode, blockX, blockY, offsetX, offsetY, keep, w, h;
    int x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 4, 6, 0, 16, 16, 320 - 8 + 4, 240 - 8 + 6},  // the screen's middle
      {1, 0, 0, 4, 6, 0, 16, 16, 112, 100 - 16 + 6},         // above its character
      {2, 0, 0, 4, 6, 0, 16, 16, 112, 100 + 32 + 1 + 6},     // below it
      {3, 0, 0, 4, 6, 0, 16, 16, 112, 100 + 16 - 8 + 6},     // on it
      {4, 0, 0, 4, 6, 0, 16, 16, 312, 200 - 16 + 6},         // the player's places
      {5, 0, 0, 4, 6, 0, 16, 16, 312, 200 + 33 + 6},
      {6, 0, 0, 4, 6, 0, 16, 16, 312, 200 + 8 + 6},
      {7, 3, 2, 4, 6, 0, 16, 16, 96 + 4, 64 + 6},                      // a screen block
      {8, 3, 2, 4, 6, 0, 16, 16, 13 * 32 + 4 - 331, 12 * 32 + 6 - 320},  // a stage block
      {7, 17, 5, 16, 0, 1, 100, 16, 540, 160},  // 560 + 100 reaches 639: back to 540
      {7, 17, 5, 16, 0, 0, 100, 16, 560, 160},
      {7, 19, 5, 15, 0, 1, 16, 16, 624, 160},   // 623 + 16 reaches 639 too
      {7, -1, 0, 4, 6, 1, 16, 16, 0, 20},       // above the status bar's bottom
      {7, 5, 14, 4, 6, 1, 16, 40, 164, 440},    // 454 + 40 reaches 479: 480 - 40
      // Offsets at the ends of the int range stay on their side of the screen.
      {0, 0, 0, INT_MAX, INT_MAX, 1, 16, 16, 624, 464},
      {0, 0, 0, INT_MIN, INT_MIN, 1, 16, 16, 0, 20},
      {0, 0, 0, INT_MAX - 300, 0, 1, 16, 16, 624, 240 - 8},
      {7, INT_MAX, 0, INT_MAX, 0, 1, 16, 16, 624, 20},
      {8, 0, 0, INT_MIN, INT_MAX, 1, 16, 16, 0, 464},
      {0, 0, 0, INT_MAX, 0, 0, 16, 16, -1, -1},  // off the screen, not wrapped onto it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " block " << c.blockX << "," << c.blockY);
    cMessage m;
    m.Set(3, nullptr, 0, 0, 0, c.mode, c.blockX, c.blockY, c.offsetX, c.offsetY, c.keep, 0, 2, 30, 0, 7, 1, 0, 0, 0,
          0, 0, 0, 0);
    if (c.mode >= 4 && c.mode <= 6) m.m_nChara = 0;
    m.m_nWidth = c.w;
    m.m_nHeight = c.h;
    DDFillSurfacePal(&BackBuffer, 70);
    ASSERT_EQ(m.Draw(&BackBuffer, 0), 0);
    int left = -1, top = -1;
    for (int y = 0; y < 480 && top < 0; ++y)
      for (int x = 0; x < 640; ++x)
        if (At(x, y) == SheetColor(1)) {
          left = x;
          top = y;
          break;
        }
    EXPECT_EQ(left, c.x);
    EXPECT_EQ(top, c.y);
  }
  // A message that follows a character that is gone ends at once.
  cMessage lost;
  lost.Set(3, nullptr, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 30, 0, 99, 1, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(lost.Draw(&BackBuffer, 0), 1);
}

// A timed message's time at the ends of the int range: the lowest ends at the
// first counted frame like any time below 0, instead of wrapping round to the
// highest; the highest counts down by one. Held, a message that does not count
// keeps its time, and one below 0 still ends.
TEST_P(StageDraw, ATimedMessageAtTheEndsOfTheIntRangeNeitherWrapsNorEndsEarly) {
  const struct {
    int time, counts, held;
    int ended, after;
  } cases[] = {{INT_MIN, 0, 0, 1, INT_MIN}, {INT_MIN, 1, 1, 1, INT_MIN}, {INT_MIN, 0, 1, 1, INT_MIN},
               {0, 0, 0, 1, -1},           {INT_MAX, 0, 0, 0, INT_MAX - 1}, {INT_MAX, 1, 1, 0, INT_MAX - 1},
               {INT_MAX, 0, 1, 0, INT_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << " counts " << c.counts << " held " << c.held);
    cMessage m;
    m.Set(3, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, cMessage::kTimedDisplay, c.time, c.counts, 0, 1, 0, 0, 0, 0, 0,
          0, 0);
    EXPECT_EQ(m.Draw(&BackBuffer, c.held), c.ended);
    EXPECT_EQ(m.m_nDisplayTime, c.after);
  }
}

// The plain drawer at scale 1 and 2 with a mark, reviewed once as a picture.
TEST_P(StageDraw, ThePlainDrawerAtScaleOneAndTwo) {
  AddFill(0, 16);
  for (int scale : {1, 2}) {
    StageChara.emplace_back();
    cStageChara& c = StageChara.back();
    MakeChara(c, 100 + 120 * scale, 100, 3, scale);
    c.m_nKind = 1;
    c.m_bInView = 1;
    c.m_Def.bMarkShown = 1;
    c.m_Def.mark = 16;
  }
  m_scene->Draw(1, 0, 1, 0);
  // Scale 1: column 3 at (220, 100); its mark's quarter over the top left.
  EXPECT_EQ(At(236, 120), SheetColor(kCharaCell + 3));
  EXPECT_EQ(At(222, 102), SheetColor(kMarkCell + 16));
  // Scale 2: stretched to 64 x 64 at (340, 100), the keyed border 8 dots wide.
  EXPECT_EQ(At(346, 140), SheetColor(16));
  EXPECT_EQ(At(349, 140), SheetColor(kCharaCell + 3));
  EXPECT_EQ(At(395, 140), SheetColor(kCharaCell + 3));
  EXPECT_EQ(At(343, 130), SheetColor(kMarkCell + 16));  // the mark stretched too
  const draw_tool::DrawConfig c = GetParam();
  if (const char* dir = std::getenv("KORVANE_REVIEW_DIR"))
    SaveFrame(std::string(dir) + "/plain-drawer-" + std::to_string(c.backEnd) + "-" + std::to_string(c.bpp) + ".png");
  // Reviewed: a 24-dot square under a 16-dot mark, and the same at twice the size.
  EXPECT_EQ(FrameHash(), 0x4eb8bc5d79d5b5b3ull) << std::hex << FrameHash();
}

TEST_P(StageDraw, DeathsEndInDrawingAndTheSweepRemovesThem) {
  AddFill(0, 16);
  StageChara.emplace_back();
  MakeChara(StageChara.back(), 100, 100, 1);
  StageChara.back().m_nKind = 1;
  StageChara.back().m_bDead = 1;
  cPlayer& p = AddPlayer(300, 200);
  p.m_bDead = 1;
  // A held frame (a message holding play, the pause menu) leaves the death to play's
  // own drawing: how many there are must not change when play sees it end.
  m_scene->Draw(0, 1, 0, 1);
  ASSERT_EQ(StageChara.size(), 1u);
  EXPECT_FALSE(StageChara.front().DeathEnded());
  EXPECT_EQ(p.m_nDeathFrames, 0);  // held frames do not shorten the wait
  // The play phase's drawing sweeps it; the player waits one second of frames.
  m_scene->m_nPhase = cStageScene::kPlay;
  SaveData.nLives = 0;
  bStartupStage = 0;
  ModeManager.m_nPlayKind = 0;
  for (int i = 0; i < 60; ++i) m_scene->Draw(1, 0, 1, 1);
  EXPECT_TRUE(StageChara.empty());
  EXPECT_EQ(m_scene->m_nPhase, cStageScene::kPlay);
  // The 61st frame ends the wait: no life is left, so game over straight away.
  m_scene->Draw(1, 0, 1, 1);
  EXPECT_EQ(m_scene->m_nPhase, cStageScene::kGameOver);
}

// A defeated character with a death effect is drawn through it until it ends, and
// only then removed. Growing from 32 to 44 dots at 2 a frame (one tenth of a second:
// 12 / 6), its seventh frame draws it 44 dots wide from (94, 94) and ends it; the
// next frame's sweep takes it away. The icon that follows it (above it, rising 7
// dots) goes in the frame its death ends: it follows no character that has ended.
TEST_P(StageDraw, ADyingCharacterIsDrawnThroughItsDeathEffectUntilItEnds) {
  AddFill(0, 16);
  const cVector<cEdCharaEffect> saved = Database.CharaEffectList;
  auto useEffects = [](const cVector<cEdCharaEffect>& list) {
    Database.CharaEffectList = list;
    Database.MakeWorkingCopies();
    PrepareCharaEffects(CharaEffectTable, CharaEffectTableRev);
  };
  cEdCharaEffect none, grow;
  none.nKind = 0;
  grow.nKind = 11;
  grow.Params[0] = 1;
  grow.Params[1] = 32;
  grow.Params[2] = 44;
  useEffects(cVector<cEdCharaEffect>{none, grow});
  StageChara.emplace_back();
  cStageChara& c = StageChara.back();
  MakeChara(c, 100, 100, 1);
  c.m_nKind = 1;
  c.m_bInView = 1;
  c.m_bDead = 1;
  c.m_nId = 7;
  c.StartCharaEffect(1, 0, 0);
  m_scene->m_Messages.emplace_back();
  m_scene->m_Messages.back().Set(3, nullptr, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.m_nId, 1, 0, 0, 0, 0, 0, 0, 0);
  m_scene->m_nPhase = cStageScene::kPlay;
  m_scene->Draw(1, 0, 1, 1);
  EXPECT_EQ(At(116, 116), SheetColor(kCharaCell + 1));  // at its own size first
  EXPECT_EQ(At(128, 116), SheetColor(16));              // its keyed border
  EXPECT_EQ(At(116, 80), SheetColor(1));                // the icon over (108, 77)
  for (int frame = 2; frame <= 6; ++frame) m_scene->Draw(1, 0, 1, 1);
  EXPECT_FALSE(c.DeathEnded());
  EXPECT_EQ(At(116, 80), SheetColor(1));
  m_scene->Draw(1, 0, 1, 1);
  EXPECT_EQ(At(128, 116), SheetColor(kCharaCell + 1));  // grown by 12 dots
  EXPECT_EQ(At(92, 116), SheetColor(16));
  EXPECT_TRUE(c.DeathEnded());
  EXPECT_EQ(At(116, 80), SheetColor(16));
  EXPECT_TRUE(m_scene->m_Messages.empty());
  m_scene->Draw(1, 0, 1, 1);
  EXPECT_TRUE(StageChara.empty());
  EXPECT_EQ(At(116, 116), SheetColor(16));
  useEffects(saved);
}

INSTANTIATE_TEST_SUITE_P(Configs, StageDraw,
                         testing::Values(draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 32, 0}),
                         [](const testing::TestParamInfo<draw_tool::DrawConfig>& i) {
                           return std::string(i.param.backEnd ? "Direct3D" : "DirectDraw") +
                                  std::to_string(i.param.bpp);
                         });

TEST(StageOverlays, ALeadInWinsAndAmongCommandOverlaysTheFrontOne) {
  auto overlays = [](std::initializer_list<std::array<int, 3>> rows) {
    cVector<cAnimeOverlay> v;
    for (const auto& [leadIn, countdown, paused] : rows) {
      cAnimeOverlay o;
      o.bLeadIn = leadIn;
      o.nCountdown = countdown;
      o.bPaused = paused;
      v.push_back(o);
    }
    return v;
  };
  EXPECT_EQ(ChooseOverlay(overlays({})), -1);
  EXPECT_EQ(ChooseOverlay(overlays({{0, 0, 0}, {0, 0, 0}, {1, 5, 0}})), 2);
  EXPECT_EQ(ChooseOverlay(overlays({{0, 0, 0}, {0, 3, 0}})), 0);
  EXPECT_EQ(ChooseOverlay(overlays({{0, 0, 1}, {0, 3, 0}})), 1);  // a paused one is skipped
  EXPECT_EQ(ChooseOverlay(overlays({{1, 5, 0}, {1, 2, 0}})), 1);  // the lead-in nearest its end
  EXPECT_EQ(ChooseOverlay(overlays({{1, 1, 1}})), -1);
}

TEST(StageScreenColour, TintsRevertsAndFlashes) {
  cScreenColor c;
  // Strength 50 over 1 second: 128 after 60 frames, and it stays.
  c.Set(255, 0, 0, 50, 0, 10, 0, 0);
  for (int i = 0; i < 60; ++i) c.Step(0);
  EXPECT_EQ(c.Step(0), 1);
  EXPECT_EQ(c.nTransparency, 128);
  for (int i = 0; i < 100; ++i) c.Step(0);
  EXPECT_EQ(c.bActive, 1);
  EXPECT_EQ(c.nTransparency, 128);
  // The revert fades the red out over 60 frames and ends.
  c.Set(0, 0, 255, 0, 1, 10, 0, 0);
  EXPECT_EQ(c.nRed, 255);
  EXPECT_EQ(c.Step(0), 2);
  EXPECT_EQ(c.nTransparency, 128);
  int frames = 1;
  while (c.bActive && frames < 1000) {
    c.Step(0);
    ++frames;
  }
  EXPECT_EQ(frames, 61);
  EXPECT_EQ(c.nTransparency, 255);
  // Three flashes, then no colour; held frames change nothing.
  c.Reset();
  c.Set(255, 255, 255, 100, 0, 1, 1, 3);
  c.Step(1);
  EXPECT_EQ(c.nFrame, 0);
  int ends = 0;
  for (int i = 0; i < 100 && c.bActive; ++i) ends += c.Step(0) == 3 ? 1 : 0;
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(c.bActive, 0);
  // A strength of 0 ends when its time is up.
  c.Set(0, 0, 0, 0, 0, 0, 0, 0);
  c.Step(0);
  EXPECT_EQ(c.bActive, 0);
}

// A strength far beyond 0..100, as a damaged command holds it, on the two back
// ends that draw the colour: the transparency holds at the int range's ends on
// every frame of the rise and after it, so a strength below nothing never lays
// the colour and one beyond full strength lays it whole; the revert then fades
// from where the rise held.
class ScreenColourEnds : public cDrawTest, public testing::WithParamInterface<draw_tool::DrawConfig> {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    ASSERT_TRUE(StartLayer(GetParam()));
    m_scene = std::make_unique<cStageScene>();
  }
  void TearDown() override {
    m_scene.reset();
    cDrawTest::TearDown();
  }
  // The stage's colour as the screen shows it after the screen colour's frame.
  uint32_t Seen(int index) {
    if (lpDTCon) return PixelAt(&BackBuffer, 320, 240);
    const PALETTEENTRY& e = ScreenPalette[index];
    return uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
  }
  std::unique_ptr<cStageScene> m_scene;
};

TEST_P(ScreenColourEnds, AStrengthAtTheIntEndsHoldsItsTransparency) {
  constexpr int kStage = 20;  // the stage's palette colour under the white
  const uint32_t stage = SheetColor(kStage);
  auto noChannelAbove = [](uint32_t seen, uint32_t base) {
    for (int shift : {0, 8, 16})
      if ((seen >> shift & 255) > (base >> shift & 255)) return false;
    return true;
  };
  struct Case {
    int strength;
    int at30, atEnd;          // the transparency half way and from the end of the rise on
    int revertAt30;           // the revert's transparency half way
    bool whole;               // the colour lies whole from the second frame on, else never
  } cases[] = {{INT_MIN, INT_MAX, INT_MAX, 1073741951, false},
               {-1000000000, 1275000255, INT_MAX, 1073741951, false},
               {2000000000, -2147483392, -2147483392, -1073741568, true},
               {INT_MAX, -2147483392, -2147483392, -1073741568, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << k.strength);
    cScreenColor& c = m_scene->m_ScreenColor;
    c.Reset();
    c.Set(255, 255, 255, k.strength, 0, 10, 0, 0);  // white over one second
    for (int frame = 0; frame < 100; ++frame) {
      DDFillSurfacePal(&BackBuffer, kStage);
      m_scene->DrawScreenColor(0);
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      const int want = frame == 0 ? 255 : frame == 30 ? k.at30 : frame >= 60 ? k.atEnd : c.nTransparency;
      EXPECT_EQ(c.nTransparency, want);
      const uint32_t seen = Seen(kStage);
      if (k.whole) {
        EXPECT_EQ(seen, frame > 0 ? 0xFFFFFFu : stage);
      } else if (lpDTCon) {
        EXPECT_EQ(seen, stage);
      } else {
        // The palette leans away from the colour, never toward it.
        EXPECT_TRUE(noChannelAbove(seen, stage));
      }
    }
    c.Set(0, 0, 0, 0, 1, 10, 0, 0);
    int frames = 0;
    while (c.bActive && frames < 100) {
      m_scene->DrawScreenColor(0);
      const int want = frames == 30 ? k.revertAt30 : c.nTransparency;
      EXPECT_EQ(c.nTransparency, want);
      ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(c.nTransparency, 255);
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, ScreenColourEnds,
                         testing::Values(draw_tool::DrawConfig{1, 32, 0}, draw_tool::DrawConfig{0, 8, 0}),
                         [](const testing::TestParamInfo<draw_tool::DrawConfig>& i) {
                           return std::string(i.param.backEnd ? "Direct3D" : "DirectDraw") +
                                  std::to_string(i.param.bpp);
                         });

}  // namespace

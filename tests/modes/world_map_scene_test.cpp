// The world-map scene in-process, back from stage play: the auto-save of the
// progress the stage left, the stage that progress opens, the way back after a
// lost life, and the figure's two pictures.
#include <gtest/gtest.h>

#include <vector>

#include "app/base/shell_globals.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "draw/sys_bmp_table.h"
#include "modes/world_map_rules.h"
#include "modes/world_map_scene.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "tests/support/draw_fixture.h"
#include "tests/support/game_window.h"

namespace {

class WorldMapReturn : public cDrawTest {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    OpenStandInWindow();
    ASSERT_TRUE(StartLayer({0, 32, 1}));
    ASSERT_TRUE(plat::MakeDirectory("user_data") && plat::MakeDirectory("user_data\\story"));
    // Stage 1 at (9, 7); stage 2 two cells right, offered once stage 1 is cleared.
    WorldMap = cEdWorldMap();
    cEdWorldEvent first;
    first.nCol = 9;
    first.nRow = 7;
    first.Stages[0].nStageNo = 1;
    first.Stages[0].bNoAutoStart = 1;
    first.Stages[0].strFile = "data\\stg4\\w01-1.stg4";
    cEdWorldEvent second = first;
    second.nCol = 11;
    second.Stages[0].nStageNo = 2;
    second.Stages[0].nNeedFlag = 1;
    WorldMap.Events.push_back(first);
    WorldMap.Events.push_back(second);
    SaveData.Reset();
    SaveData.nMapX = 9;
    SaveData.nMapY = 7;
    SaveData.Flags[1] = 1;  // as the stage clear leaves it
    SaveData.bAutoSave = 1;
    SaveData.nSlot = 2;
  }
  void TearDown() override {
    CloseStandInWindow();
    cDrawTest::TearDown();
  }
};

TEST_F(WorldMapReturn, BackFromAClearedStageTheProgressIsSavedAndTheNextStageOffered) {
  ModeManager.m_nPrevMode = MODE_STAGE;
  {
    cWorldMapScene scene;
    scene.Run();  // Init and the first frame of the fade-in
    EXPECT_EQ(scene.m_nPhase, cWorldMapScene::kFadeIn);
    EXPECT_EQ(scene.Col(), 9);
    EXPECT_EQ(scene.Row(), 7);
  }
  cSaveData saved;
  ASSERT_EQ(saved.Load("user_data\\story\\Story03.dat"), 1);
  EXPECT_EQ(saved.Flags[1], 1);
  EXPECT_EQ(saved.nMapX, 9);
  EXPECT_NE(FindActiveStage(WorldMap, saved, 11, 7), nullptr);
  EXPECT_FALSE(Reported("MessageBox"));
}

TEST_F(WorldMapReturn, FromTheMenuNothingIsSaved) {
  ModeManager.m_nPrevMode = MODE_WORLDMAP_MENU;
  {
    cWorldMapScene scene;
    scene.Run();
  }
  EXPECT_FALSE(m_dir->Exists("user_data/story/Story03.dat"));
}

// Back from a miss on a stage not cleared, the figure steps back to the cell it came
// from; a cell the map does not hold keeps it where it is.
TEST_F(WorldMapReturn, BackFromAMissTheFigureStepsBackOnlyOntoTheMap) {
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  struct Case {
    int prevX, prevY, col, row;
  };
  const Case cases[] = {{8, 7, 8, 7}, {kMin, 7, 9, 7}, {9, kMax, 9, 7}, {20, 7, 9, 7}, {-1, -1, 9, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.prevX) + ", " + std::to_string(c.prevY));
    SaveData.Flags[1] = 0;
    SaveData.bAutoSave = 0;
    SaveData.nMapX = 9;
    SaveData.nMapY = 7;
    SaveData.bMapStepBack = 1;
    SaveData.nMapPrevX = c.prevX;
    SaveData.nMapPrevY = c.prevY;
    ModeManager.m_nPrevMode = MODE_STAGE;
    ModeManager.m_nFadeStep = 10;
    cWorldMapScene scene;
    for (int f = 0; f < 200 && scene.m_nPhase != cWorldMapScene::kMoveCursor; ++f) scene.Run();
    ASSERT_EQ(scene.m_nPhase, cWorldMapScene::kMoveCursor);
    EXPECT_EQ(scene.Col(), c.col);
    EXPECT_EQ(scene.Row(), c.row);
    EXPECT_EQ(scene.m_nViewX, c.col - 9);
  }
}

// Picture numbers at the ends of the int: the chip's picture, the event symbol's
// row and an event far off the map draw nothing, the background shows.
TEST_F(WorldMapReturn, PicturesBeyondTheirSheetsDrawNothing) {
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  for (int picture : {kMax, kMax - 4, 335544320}) {
    SCOPED_TRACE(picture);
    WorldMap.Chips[0].nPicture = picture;
    WorldMap.Events[0].Stages[0].nSymbolRow = picture;
    cEdWorldEvent far = WorldMap.Events[1];
    far.nCol = kMin;
    far.nRow = kMax;
    WorldMap.Events.push_back(far);
    // The view then starts at column 6 and row -5: the rows above the map show the
    // background alone.
    SaveData.nMapX = 15;
    SaveData.nMapY = 2;
    ModeManager.m_nPrevMode = MODE_WORLDMAP_MENU;
    cWorldMapScene scene;
    scene.Run();
    ASSERT_EQ(scene.m_nViewX, 6);
    DDSURFACEDATA* map = &Off_Sys[67];
    const uint32_t back = PixelAt(map, 5, 5);
    const int cells[][2] = {{3, 12}, {5, 12}, {0, 5}, {19, 14}};  // the two events, two chips
    for (const auto& cell : cells)
      EXPECT_EQ(PixelAt(map, 32 * cell[0] + 16, 32 * cell[1] + 16), back) << cell[0] << ", " << cell[1];
    WorldMap.Events.pop_back();
  }
}

// Back from a lost life (the miss menu's way to the map): off an uncleared stage
// onto the cell the figure came from, even for a stage that starts without a
// question; a cleared stage keeps the figure where it stands.
TEST_F(WorldMapReturn, AfterALostLifeTheFigureStepsBackOffAnUnclearedStage) {
  WorldMap.Events[1].Stages[0].bNoAutoStart = 0;
  ModeManager.m_nFadeStep = 10;
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared ? "cleared" : "not cleared");
    SaveData.Flags[2] = cleared ? 1 : 0;
    SaveData.nMapX = 11;
    SaveData.nMapY = 7;
    SaveData.nMapPrevX = 10;
    SaveData.nMapPrevY = 6;
    SaveData.bMapStepBack = 1;
    SaveData.bAutoSave = 0;
    ModeManager.m_nPrevMode = MODE_STAGE;
    ModeManager.m_nNextMode = MODE_WORLDMAP;
    cWorldMapScene scene;
    for (int i = 0; i < 100 && scene.m_nPhase <= cWorldMapScene::kFadeIn; ++i) scene.Run();
    EXPECT_EQ(scene.m_nPhase, cWorldMapScene::kMoveCursor);
    EXPECT_EQ(ModeManager.m_nNextMode, MODE_WORLDMAP);  // no stage entered
    EXPECT_EQ(SaveData.bMapStepBack, 0);
    EXPECT_EQ(scene.Col(), cleared ? 11 : 10);
    EXPECT_EQ(scene.Row(), cleared ? 7 : 6);
    EXPECT_EQ(scene.m_nViewX, scene.Col() - 9);  // the map drawn around the figure
    EXPECT_EQ(scene.m_nViewY, scene.Row() - 7);
  }
  EXPECT_FALSE(Reported("MessageBox"));
}

// The figure's two pictures take turns, 40 draws each.
TEST_F(WorldMapReturn, TheFiguresPicturesShowFortyDrawsEach) {
  ModeManager.m_nPrevMode = MODE_WORLDMAP_MENU;
  cWorldMapScene scene;
  scene.Run();
  scene.m_nFacing = 0;  // down: (0, 64) and (32, 64) of the accessory sheet
  const uint32_t first = PixelAt(&Off_Sys[kSysAccessorySheet], 3, 74);
  const uint32_t second = PixelAt(&Off_Sys[kSysAccessorySheet], 35, 74);
  ASSERT_NE(first, second);
  std::vector<int> runs;  // lengths of the runs of one picture
  uint32_t last = 0;
  for (int draw = 0; draw < 400; ++draw) {
    scene.DrawMarker();
    const uint32_t shown = PixelAt(&BackBuffer, 288 + 3, 224 + 10);
    ASSERT_TRUE(shown == first || shown == second) << draw;
    if (draw == 0 || shown != last) runs.push_back(0);
    ++runs.back();
    last = shown;
  }
  // The first and last runs are cut by the test's window.
  ASSERT_GE(runs.size(), 6u);
  const std::vector<int> whole(runs.begin() + 1, runs.end() - 1);
  EXPECT_EQ(whole, std::vector<int>(whole.size(), 40));
}

}  // namespace

// The world-map scene in-process, back from stage play: the auto-save of the
// progress the stage left, the stage that progress opens, the way back after a
// lost life, and the figure's two pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/base/shell_globals.h"
#include "app/svc/input.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "draw/sys_bmp_table.h"
#include "modes/world_map_rules.h"
#include "modes/story_slots.h"
#include "modes/world_map_scene.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "tests/support/draw_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/play_stage.h"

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
  // The map opened from `from` and faded in.
  static void Open(cWorldMapScene& scene, int from) {
    ModeManager.m_nPrevMode = from;
    ModeManager.m_nNextMode = MODE_WORLDMAP;
    for (int f = 0; f < 100 && scene.m_nPhase <= cWorldMapScene::kFadeIn; ++f) scene.Run();
  }
  // One frame with this input; the scene's phase after it.
  static int Frame(cWorldMapScene& scene, uint16_t directions, uint16_t buttons = 0) {
    Input.At(0) = cInput();
    Input.At(0).m_wDirection = directions;
    Input.At(0).m_wButton = buttons;
    scene.Run();
    Input.At(0) = cInput();
    return scene.m_nPhase;
  }
};

// Back from a lost life onto a cell without a stage (a stage-clear command or a
// common variable took it away): the way back is over all the same, and the next
// opening of the map, from its menu, leaves the figure on the stage it has walked
// onto meanwhile.
TEST_F(WorldMapReturn, TheWayBackFromALostLifeIsOverWhenTheMapHasOpened) {
  SaveData.Flags[1] = 0;
  SaveData.bAutoSave = 0;
  SaveData.nMapX = 8;
  SaveData.nMapY = 7;
  SaveData.nMapPrevX = 8;
  SaveData.nMapPrevY = 6;
  SaveData.bMapStepBack = 1;
  ModeManager.m_nFadeStep = 10;
  {
    cWorldMapScene map;
    Open(map, MODE_STAGE);
    ASSERT_EQ(map.m_nPhase, cWorldMapScene::kMoveCursor);
    EXPECT_EQ(SaveData.bMapStepBack, 0);
    EXPECT_EQ(map.Col(), 8);
    Frame(map, kDirRight);  // onto stage 1
    ASSERT_EQ(map.Col(), 9);
    ASSERT_EQ(Frame(map, 0, kMenuCancel), cWorldMapScene::kFadeOut);
    ASSERT_EQ(ModeManager.m_nNextMode, MODE_WORLDMAP_MENU);
  }
  cWorldMapScene back;
  Open(back, MODE_WORLDMAP_MENU);
  EXPECT_EQ(back.Col(), 9);
  EXPECT_EQ(back.Row(), 7);
}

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

// Chip pictures and event symbol rows at the ends of their sheets: -1 and the
// lowest int lie before the sheet and draw nothing (not picture 0); the last
// picture on the sheet draws, the one after it does not.
TEST_F(WorldMapReturn, PicturesBeforeOrAfterTheirSheetsDrawNothing) {
  ModeManager.m_nPrevMode = MODE_WORLDMAP_MENU;
  cWorldMapScene scene;
  scene.Run();  // the view from (0, 0): map cell (0, 0) is view cell (0, 0)
  ASSERT_EQ(scene.m_nViewX, 0);
  ASSERT_EQ(scene.m_nViewY, 0);
  DDSURFACEDATA* map = &Off_Sys[67];
  DDSURFACEDATA* chips = &Off_Sys[52];
  DDSURFACEDATA* symbols = &Off_Sys[53];
  // The sheets' last pictures: chips in rows of five (as far as the sheet is
  // wide), symbols one a row.
  const int chipColumns = std::min(5, chips->nWidth / 32), chipRows = chips->nHeight / 32;
  const int lastChip = (chipRows - 1) * 5 + chipColumns - 1, lastSymbol = symbols->nHeight / 32 - 1;
  const int chip = WorldMap.Cells[static_cast<size_t>(WorldCellIndex(WorldMap, 0, 0))];
  // A point of each cell that the pictures draw (their keyed parts show the map).
  constexpr int kX = 4, kY = 20;
  auto chipPixel = [&](int n) { return PixelAt(chips, 32 * (n % 5) + kX, 32 * (n / 5) + kY); };
  auto symbolPixel = [&](int row) { return PixelAt(symbols, 32 + kX, 32 * row + kY); };  // stage 1 is cleared
  WorldMap.Chips[static_cast<size_t>(chip)].nPicture = 3;
  WorldMap.Events[0].Stages[0].nSymbolRow = 0;
  WorldMap.bBgPicture = 0;
  scene.RenderMap();
  ASSERT_NE(chipPixel(0), chipPixel(lastChip));
  ASSERT_NE(symbolPixel(0), symbolPixel(lastSymbol));
  const uint32_t back = PixelAt(map, 32 * 5 + kX, 32 * 3 + kY);  // a chip beyond the sheet's width
  ASSERT_NE(back, chipPixel(0));
  ASSERT_NE(back, symbolPixel(0));
  constexpr int kMin = -2147483647 - 1;
  const struct {
    int chip, symbol;
    bool drawn;
  } cases[] = {{-1, -1, false}, {kMin, kMin, false}, {lastChip, lastSymbol, true}, {lastChip + 1, lastSymbol + 1, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.chip);
    WorldMap.Chips[static_cast<size_t>(chip)].nPicture = k.chip;
    WorldMap.Events[0].Stages[0].nSymbolRow = k.symbol;
    scene.RenderMap();
    EXPECT_EQ(PixelAt(map, kX, kY), k.drawn ? chipPixel(k.chip) : back);
    EXPECT_EQ(PixelAt(map, 32 * 9 + kX, 32 * 7 + kY), k.drawn ? symbolPixel(k.symbol) : back);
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

// An automatic stage at (9, 7), and a way to run a visit of the map: the scene
// made as the mode it comes from makes it, faded in, then frames of input.
class WorldMapAutoStage : public WorldMapReturn {
 protected:
  void SetUp() override {
    WorldMapReturn::SetUp();
    WorldMap.Events[0].Stages[0].bNoAutoStart = 0;
    WorldMap.Events[0].Stages[0].strFile = "data\\stg4\\auto-1.stg4";
    SaveData.Flags[1] = 0;
    SaveData.bAutoSave = 0;
    ModeManager.m_nFadeStep = 10;
    // Every cell open to the figure.
    const int open = 5;
    ASSERT_EQ(WorldMap.Chips[open].bBlock, 0);
    WorldMap.Cells.assign(WorldMap.Cells.size(), open);
    ASSERT_TRUE(plat::MakeDirectory("data") && plat::MakeDirectory("data\\stg4"));
  }
  // The stage file that the entry names, with a player to play.
  static void WriteStage() {
    cPlayStage stage(20, 15);
    stage.Map({"", "..P"});
    ASSERT_TRUE(stage.Write("data\\stg4\\auto-1.stg4_752"));
  }
  // How often the map has shown that the stage cannot be loaded.
  int Refusals() const {
    const std::string said =
        ErrorBoxLine(plat::Utf8ToSjis("ステージファイル data\\stg4\\auto-1.stg4 が読み込めません！"));
    int n = 0;
    for (const std::string& line : m_dir->ReportLines()) n += line.find(said) != std::string::npos;
    return n;
  }
  // A visit from `from`: the fade-in, then one frame per word of `directions`
  // (0 none), the scene's phase afterwards.
  int Visit(int from, std::vector<uint16_t> directions, uint16_t lastButtons = 0) {
    ModeManager.m_nPrevMode = from;
    ModeManager.m_nNextMode = MODE_WORLDMAP;
    cWorldMapScene scene;
    for (int f = 0; f < 100 && scene.m_nPhase <= cWorldMapScene::kFadeIn; ++f) scene.Run();
    for (size_t i = 0; i < directions.size() && scene.m_nPhase == cWorldMapScene::kMoveCursor; ++i) {
      Input.At(0) = cInput();
      Input.At(0).m_wDirection = directions[i];
      if (i + 1 == directions.size()) Input.At(0).m_wButton = lastButtons;
      scene.Run();
    }
    Input.At(0) = cInput();
    m_Col = scene.Col();
    return scene.m_nPhase;
  }
  int m_Col = 0;
};

// A new story's first stage stands on the start cell and is entered without a
// step: after button 1 and the question's yes (as the demo's is), or at once. A
// lost life and the miss menu's way back leave the figure on the start cell: no
// question comes while it stands there, and the arrows move it.
TEST_F(WorldMapAutoStage, ANewStorysFirstMissLeavesTheFigureOnTheStartCellFreeToWalk) {
  WriteStage();
  for (bool question : {true, false}) {
    SCOPED_TRACE(question ? "after the question" : "at once");
    WorldMap.Events[0].Stages[0].bNoAutoStart = question ? 1 : 0;
    StartNewStory();
    {
      cWorldMapScene map;
      Open(map, MODE_TITLE);
      if (question) {
        ASSERT_EQ(Frame(map, 0, kMenuConfirm), cWorldMapScene::kEnterStage);
        Frame(map, 0);
        Frame(map, kDirUp);  // from "not now" to "enter the stage"
        Frame(map, 0, kMenuConfirm);
      }
      ASSERT_EQ(map.m_nPhase, cWorldMapScene::kFadeOut);
      ASSERT_EQ(ModeManager.m_nNextMode, MODE_STAGE);
    }
    SaveData.bMapStepBack = 1;  // the miss menu's way back to the map
    cWorldMapScene back;
    Open(back, MODE_STAGE);
    ASSERT_EQ(back.m_nPhase, cWorldMapScene::kMoveCursor);
    EXPECT_EQ(back.Col(), 9);
    EXPECT_EQ(back.Row(), 7);
    EXPECT_EQ(back.m_nViewX, 0);  // the map drawn around the figure
    EXPECT_EQ(back.m_nViewY, 0);
    for (int f = 0; f < 3; ++f) EXPECT_EQ(Frame(back, 0), cWorldMapScene::kMoveCursor) << "frame " << f;
    Frame(back, kDirRight);
    EXPECT_EQ(back.Col(), 10);
    EXPECT_EQ(back.Row(), 7);
    // Back on the start cell, its stage is offered as before: after button 1, or
    // at once with the question.
    EXPECT_EQ(Frame(back, kDirLeft), question ? cWorldMapScene::kMoveCursor : cWorldMapScene::kEnterStage);
  }
  EXPECT_FALSE(Reported("MessageBox"));
}

// A stage that cannot be loaded traps nobody: the map says so once and does not
// try it again while the figure stays on its cell, across the world-map menu too
// (twice there and back), even when the file has appeared meanwhile. Once the
// figure has left the cell and come back, the stage is entered again.
TEST_F(WorldMapAutoStage, AStageThatCannotBeLoadedWaitsUntilTheFigureLeavesItsCell) {
  const std::vector<uint16_t> idle(30, 0);
  EXPECT_EQ(Visit(MODE_TITLE, idle, 2), cWorldMapScene::kFadeOut);  // cancel: to the menu
  EXPECT_EQ(Refusals(), 1);
  EXPECT_EQ(ModeManager.m_nNextMode, MODE_WORLDMAP_MENU);
  for (int trip = 0; trip < 2; ++trip) {
    SCOPED_TRACE(trip);
    EXPECT_EQ(Visit(MODE_WORLDMAP_MENU, idle, 2), cWorldMapScene::kFadeOut);
    EXPECT_EQ(ModeManager.m_nNextMode, MODE_WORLDMAP_MENU);
    EXPECT_EQ(Refusals(), 1);
  }
  WriteStage();
  EXPECT_EQ(Visit(MODE_WORLDMAP_MENU, idle), cWorldMapScene::kMoveCursor);
  EXPECT_EQ(m_Col, 9);
  // A step right and back: the stage is entered, and loads now.
  EXPECT_EQ(Visit(MODE_WORLDMAP_MENU, {kDirRight, 0, kDirLeft}), cWorldMapScene::kEnterStage);
  EXPECT_EQ(Refusals(), 1);
}

// A stage that starts by itself and whose number no stage flag holds (negative,
// or 1000 and more) is not started again right after its clear: its clear sets no
// flag, and it would be played again and again. Stepping off and on starts it.
TEST_F(WorldMapAutoStage, AStageWithoutAFlagIsNotStartedAgainRightAfterItsClear) {
  WriteStage();
  for (int number : {1000, -1, 2147483647}) {
    SCOPED_TRACE(number);
    cEdWorldStage& entry = WorldMap.Events[0].Stages[0];
    entry.nStageNo = number;
    SaveData.nMapX = 9;
    SaveData.nMapY = 7;
    // Back from its clear: the entry being played is this one.
    SaveData.pWorldStage = WorldStageHandleOf(WorldMap, &entry);
    EXPECT_EQ(Visit(MODE_STAGE, std::vector<uint16_t>(30, 0)), cWorldMapScene::kMoveCursor);
    EXPECT_EQ(ModeManager.m_nNextMode, MODE_WORLDMAP);
    // Not across the menu either; then off the cell and back.
    EXPECT_EQ(Visit(MODE_WORLDMAP_MENU, std::vector<uint16_t>(30, 0)), cWorldMapScene::kMoveCursor);
    EXPECT_EQ(Visit(MODE_WORLDMAP_MENU, {kDirRight, 0, kDirLeft}), cWorldMapScene::kEnterStage);
  }
  // A stage with a flag is started by the fade-in as ever while its flag is clear.
  WorldMap.Events[0].Stages[0].nStageNo = 3;
  EXPECT_EQ(Visit(MODE_STAGE, {}), cWorldMapScene::kFadeOut);
  EXPECT_EQ(ModeManager.m_nNextMode, MODE_STAGE);
  EXPECT_EQ(Refusals(), 0);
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

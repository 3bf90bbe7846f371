// Stage set-up on a live scene: the map, the player and the view, the placed
// characters with their copies and carried items, the shot-hit schedule, and the
// stages set-up refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/base/set_up_watch.h"
#include "app/svc/mode_manager.h"
#include "chara/block_map.h"
#include "chara/command_handlers.h"
#include "chara/firing.h"
#include "chara/flow_conditions.h"
#include "chara/flow_run.h"
#include "chara/item.h"
#include "chara/jump_rules.h"
#include "chara/jump_run.h"
#include "app/svc/input.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "app/sound/sound_requests.h"
#include "app/svc/window_requests.h"
#include "data/command.h"
#include "data/project_globals.h"
#include "data/shot_def.h"
#include "platform/clock.h"
#include "stage/shot_schedule.h"
#include "stage/spawning.h"
#include "stage/stage_scene.h"
#include "stage/stage_setup.h"
#include "tests/support/play_stage.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/fresh_input.h"
#include "tests/support/test_clock.h"

namespace {

class StageSetUp : public ::testing::Test {
 protected:
  cFreshInput m_input;
  void SetUp() override {
    Database.AnimeSetList.resize(1);
    // A game's progress as a new game starts it: no start position or carried
    // status of a stage played before.
    SaveData.Reset();
    m_Scene = std::make_unique<cStageScene>();
    CurrentStage.store(m_Scene.get());
    ModeManager.m_nPlayKind = 3;
    SystemData.bRecordReplay = 0;
  }
  void TearDown() override {
    StageChara.clear();
    ItemList.clear();
    Player.clear();
    ResetBlockMap(0);
    CurrentStage.store(nullptr);
    m_Scene.reset();
  }
  // The stage as the loader leaves it (links resolved), then set up.
  void Load(cEdStage stage) {
    cTempDir dir(false);
    const std::string path = dir.Path() + "/s.stg4_752";
    ASSERT_TRUE(stage.Save(path.c_str()));
    ASSERT_TRUE(StageData.Load(path.c_str()));
    PlayStageData.CopySettings(StageData);
    SetStage(0, 1);
  }
  static cPlayStage Field(int columns = 30, int rows = 20) {
    cPlayStage s(columns, rows);
    std::vector<std::string> map(static_cast<size_t>(rows - 2), "");
    map.push_back("..P.....E");
    map.push_back(std::string(static_cast<size_t>(columns), '#'));
    s.Map(map);
    // The outer limits at the stage's margins, as the editor saves them.
    s.Settings().nScrollOffsetX = (columns + 20) * 32 - 640;
    s.Settings().nScrollOffsetY = (rows + 20) * 32 - 640;
    return s;
  }
  static cEdItem PlacedItem(int col, int row) {
    cEdItem i;
    i.nGraphic = 1;
    i.nCol = static_cast<int16_t>(col);
    i.nRow = static_cast<int16_t>(row);
    return i;
  }
  std::unique_ptr<cStageScene> m_Scene;
};

// The parts of the set-up as a watcher hears them, "+NAME" as one begins and
// "-NAME" as it ends, with the number of the stage's characters then.
std::vector<std::string> gSetUpHeard;
void HearSetUp(const char* part, bool begins) {
  gSetUpHeard.push_back((begins ? "+" : "-") + std::string(part) + " " + std::to_string(StageChara.size()));
}

// The play fuzzer measures the set-up as a part of its own: it is named while it
// runs, around the characters it places.
TEST_F(StageSetUp, TheSetUpIsNamedToAWatcherWhileItRuns) {
  gSetUpHeard.clear();
  SetSetUpWatcher(&HearSetUp);
  Load(Field().Build());
  SetSetUpWatcher(nullptr);
  EXPECT_EQ(gSetUpHeard, (std::vector<std::string>{"+the stage set up 0", "-the stage set up 1"}));
}

TEST_F(StageSetUp, ThePlayerStandsOnItsCellWithTheViewCentredAndClamped) {
  Load(Field().Build());
  ASSERT_EQ(Player.size(), 1u);
  const cPlayer& p = Player.front();
  // Column 2, row 18: cell (12, 28); a 16 x 24 body standing on the cell's floor.
  EXPECT_EQ(p.m_dX, 12 * 32 + 8 + 0.5);
  EXPECT_EQ(p.m_dY, 28 * 32 + 8);
  EXPECT_EQ(p.m_nFacing, 0);
  // The stage's lower left corner: the view held at the stage's left and bottom.
  EXPECT_EQ(m_Scene->m_ScrollX.m_dPos, 320);
  EXPECT_EQ(m_Scene->m_ScrollY.m_dPos, (20 + 10) * 32 - 480);
  EXPECT_EQ(m_Scene->m_ScrollX.m_bClamped, 1);
  // The map: a solid floor on row 19, nothing above it.
  const int shift = m_Scene->m_ScrollX.m_nStrideShift;
  EXPECT_EQ(shift, 6);  // 30 + 19 = 49 < 64
  EXPECT_EQ(BlockMap.Count(), 40 << 6);
  EXPECT_NE(CellHitKind(CellIndexAt(12, 29, shift), 0), 0);
  EXPECT_EQ(CellHitKind(CellIndexAt(12, 28, shift), 0), 0);
  // The enemy, in its force's list with the player.
  ASSERT_EQ(StageChara.size(), 1u);
  EXPECT_EQ(StageChara.front().m_nId, 1);
  EXPECT_EQ(m_Scene->m_CharaGroups.At(1).size(), 2u);
  EXPECT_EQ(m_Scene->m_nNextCharaId, 2);
}

// Body and item box sizes are free numbers of the stage: whatever they are, the
// player, the other characters and the items are drawn on the cells they are
// placed on (position less drawing offset), the offsets taken in full, however far
// a size lies below zero. A flight change takes the flying sizes the same way.
TEST_F(StageSetUp, ExtremeBodySizesStillStandEveryoneOnTheirCells) {
  const struct {
    int size;
    int offsetX, offsetY;  // the drawing offset of a body of that width and height, bottom-aligned
    int itemOffset;        // 16 less half the item box, rounded down
  } cases[] = {{16, 8, 16, 8},
               {0, 16, 32, 16},
               {-1, 16, 33, 17},
               {-2147483647, 1073741839, 2147483647, 1073741840},
               {INT_MIN, 1073741840, 2147483647, 1073741840}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    cEdStage s = Field().Build();
    for (int32_t* f : {&s.nPlayerBodyW1, &s.nPlayerBodyH1, &s.nPlayerBodyW2, &s.nPlayerBodyH2, &s.nCharaBodyW1,
                       &s.nCharaBodyH1, &s.nCharaBodyW2, &s.nCharaBodyH2, &s.nItemBoxW, &s.nItemBoxH})
      *f = c.size;
    s.nPlayerBodyAlign1 = s.nPlayerBodyAlign2 = s.nCharaBodyAlign1 = s.nCharaBodyAlign2 = 1;
    s.Items.push_back(PlacedItem(5, 10));
    Load(s);
    ASSERT_EQ(Player.size(), 1u);
    ASSERT_EQ(StageChara.size(), 1u);
    ASSERT_EQ(ItemList.size(), 1u);
    cPlayer& p = Player.front();
    EXPECT_EQ(p.m_nDrawOffsetX, c.offsetX);
    EXPECT_EQ(p.m_nDrawOffsetY, c.offsetY);
    EXPECT_EQ(p.m_dX - p.m_nDrawOffsetX, 12 * 32 + 0.5);  // column 2, row 18
    EXPECT_EQ(p.m_dY - p.m_nDrawOffsetY, 28 * 32);
    const cStageChara& e = StageChara.front();
    EXPECT_EQ(e.m_nDrawOffsetX, c.offsetX);
    EXPECT_EQ(e.m_dX - e.m_nDrawOffsetX, 18 * 32 + 0.5);  // column 8, row 18
    EXPECT_EQ(e.m_dY - e.m_nDrawOffsetY, 28 * 32);
    const cItem& i = ItemList.front();
    EXPECT_EQ(i.m_nDrawOffsetX, c.itemOffset);
    EXPECT_EQ(i.m_nDrawOffsetY, c.itemOffset);
    EXPECT_EQ(i.m_dX - i.m_nDrawOffsetX, 15 * 32 + 0.5);
    EXPECT_EQ(i.m_dY - i.m_nDrawOffsetY, 20 * 32);
    p.ChangeFlight(1);
    EXPECT_EQ(p.m_nDrawOffsetX, c.offsetX);
    EXPECT_EQ(p.m_nDrawOffsetY, c.offsetY);
    // Played a second with them, walking and flying, nobody is lost.
    for (int step = 0; step < 120; ++step) {
      if (step == 60) p.ChangeFlight(0);
      m_Scene->RunLogicStep(step % StageData.Timing().nSteps);
    }
    EXPECT_EQ(Player.size(), 1u);
    EXPECT_EQ(StageChara.size(), 1u);
    EXPECT_EQ(ItemList.size(), 1u);
  }
}

// Outer values at the ends of the int range: the placed character and item are
// made and stay through a second of play, with the body sizes at their extremes too.
TEST_F(StageSetUp, OuterValuesAtTheEndsOfTheIntRangeKeepThePlacements) {
  for (int outer : {INT_MAX, INT_MAX - 640}) {
    for (int size : {16, INT_MIN}) {
      SCOPED_TRACE(testing::Message() << "outer " << outer << " size " << size);
      cEdStage s = Field().Build();
      s.nScrollOffsetX = s.nScrollOffsetY = outer;
      for (int32_t* f : {&s.nPlayerBodyW1, &s.nPlayerBodyH1, &s.nCharaBodyW1, &s.nCharaBodyH1, &s.nItemBoxW,
                         &s.nItemBoxH})
        *f = size;
      s.Items.push_back(PlacedItem(5, 10));
      Load(s);
      EXPECT_EQ(StageChara.size(), 1u);
      EXPECT_EQ(ItemList.size(), 1u);
      for (int step = 0; step < 120; ++step) m_Scene->RunLogicStep(step % StageData.Timing().nSteps);
      EXPECT_EQ(Player.size(), 1u);
      EXPECT_EQ(StageChara.size(), 1u);
      EXPECT_EQ(ItemList.size(), 1u);
    }
  }
}

// Outer values that leave no room for the placements (-640 or less leaves none at
// all): what lies beyond them is left out, and the report says so.
TEST_F(StageSetUp, PlacementsBeyondTheOuterLimitsAreLeftOutAndSaid) {
  struct Case {
    int outer;
    size_t charas, items;
    const char* report;  // null: nothing left out
  };
  const Case cases[] = {
      {(30 + 20) * 32 - 640, 1, 1, nullptr},
      {-640, 0, 0, "1 placed characters and 1 placed items lie beyond the stage's outer limits (0, 0): left out"},
      {INT_MIN, 0, 0,
       "1 placed characters and 1 placed items lie beyond the stage's outer limits (-2147483008, -2147483008): left "
       "out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outer);
    cTempDir dir;
    cEdStage s = Field().Build();
    s.nScrollOffsetX = s.nScrollOffsetY = c.outer;
    s.Items.push_back(PlacedItem(5, 10));
    Load(s);
    EXPECT_EQ(StageChara.size(), c.charas);
    EXPECT_EQ(ItemList.size(), c.items);
    if (c.report) {
      EXPECT_TRUE(dir.ReportContains(c.report));
    }
    EXPECT_EQ(dir.ReportContains("beyond the stage's outer limits"), c.report != nullptr);
  }
}

// A spawn offset that carries the player beyond the stage's cells (held at the
// edge, or fallen out at every start) is said in the report; one that keeps it
// inside, or a player already outside without one, is not.
TEST_F(StageSetUp, ASpawnOffsetThatCarriesThePlayerOutOfTheStageIsSaid) {
  const struct {
    int x, y;
    const char* said;  // null: nothing
  } cases[] = {
      {0, 0, nullptr},
      {32, -64, nullptr},
      {0, 32767, "its spawn offset (0, 32767) puts it outside the stage"},
      {0, -32768, "its spawn offset (0, -32768) puts it outside the stage"},
      {32767, 0, "its spawn offset (32767, 0) puts it outside the stage"},
      {-32768, 0, "its spawn offset (-32768, 0) puts it outside the stage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    cTempDir dir;
    cEdStage s = Field().Build();
    cEdChara& player = s.Charas.At(0);
    player.nLinkKind = 0;
    player.nSpawnBaseX = static_cast<int16_t>(c.x);
    player.nSpawnBaseY = static_cast<int16_t>(c.y);
    Load(s);
    ASSERT_EQ(Player.size(), 1u);
    EXPECT_EQ(Player.front().m_dX, 12 * 32 + 8 + 0.5 + c.x);
    EXPECT_EQ(Player.front().m_dY, 28 * 32 + 8 + c.y);
    if (c.said) {
      EXPECT_TRUE(dir.ReportContains(c.said));
    }
    EXPECT_EQ(dir.ReportContains("puts it outside the stage"), c.said != nullptr);
  }
}

// A player placed, or started from a save, on a cell outside the stage (the
// margin too) is held inside at the nearest edge, and the report says so, as it
// does of every other placement outside the stage.
TEST_F(StageSetUp, APlayerOutsideTheStageIsHeldAtItsEdgeAndSaid) {
  const struct {
    int col, row;
    bool saved;      // the save's start position, not the placement
    int heldCol, heldRow;
  } cases[] = {
      {2, 18, false, 2, 18},          {0, 0, false, 0, 0},          {29, 19, false, 29, 19},
      {-1, 18, false, 0, 18},         {-32768, 18, false, 0, 18},   {32767, 18, false, 29, 18},
      {2, -32768, false, 2, 0},       {2, 32767, false, 2, 19},     {2, 20, false, 2, 19},
      {INT_MIN, 18, true, 0, 18},     {5, INT_MAX, true, 5, 19},    {5, 7, true, 5, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << ", " << c.row << (c.saved ? " saved" : " placed"));
    cTempDir dir;
    cEdStage s = Field().Build();
    cEdChara& player = s.Charas.At(0);
    if (c.saved) {
      SaveData.bStartPos = 1;
      SaveData.nStartX = c.col;
      SaveData.nStartY = c.row;
    } else {
      player.nCol = static_cast<int16_t>(c.col);
      player.nRow = static_cast<int16_t>(c.row);
    }
    Load(s);
    ASSERT_EQ(Player.size(), 1u);
    const cPlayer& p = Player.front();
    EXPECT_EQ(static_cast<int>(std::floor(p.m_dX / 32)) - 10, c.heldCol);
    EXPECT_EQ(static_cast<int>(std::floor((p.m_dBottom - 1) / 32)) - 10, c.heldRow);
    const bool outside = c.col != c.heldCol || c.row != c.heldRow;
    EXPECT_EQ(dir.ReportContains("at (" + std::to_string(c.col) + ", " + std::to_string(c.row) +
                                 ") lies outside the stage: held at its edge"),
              outside);
    EXPECT_EQ(dir.ReportContains("lies outside the stage"), outside);
  }
}

TEST_F(StageSetUp, CopiesTakeTheirOffsetsAndThoseOutsideTheStageAreNotMade) {
  cEdStage s = Field().Build();
  cEdChara& enemy = s.Charas.At(1);
  enemy.nLinkKind = 0;  // its own settings, not the palette's
  enemy.nCopies = 2;
  enemy.nSpawnStepX = 32;
  Load(s);
  ASSERT_EQ(StageChara.size(), 3u);
  auto it = StageChara.begin();
  const double x0 = it->m_dX;
  EXPECT_EQ((++it)->m_dX, x0 + 32);
  EXPECT_EQ((++it)->m_dX, x0 + 64);
  EXPECT_EQ(it->m_nClone, 2);
  // Copies that would stand beyond the stage's outer edge are dropped and take no
  // serial number.
  enemy.nSpawnStepX = 600;
  Load(s);
  EXPECT_EQ(StageChara.size(), 2u);
  EXPECT_EQ(m_Scene->m_nNextCharaId, 3);
}

TEST_F(StageSetUp, CopyCountsFromDamagedFiles) {
  cEdStage s = Field().Build();
  cEdChara& enemy = s.Charas.At(1);
  enemy.nLinkKind = 0;
  enemy.nCopies = -1;  // still the character itself
  Load(s);
  EXPECT_EQ(StageChara.size(), 1u);
  enemy.nCopies = 127;  // all 128 in one place
  Load(s);
  EXPECT_EQ(StageChara.size(), 128u);
  EXPECT_EQ(StageChara.back().m_nId, 128);
}

std::vector<plat::LPARAM>& StageMusicAsked() {
  static std::vector<plat::LPARAM> asked;
  return asked;
}
plat::LRESULT CaptureStageMusic(plat::HWND, plat::UINT message, plat::WPARAM kind, plat::LPARAM number) {
  if (message == WM_PLAY_BGM && kind == 4) StageMusicAsked().push_back(number);
  return 0;
}

// The first set-up of a stage scene asks for the stage's music unless the stage
// keeps music that already plays (silence, number 0, is asked for all the same); a
// retry asks only for music other than the one playing, whatever the switch.
TEST_F(StageSetUp, TheStageMusicStartsUnlessTheSameKeepsPlaying) {
  Database.BgmList.resize(5);
  const struct {
    int keep, playing, music, firstSetUp;
    std::vector<plat::LPARAM> asked;
  } cases[] = {
      {0, 3, 3, 1, {3}}, {1, 3, 3, 1, {}}, {1, 2, 3, 1, {3}}, {1, 0, 0, 1, {0}},
      {0, 3, 3, 0, {}},  {1, 2, 3, 0, {3}}, {0, 2, 3, 0, {3}},
  };
  cEdStage s = Field().Build();
  SetSoundRequestSender(&CaptureStageMusic);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << ", " << c.playing << " playing, stage music "
                                    << c.music << (c.firstSetUp ? ", first set-up" : ", retry"));
    s.nMusic = c.music;
    s.bKeepMusic = c.keep;
    Load(s);
    SaveData.nMusicNo = c.playing;
    StageMusicAsked().clear();
    SetStage(1, c.firstSetUp);
    EXPECT_EQ(StageMusicAsked(), c.asked);
  }
  SetSoundRequestSender(nullptr);
  Database.BgmList.clear();
}

TEST_F(StageSetUp, ACarriedItemIsTheCharactersAndNotTheStages) {
  cEdStage s = Field().Build();
  s.Items.push_back(PlacedItem(5, 10));
  s.Items.push_back(PlacedItem(6, 10));
  s.Charas.At(1).nCarriedItem = 1;
  Load(s);
  ASSERT_EQ(StageChara.size(), 1u);
  ASSERT_EQ(ItemList.size(), 1u);
  EXPECT_EQ(ItemList.front().m_dX, 15 * 32 + 16 - 14 + 0.5);  // the item at column 5 stayed
  EXPECT_EQ(StageChara.front().m_Item.m_nGraphic, 1);
  EXPECT_EQ(StageChara.front().m_Item.m_bActive, 1);
  // An index beyond the placed items: the character carries nothing, both items lie.
  s.Charas.At(1).nCarriedItem = 7;
  Load(s);
  EXPECT_EQ(ItemList.size(), 2u);
  EXPECT_EQ(StageChara.front().m_Item.m_nGraphic, 0);
  // A character left out for lying outside the stage still takes its item along.
  s.Charas.At(1).nCarriedItem = 1;
  s.Charas.At(1).nCol = 5000;
  Load(s);
  EXPECT_TRUE(StageChara.empty());
  ASSERT_EQ(ItemList.size(), 1u);
  EXPECT_EQ(ItemList.front().m_dX, 15 * 32 + 16 - 14 + 0.5);
}

TEST_F(StageSetUp, PlacementsOutsideTheStageAreSkipped) {
  cEdStage s = Field().Build();
  s.Items.push_back(PlacedItem(-200, 3));
  s.Charas.At(1).nCol = 5000;
  cEdBlock far;
  far.nGraphic = 2;
  far.nCol = 3;
  far.nRow = 9000;
  s.Blocks.push_back(far);
  Load(s);
  EXPECT_EQ(StageChara.size(), 0u);
  EXPECT_EQ(ItemList.size(), 0u);
  EXPECT_EQ(Player.size(), 1u);
}

// The box names the size, not a lack of memory.
TEST_F(StageSetUp, SizesNoStageCanHaveAreRefusedCleanly) {
  for (int columns : {0, -5, 32768, 100000}) {
    cEdStage s = Field().Build();
    s.nWidth = columns;
    StageData = s;
    PlayStageData.CopySettings(StageData);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(SetStage(0, 1)) << columns;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ステージの大きさ（横 " + std::to_string(columns) + "、縦 20）が不正"), std::string::npos) << said;
    EXPECT_EQ(said.find("メモリ不足"), std::string::npos) << said;
    EXPECT_EQ(BlockMap.Count(), 0) << columns;
    EXPECT_TRUE(Player.empty()) << columns;
  }
  cEdStage s = Field().Build();
  s.nHeight = -1;
  StageData = s;
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(SetStage(0, 1));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("（横 30、縦 -1）"), std::string::npos);
  EXPECT_EQ(BlockMap.Count(), 0);
}

// A player whose input number names no input (a damaged file: the editor offers
// player 1 alone) reads no keys, and says nothing: the stage plays on.
TEST_F(StageSetUp, APlayerInputNumberBeyondTheInputsGivesNoInput) {
  for (int number : {0, 5, -1}) {
    SCOPED_TRACE(number);
    cEdStage s = Field().Build();
    s.Charas.At(s.FindPlayer()).nInputPlayer = static_cast<int8_t>(number);
    testing::internal::CaptureStderr();
    Load(s);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(Player.size(), 1u);
    EXPECT_EQ(Player.front().m_pInput, number == 0 ? &Input.At(0) : nullptr);
  }
}

TEST_F(StageSetUp, AStageWithoutAPlayerEndsWithoutACrash) {
  cEdStage s = Field().Build();
  s.Charas.clear();
  StageData = s;
  PlayStageData.CopySettings(StageData);
  EXPECT_NO_THROW(SetStage(0, 1));
  EXPECT_EQ(Player.size(), 1u);
}

// The first set-up takes its seed from the clock (at 500 ms); a retry 700 ms later
// keeps it, unless replays are recorded: each recorded attempt has a seed of its own.
TEST_F(StageSetUp, WithoutReplayRecordingARetryKeepsTheSeed) {
  UseTestClock(true);
  for (int recording : {0, 1}) {
    SCOPED_TRACE(recording ? "replays recorded" : "no replay recorded");
    m_Scene = std::make_unique<cStageScene>();
    CurrentStage.store(m_Scene.get());
    SystemData.bRecordReplay = recording;
    const uint32_t start = plat::TimeGetTime();
    plat::Sleep(500);
    Load(Field().Build());
    EXPECT_EQ(m_Scene->m_nSeed, static_cast<int>(start + 500));
    plat::Sleep(700);
    SetStage(1, 0);
    EXPECT_EQ(m_Scene->m_nSeed, static_cast<int>(start + (recording ? 1200 : 500)));
  }
  LogCur.Clear();
  LogPrev.Clear();
  UseTestClock(false);
}

// A retry plays the stage as its file sets it up: the auto-scroll switch and speed
// and the shown layers that flows changed during the attempt come back as loaded,
// all of them alike.
TEST_F(StageSetUp, ARetryPutsBackTheStageSettingsThatFlowsChanged) {
  cEdStage s = Field().Build();
  s.nAutoScrollSpeedX = 20;
  s.Layers.resize(1);
  s.Layers[0].bShown = 1;
  Load(s);
  ASSERT_EQ(m_Scene->m_ScrollX.m_bAuto, 0);
  cEdCommand scrollOn;
  scrollOn.nType = 23;
  scrollOn.Values = {2, 0, 1};
  ExecStatusOperation2(Player.front(), scrollOn);
  StageData.nAutoScrollSpeedX = 50;
  StageData.Layers[0].bShown = 0;
  ASSERT_EQ(m_Scene->m_ScrollX.m_bAuto, 1);
  SetStage(1, 0);
  EXPECT_EQ(StageData.bAutoScrollX, 0);
  EXPECT_EQ(StageData.nAutoScrollSpeedX, 20);
  EXPECT_EQ(StageData.Layers[0].bShown, 1);
  EXPECT_EQ(m_Scene->m_ScrollX.m_bAuto, 0);
}

// The flags of the schedule for N steps and the setting K, as a string.
std::string Flags(int n, int k) {
  std::string s;
  for (int f : ShotHitSchedule(n, k)) s += std::to_string(f);
  return s;
}

TEST(ShotHitSchedule, SpreadsKStepsOverTheFrame) {
  const struct {
    int n, k;
    const char* flags;
  } cases[] = {
      {5, 0, "11111"}, {5, -3, "11111"}, {5, 1, "10000"}, {5, 2, "10100"}, {5, 3, "11010"}, {5, 4, "11110"},
      {5, 5, "11111"}, {5, 9, "11111"},  {3, 2, "110"}, {1, 1, "1"},     {10, 3, "1001001000"}, {0, 1, "1"},
      {2, 2147483647, "11"},
      // Exactly K steps where a running sum of the spacing N / K would drift below
      // a whole step and mark one step more (seven for K = 6, all eight for K = 7).
      {8, 6, "11101110"}, {8, 7, "11111110"}, {10, 9, "1111111110"},
  };
  for (const auto& c : cases) {
    const std::string want = c.flags;
    EXPECT_EQ(Flags(c.n, c.k), want) << c.n << " " << c.k;
    if (c.n < 1) continue;
    // The probe prints the same flags.
    cTempDir dir(false);
    const cProcessResult r = RunProgram("korvane-probe", {"schedule", std::to_string(c.n), std::to_string(c.k)},
                                        dir.Path());
    std::string line = "flags=";
    for (size_t i = 0; i < want.size(); ++i) line += std::string(i ? "," : "") + want[i];
    EXPECT_EQ(r.output, line + "\n");
    EXPECT_EQ(r.exitCode, 0);
  }
}

TEST(ShotHitSchedule, TheProbeRefusesBadArguments) {
  cTempDir dir(false);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"schedule"}, {"schedule", "5"}, {"schedule", "0", "1"}, {"schedule", "x", "1"}, {"schedule", "5", "1", "2"}}) {
    EXPECT_EQ(RunProgram("korvane-probe", args, dir.Path()).exitCode, 2) << args.size();
  }
}

// A probe answers from the cell what the block would answer, through every
// rewrite of the cell: another block, a block with conditions, none.
TEST(BlockCells, AProbeAnswersAsTheCellsBlockThroughRewrites) {
  ResetBlockMap(4);
  struct cCase {
    int8_t kind, pass;
    bool conditions;
  };
  const cCase cases[] = {{1, -1, false}, {2, 3, false}, {0, 0, false}, {1, 3, true}};
  for (const cCase& c : cases) {
    cEdBlock b;
    b.nHitKind = c.kind;
    b.nPassValue = c.pass;
    if (c.conditions) b.Conditions.push_back(cEdCondition());
    const int def = AddCellBlock(1, b);
    for (int pass : {-1, 0, 1, 3, 255}) {
      uint8_t latched = CellLatched(1) ? 1 : 0;
      const int expected = BlockDefs[static_cast<size_t>(def)].GetHitKind(pass, latched);
      EXPECT_EQ(CellHitKind(1, pass), expected)
          << "kind " << int{c.kind} << " pass " << int{c.pass} << " asked with " << pass;
    }
    SetCellDef(2, def);
    EXPECT_EQ(CellHitKind(2, 1), CellHitKind(1, 1));
  }
  SetCellDef(1, cBlockCell::kEmpty);
  EXPECT_EQ(CellHitKind(1, 1), 0);
  // A cell outside the map reads as empty, and says nothing.
  testing::internal::CaptureStderr();
  EXPECT_EQ(CellHitKind(-1, 1), 0);
  EXPECT_EQ(CellHitKind(4, 1), 0);
  EXPECT_EQ(CellBlock(4), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ResetBlockMap(0);
}

// Block summons: the block list bounded by the palette, the toggle once per cell,
// protection by the keep byte, refusal onto characters, and places off the map.
TEST_F(StageSetUp, BlockSummons) {
  Load(Field().Build());
  const int shift = m_Scene->m_ScrollX.m_nStrideShift;
  const cEdBlock& solid = StageData.PaletteBlocks.At(1);
  const size_t defs = BlockDefs.size();
  cSummonParams write;
  auto cell = [&](int c, int r) { return CellIndexAt(c, r, shift); };
  for (int c = 14; c < 24; ++c) m_Scene->SummonBlock(c * 32.0, 20 * 32.0, write, solid);
  EXPECT_TRUE(CellHasTile(cell(14, 20)));
  EXPECT_TRUE(CellHasTile(cell(23, 20)));
  EXPECT_EQ(BlockDefs.size(), defs + 1) << "the list grows by one entry per palette block, not per cell";
  // A point a little off the corner still names the nearest cell.
  cSummonParams erase;
  erase.nBlockMode = 1;
  m_Scene->SummonBlock(14 * 32.0 + 15, 20 * 32.0 - 16, erase, solid);
  EXPECT_FALSE(CellHasTile(cell(14, 20)));
  // Toggling: written where empty, erased where present, each cell once until the
  // list of changed cells is emptied (each toggling firing empties it first).
  cSummonParams toggle;
  toggle.nBlockMode = 2;
  m_Scene->SummonBlock(14 * 32.0, 20 * 32.0, toggle, solid);
  m_Scene->SummonBlock(15 * 32.0, 20 * 32.0, toggle, solid);
  EXPECT_TRUE(CellHasTile(cell(14, 20)));
  EXPECT_FALSE(CellHasTile(cell(15, 20)));
  m_Scene->SummonBlock(14 * 32.0, 20 * 32.0, toggle, solid);
  m_Scene->SummonBlock(15 * 32.0, 20 * 32.0, toggle, solid);
  EXPECT_TRUE(CellHasTile(cell(14, 20)));
  EXPECT_FALSE(CellHasTile(cell(15, 20)));
  EXPECT_EQ(BlockDefs.size(), defs + 1);
  // A block that keeps summons off: always with the game-wide switch, else while present.
  cEdBlock keep = solid;
  keep.bKeep = 1;
  AddCellBlock(cell(16, 20), keep);
  SystemData.bCompat637 = 0;
  m_Scene->SummonBlock(16 * 32.0, 20 * 32.0, erase, solid);
  EXPECT_TRUE(CellHasTile(cell(16, 20)));
  SystemData.bCompat637 = 1;
  m_Scene->SummonBlock(16 * 32.0, 20 * 32.0, erase, solid);
  EXPECT_TRUE(CellHasTile(cell(16, 20)));
  // One that is not there (its condition fails: common variable 1 is 0) keeps them
  // off only with the game-wide switch.
  cEdBlock absentKeep = keep;
  absentKeep.Conditions.push_back(CommonVarIs(1, 1));
  for (int always : {1, 0}) {
    SCOPED_TRACE(always);
    AddCellBlock(cell(17, 20), absentKeep);
    SystemData.bCompat637 = always;
    m_Scene->SummonBlock(17 * 32.0, 20 * 32.0, erase, solid);
    EXPECT_EQ(CellHasTile(cell(17, 20)), always == 1);
  }
  SystemData.bCompat637 = 0;
  // Onto the player (cell 12, 28): refused with the flag, else written with grace.
  cPlayer& p = Player.front();
  cSummonParams refuse;
  refuse.bRefusePlayer = 1;
  m_Scene->SummonBlock(12 * 32.0, 28 * 32.0, refuse, solid);
  EXPECT_FALSE(CellHasTile(cell(12, 28)));
  EXPECT_EQ(p.m_nCrushGrace, 2);
  p.m_nCrushGrace = 0;
  m_Scene->SummonBlock(12 * 32.0, 28 * 32.0, write, solid);
  EXPECT_TRUE(CellHasTile(cell(12, 28)));
  EXPECT_EQ(p.m_nCrushGrace, 2);
  // Far outside the map, or no number at all: nothing changes.
  const cVector<cBlockCell> before = BlockMap;
  for (double v : {-1e9, 1e9, 1e300, std::nan("")}) {
    m_Scene->SummonBlock(v, 100, write, solid);
    m_Scene->SummonBlock(100, v, toggle, solid);
  }
  m_Scene->SummonBlock(5000 * 32.0, 20 * 32.0, write, solid);
  EXPECT_EQ(BlockMap.size(), before.size());
  EXPECT_TRUE(std::equal(BlockMap.begin(), BlockMap.end(), before.begin(), [](const cBlockCell& a, const cBlockCell& b) {
    return a.nDef == b.nDef && a.nFlags == b.nFlags;
  }));
}

// A toggling block summon changes each cell once a firing, however many of its
// objects land there (an explosion of two puts both on one cell), and the next
// firing of the command changes it back: a switch works more than once a stage.
TEST_F(StageSetUp, EachTogglingFiringTogglesItsCellsOnce) {
  Load(Field().Build());
  ASSERT_FALSE(StageChara.empty());
  cStageChara& firer = StageChara.front();
  cEdShot d;
  d.nFormation = 4;  // every object from the firer's centre
  d.nCount = 2;
  d.nOffsetY = -96;  // three cells above the firer, in the open
  d.nBlockSummonMode = 2;
  d.nPaletteKind = 1;  // the stage's palette: its block 1 is solid
  d.nPaletteIndex = 1;
  cEdCommand command;
  command.nType = 13;
  cCommandRun run;
  run.pCommand = &command;
  auto tiles = [] {
    int n = 0;
    for (int cell = 0; cell < BlockMap.Count(); ++cell) n += CellHasTile(cell) ? 1 : 0;
    return n;
  };
  const int before = tiles();
  SummonBlocksByPattern(firer, &run, d);
  EXPECT_EQ(tiles(), before + 1);
  SummonBlocksByPattern(firer, &run, d);
  EXPECT_EQ(tiles(), before);
  SummonBlocksByPattern(firer, &run, d);
  EXPECT_EQ(tiles(), before + 1);
}

// A block kept off other characters is refused where one stands, which gets the
// crush grace; a character that play removed earlier in the step (its lifetime ran
// out, it vanished, it left the range) stays in the list until the step's sweep
// but no longer stands anywhere: the block lands on its cell.
TEST_F(StageSetUp, ABlockKeptOffCharactersLandsWhereARemovedOneWaitsForTheSweep) {
  Load(Field().Build());
  ASSERT_EQ(StageChara.size(), 1u);
  cStageChara& enemy = StageChara.front();
  enemy.m_bActive = 1;
  const int cell = CellIndexAt(18, 28, m_Scene->m_ScrollX.m_nStrideShift);  // the enemy's cell
  ASSERT_TRUE(enemy.OverlapsRect(18 * 32.0, 18 * 32.0 + 31.9, 28 * 32.0, 28 * 32.0 + 31.9));
  const cEdBlock& solid = StageData.PaletteBlocks.At(1);
  cSummonParams refuse;
  refuse.bRefuseCharas = 1;
  m_Scene->SummonBlock(18 * 32.0, 28 * 32.0, refuse, solid);
  EXPECT_FALSE(CellHasTile(cell));
  EXPECT_EQ(enemy.m_nCrushGrace, 2);

  enemy.m_nCrushGrace = 0;
  enemy.MarkRemoved();
  m_Scene->SummonBlock(18 * 32.0, 28 * 32.0, refuse, solid);
  EXPECT_TRUE(CellHasTile(cell)) << "refused by a character already removed";
  EXPECT_EQ(enemy.m_nCrushGrace, 0);
  m_Scene->SweepRemoved();
  EXPECT_TRUE(StageChara.empty());
}

// The one enemy of the field with a distance condition of its own.
cStageChara& EnemyWithADistanceCondition() {
  cStageChara& enemy = StageChara.front();
  cEdCondition distance;
  distance.nKind = cEdCondition::kDistance;
  enemy.m_Def.Conditions.push_back(distance);
  return enemy;
}

// The characters whose distance areas the drawing weighs, one for each area.
std::vector<cChara*> DistanceAreasWeighed() {
  std::vector<cChara*> weighed;
  ForEachDistanceArea([&weighed](const cEdCondition&, cChara& ch) { weighed.push_back(&ch); });
  return weighed;
}

// The distance areas drawn for authors weigh the conditions of characters in
// play only: one removed earlier in the step, still listed until the sweep, has
// none drawn.
TEST_F(StageSetUp, TheDistanceAreasPassByACharacterRemovedEarlierInTheStep) {
  Load(Field().Build());
  ASSERT_EQ(StageChara.size(), 1u);
  cStageChara& enemy = EnemyWithADistanceCondition();
  enemy.m_bInView = 1;
  EXPECT_EQ(DistanceAreasWeighed().size(), 1u);
  enemy.MarkRemoved();
  EXPECT_EQ(DistanceAreasWeighed().size(), 0u);
  m_Scene->SweepRemoved();
}

// The distance areas are weighed for characters in view only: one that has left
// the view, living and in play, has none drawn until it comes back.
TEST_F(StageSetUp, TheDistanceAreasAreWeighedForCharactersInViewOnly) {
  Load(Field().Build());
  ASSERT_EQ(StageChara.size(), 1u);
  cStageChara& enemy = EnemyWithADistanceCondition();
  for (const int inView : {1, 0, 1}) {
    SCOPED_TRACE(inView ? "in view" : "out of view");
    enemy.m_bInView = inView;
    EXPECT_EQ(DistanceAreasWeighed(), inView ? std::vector<cChara*>{&enemy} : std::vector<cChara*>{});
  }
}

// A palette block that exists while stage variable 3 is 5 or more, and once it has,
// for the rest of the stage (its latch option).
cEdBlock LatchingBlock(const cEdBlock& solid) {
  cEdBlock b = solid;
  cEdCondition c;
  c.nKind = cEdCondition::kStageVar;
  c.nVarIndex = 3;
  c.nCompare = 2;  // 以上
  c.nValue = 5;
  b.Conditions.push_back(c);
  b.nCondMode = 0;
  b.bCondLatch = 1;
  return b;
}

// Every summoned cell is a copy of its block with its own latch, cleared when it is
// written: cells summoned from one palette block do not latch together, and a cell
// erased or overwritten starts over.
TEST_F(StageSetUp, SummonedCellsLatchEachOnTheirOwn) {
  Load(Field().Build());
  const int shift = m_Scene->m_ScrollX.m_nStrideShift;
  const cEdBlock gate = LatchingBlock(StageData.PaletteBlocks.At(1));
  cSummonParams write, erase, toggle;
  erase.nBlockMode = 1;
  toggle.nBlockMode = 2;
  int& var = m_Scene->m_StageVars.At(3);
  auto summon = [&](int c, int r, const cSummonParams& how) { m_Scene->SummonBlock(c * 32.0, r * 32.0, how, gate); };
  const int a = CellIndexAt(14, 20, shift), b = CellIndexAt(15, 20, shift);
  const size_t defs = BlockDefs.size();

  var = 5;
  summon(14, 20, write);
  EXPECT_EQ(CellHitKind(a, 0), 1);  // held: a latches
  var = 0;
  summon(15, 20, write);
  EXPECT_EQ(CellHitKind(a, 0), 1) << "a latched cell stays";
  EXPECT_EQ(CellHitKind(b, 0), 0) << "a cell whose conditions never held is no block";
  EXPECT_TRUE(CellLatched(a));
  EXPECT_FALSE(CellLatched(b));
  // Standing on them: the character's ground is the cell, with the cell's latch.
  cPlayer& p = Player.front();
  p.m_bRiding = 0;
  p.m_nCellUnder = a;
  EXPECT_TRUE(p.IsOnGround());
  p.m_nCellUnder = b;
  EXPECT_FALSE(p.IsOnGround());

  // Erased and summoned again: a fresh copy, not latched.
  summon(14, 20, erase);
  EXPECT_FALSE(CellLatched(a));
  summon(14, 20, write);
  EXPECT_EQ(CellHitKind(a, 0), 0);
  // Summoned over a latched summoned cell: the new copy is not latched either.
  var = 9;
  EXPECT_EQ(CellHitKind(a, 0), 1);
  var = 0;
  summon(14, 20, write);
  EXPECT_EQ(CellHitKind(a, 0), 0);

  // The toggle asks each cell's own latch: a latched cell holds a present block
  // and is erased; an unlatched one whose conditions fail is written over.
  var = 5;
  EXPECT_EQ(CellHitKind(a, 0), 1);
  var = 0;
  summon(14, 20, toggle);
  summon(15, 20, toggle);
  EXPECT_FALSE(CellHasTile(a));
  EXPECT_TRUE(CellHasTile(b));

  // The map's first and last cells take summons like any other, each on its own.
  const int last = BlockMap.Count() - 1;
  const int lastColumn = (1 << shift) - 1, lastRow = last >> shift;
  summon(0, 0, write);
  summon(lastColumn, lastRow, write);
  ASSERT_TRUE(CellHasTile(0));
  ASSERT_TRUE(CellHasTile(last));
  var = 5;
  EXPECT_EQ(CellHitKind(0, 0), 1);
  var = 0;
  EXPECT_EQ(CellHitKind(0, 0), 1);
  EXPECT_EQ(CellHitKind(last, 0), 0);
  // One cell further is off the map: nothing is written anywhere.
  const cVector<cBlockCell> before = BlockMap;
  summon(lastColumn + 1, lastRow, write);
  summon(lastColumn, lastRow + 1, write);
  EXPECT_TRUE(std::equal(BlockMap.begin(), BlockMap.end(), before.begin(), [](const cBlockCell& x, const cBlockCell& y) {
    return x.nDef == y.nDef && x.nFlags == y.nFlags;
  }));

  // Summoned and erased 10,000 times: the block list does not grow, and the cell
  // ends as it began.
  for (int i = 0; i < 10000; ++i) {
    summon(20, 20, write);
    var = i % 2 ? 5 : 0;
    CellHitKind(CellIndexAt(20, 20, shift), 0);
    summon(20, 20, erase);
  }
  EXPECT_EQ(BlockDefs.size(), defs + 1);
  EXPECT_FALSE(CellHasTile(CellIndexAt(20, 20, shift)));
  EXPECT_FALSE(CellLatched(CellIndexAt(20, 20, shift)));
}

// The height a player's kind-1 jump of 4 half-blocks reaches with its key held
// for `heldFrames` frames, at a processing level.
double JumpHeight(int level, int heldFrames) {
  StageData.SetHitLevel(level);
  const cStageTiming t = StageData.Timing();
  cPlayer& p = Player.front();
  p.m_dRunLimit = 4.0 / t.dSteps;
  const double ground = p.m_dY;
  p.m_dSpeedY = 0;
  p.m_bFalling = p.m_bJumped = p.m_bRising = 0;
  p.m_nJumpHold = 0;
  p.m_bMayRaise = 1;
  p.m_nCellUnder = CellIndexAt(12, 29, StageScene()->m_ScrollX.m_nStrideShift);  // the floor under it
  cEdKeyCondition key;
  key.Keys.assign(cEdKeyCondition::kKeys, 0);
  key.Keys[11] = 1;  // button 1 held
  cJumpRun run;
  run.nValues[0] = 1;
  run.dSpeed = JumpSpeedForHbl(t, 0, 4);
  run.nTime = TenthsToSteps(t, JumpTimeTenths(t, 0, 4));
  run.pLastKey = &key;
  double top = ground;
  for (int frame = 0; frame < 200; ++frame) {
    Input.At(0).m_wButton = frame < heldFrames ? 1 : 0;
    Input.At(0).UpdateSequences();  // the key condition reads the run histories
    for (int a = 0; a < t.nSteps; ++a) {
      StageScene()->m_nStepIndex = a + 1;
      p.m_bJumpStepDone = 0;
      p.StepJump(run);
      if (p.m_dSpeedY < 0) p.m_nCellUnder = -1;
      p.ApplyGravity();
      p.MoveY();
      top = std::min(top, p.m_dY);
      if (p.m_dY >= ground && p.m_dSpeedY > 0) return ground - top;
    }
  }
  return ground - top;
}

TEST_F(StageSetUp, AJumpHeldTwoFramesIsCutShortAtBothProcessingLevels) {
  Input.resize(1);
  Load(Field().Build());
  const double full1 = JumpHeight(1, 200), short1 = JumpHeight(1, 2);
  const double full5 = JumpHeight(15, 200), short5 = JumpHeight(15, 2);
  // 4 half-blocks (64 dots) scaled by the player's factor 0.99 - 0.4 x 0.025; at
  // level 1 the speed limit of 6 dots a step holds the start of the rise back.
  EXPECT_NEAR(full5, 64 * 0.98 * 0.98, 4);
  EXPECT_LT(full1, full5);
  EXPECT_GT(full1, 40);
  EXPECT_LT(short1, full1 / 2);
  EXPECT_LT(short5, full5 / 2);
  EXPECT_GT(short1, 0);
  EXPECT_GT(short5, 0);
}

TEST_F(StageSetUp, TheViewFollowsThePlayerAndStopsAtTheStageEnd) {
  Load(Field(60, 20).Build());
  cPlayer& p = Player.front();
  const cScrollAxis& h = m_Scene->m_ScrollX;
  p.m_dMoveX = 3;
  p.m_dFriction = 0;
  bool followed = false;
  for (int i = 0; i < 1000; ++i) {
    p.m_dSpeedX = 0;
    p.m_bFrictionX = 1;
    p.MoveX();
    if (h.m_dPos > h.m_nMin && h.m_dPos + 640 < h.m_nMax) {
      EXPECT_EQ(h.m_dPos, p.m_dX - (320 - p.m_nWidth / 2));
      followed = true;
    }
  }
  EXPECT_TRUE(followed);
  // At the end: the view at the stage's right edge, the walking player inside it.
  EXPECT_EQ(h.m_dPos, (60 + 10) * 32 - 640);
  EXPECT_EQ(p.m_dRight, (60 + 10) * 32 - 1);
}

}  // namespace

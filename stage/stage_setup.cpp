// Stage set-up: the running stage built from the stage record at every start and
// restart of a stage attempt.
#include <algorithm>
#include <climits>
#include <cstring>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "app/base/set_up_watch.h"
#include "app/base/shell_globals.h"
#include "app/base/timing.h"
#include "app/svc/input.h"
#include "app/svc/menu_cursor.h"
#include "app/svc/mode_manager.h"
#include "chara/block_map.h"
#include "chara/item.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "draw/dd_globals.h"
#include "draw/dd_vir_back.h"
#include "draw/frame_pacing.h"
#include "platform/sjis.h"
#include "platform/clock.h"
#include "platform/rand.h"
#include "stage/scroll_setup.h"
#include "stage/shot_schedule.h"
#include "stage/sight_mask.h"
#include "stage/stage_scene.h"
#include "stage/stage_setup.h"

namespace {

// A stage larger than this in either direction is no stage an author can make; the
// map of one would not fit in memory.
constexpr int kMaxStageCells = 32767;

void Trace(const char* text) { ECLog(text); }

// The size check before anything is built from the stage's size: columns and rows
// from 1 to the largest stage.
bool StageSizeUsable(const cEdStage& s) {
  return s.nWidth >= 1 && s.nHeight >= 1 && s.nWidth <= kMaxStageCells && s.nHeight <= kMaxStageCells;
}

// A stage of a size no stage can have: the box names the size (it is the file's
// fault, not the memory's).
void RefuseStageSize(const cEdStage& s) {
  PlayErrorBoxf(SJ("ステージの大きさ（横 %d、縦 %d）が不正なため、"
                   "ステージの初期設定に失敗しました！（横・縦とも 1 から %d まで）"),
                s.nWidth, s.nHeight, kMaxStageCells);
  RequestClose();
}

void RefuseSetUp() {
  PlayErrorBox(SJ("メモリ不足により、ステージの初期設定に失敗しました！"));
  RequestClose();
}

// A placement's cell lies in the stage's grid with its margin.
bool PlacedInMap(const cEdStage& s, int column, int row) {
  return column >= -10 && row >= -10 && column < s.nWidth + 10 && row < s.nHeight + 10;
}

// Step 4: the seed and the replay input logs.
void TakeSeed(cStageScene& scene) {
  if (ModeManager.m_nPlayKind == 4) {
    scene.m_nSeed = LogCur.nSeed;
    LogCur.nPos0 = LogCur.nPos1 = LogCur.nRun0 = LogCur.nRun1 = 0;
  } else if (SystemData.bRecordReplay) {
    SaveAtPrevStart = SaveAtStart;
    LogPrev = LogCur;
    SaveAtStart = SaveData;
    LogCur.Clear();
    scene.m_nSeed = static_cast<int>(plat::TimeGetTime());
    LogCur.nSeed = scene.m_nSeed;
  } else if (!scene.m_bSeedTaken) {
    // The scene's first set-up without a recorded seed: the clock's, as recording would.
    scene.m_nSeed = static_cast<int>(plat::TimeGetTime());
  }
  scene.m_bSeedTaken = 1;
  plat::SRand(static_cast<unsigned>(scene.m_nSeed));
}

// Step 6: the stage music.
void StartStageMusic(cStageScene& scene, int music) {
  const int m = StageData.nMusic;
  if (music == 1) {
    if (!(StageData.bKeepMusic && m == SaveData.nMusicNo && m != 0)) scene.PlayStageBgm(m, StageData.bMusicLoop);
  } else if (m != SaveData.nMusicNo) {
    scene.PlayStageBgm(m, StageData.bMusicLoop);
  }
}

// The object's box lies within the stage's cells (the margin around them is not
// the stage).
bool InsideStage(const cStageScene& scene, const cObject& o) {
  const cScrollAxis &h = scene.m_ScrollX, &v = scene.m_ScrollY;
  return o.m_dX >= h.m_nBaseMin && o.m_dRight < h.m_nBaseMax && o.m_dY >= v.m_nBaseMin && o.m_dBottom < v.m_nBaseMax;
}

// Step 12: the player on its placement (or the saved start position).
void SetUpPlayer(cStageScene& scene) {
  scene.m_nPlayers = 1;
  Player.resize(1);
  Trace("A");
  cPlayer& p = Player.front();
  // A player kept from the last set-up still names blocks of the map just rebuilt.
  p.m_nCellUnder = p.m_nCellLanded = p.m_nCellRemembered = -1;
  const int index = StageData.FindPlayer();
  // A stage without a player is reported through the checked access and closed;
  // placement 0 (or a default character) stands in so that set-up can finish.
  cEdChara placed = StageData.Charas.At(index);
  if (SaveData.bStartPos) placed.nFacing = static_cast<int8_t>(SaveData.nStartDir);
  const double x = (placed.nCol + 10.0) * 32 + 16, y = (placed.nRow + 10.0) * 32 + 16;
  p.Setup(scene.m_nNextCharaId++, placed, x, y);
  int column = placed.nCol, row = placed.nRow;
  if (SaveData.bStartPos) {
    column = SaveData.nStartX;
    row = SaveData.nStartY;
  }
  // A cell outside the stage, placed or saved, holds the player at the stage's
  // nearest edge, maybe inside its blocks: the author learns why from the report,
  // as of every other placement outside the stage.
  if (!StageData.HasCell(column, row))
    ReportLog("player %s at (%d, %d) lies outside the stage: held at its edge", placed.strName.c_str(), column, row);
  p.SetBlockPosition(column, row);
  // An offset may carry the player beyond the stage's cells, where it is held at
  // the edge or falls out at every start: the author learns why from the report.
  const bool inside = InsideStage(scene, p);
  const double dx = placed.SpawnOffsetX(0, p.m_nFacing), dy = placed.SpawnOffsetY(0, p.m_nFacing);
  p.m_dX += dx;
  p.m_dRight += dx;
  p.m_dY += dy;
  p.m_dBottom += dy;
  if (inside && !InsideStage(scene, p))
    ReportLog("player %s: its spawn offset (%.0f, %.0f) puts it outside the stage", placed.strName.c_str(), dx, dy);
  if (StageData.bTakeCarry) SaveData.GetCarriedHpSp(0, p.m_nHP, p.m_nSP);
  p.m_Anime.Set(p.m_bFlying ? 2 : 0, 1);
  Trace("B");
}

// Step 15: the placed characters, the items they carry and the other items.
void SpawnPlacements(cStageScene& scene) {
  const int itemCount = StageData.Items.Count();
  std::vector<char> used(static_cast<size_t>(itemCount), 0);
  int charasLeftOut = 0, itemsLeftOut = 0;
  Trace("11");
  for (const cEdChara& placed : StageData.Charas) {
    if (placed.nOperator != 1) continue;
    if (!PlacedInMap(StageData, placed.nCol, placed.nRow)) {
      ReportLog("placed character %s at (%d, %d) lies outside the stage: not placed", placed.strName.c_str(),
                placed.nCol, placed.nRow);
      // Its item went with it: it does not lie in the stage instead.
      if (placed.nCarriedItem >= 0 && placed.nCarriedItem < itemCount)
        used[static_cast<size_t>(placed.nCarriedItem)] = 1;
      continue;
    }
    cItem carried;
    const cItem* item = nullptr;
    if (placed.nCarriedItem != -1) {
      if (placed.nCarriedItem >= 0 && placed.nCarriedItem < itemCount) {
        cEdItem def = StageData.Items.At(placed.nCarriedItem);
        carried.Setup(scene.m_nNextItemId++, def, 1);
        item = &carried;
        used[static_cast<size_t>(placed.nCarriedItem)] = 1;
      } else {
        ReportLog("placed character %s carries item %d of %d placed items: carries none", placed.strName.c_str(),
                  placed.nCarriedItem, itemCount);
      }
    }
    const size_t before = StageChara.size();
    // A placement the full stage refuses is said by the refusal's own line.
    if (scene.SpawnStageChara(StageChara, placed.nCol, placed.nRow, scene.m_nNextCharaId, placed, item) &&
        StageChara.size() == before)
      ++charasLeftOut;
  }
  Trace("12");
  for (int i = 0; i < itemCount; ++i) {
    if (used[static_cast<size_t>(i)]) continue;
    const cEdItem& placed = StageData.Items.At(i);
    if (!PlacedInMap(StageData, placed.nCol, placed.nRow)) {
      ReportLog("placed item %s at (%d, %d) lies outside the stage: not placed", placed.strName.c_str(), placed.nCol,
                placed.nRow);
      continue;
    }
    const size_t before = ItemList.size();
    scene.SpawnItem(ItemList, placed.nCol, placed.nRow, scene.m_nNextItemId, placed);
    if (ItemList.size() == before) ++itemsLeftOut;
  }
  // The stage's outer values bound where objects may be (an outer value of -640
  // or less leaves no room at all): what lies beyond them is left out, and said.
  if (charasLeftOut || itemsLeftOut)
    ReportLog("%d placed characters and %d placed items lie beyond the stage's outer limits (%d, %d): left out",
              charasLeftOut, itemsLeftOut, scene.m_ScrollX.m_nOuterLimit, scene.m_ScrollY.m_nOuterLimit);
  Trace("C");
  Trace("D");
}

void AddToForceList(cStageScene& scene, cChara& c) {
  if (c.m_nPass >= 0 && c.m_nPass < scene.m_CharaGroups.Count()) scene.m_CharaGroups.At(c.m_nPass).push_back(&c);
}

// Step 24: the flows that run before the stage starts.
void RunStartFlows(cStageScene& scene) {
  const bool everyone = SystemData.bCompat697 != 0;
  if (!everyone) scene.UpdateActivity();
  if (!Player.empty()) Player.front().RunTriggeredFlows(18);
  for (auto it = StageChara.begin(); it != StageChara.end();) {
    cStageChara& c = *it;
    if (!everyone && !c.m_bActive) {
      ++it;
      continue;
    }
    c.RunTriggeredFlows(18);
    if (c.m_bVanish) {
      it = RemoveStageChara(it);
    } else if (c.m_nHP <= 0) {
      scene.HandleCharaDeath(c);
      it = RemoveStageChara(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

void SetStage(int restart, int music) {
  cStageScene* scenePtr = StageScene();
  if (!scenePtr) return;
  const cSetUpPart part("the stage set up");
  cStageScene& scene = *scenePtr;
  Trace("In SetStage");
  scene.m_nFrameCount = 0;

  scene.m_ShotGroups.resize(cStageScene::kForces);
  scene.m_CharaGroups.resize(cStageScene::kForces);
  for (auto& g : scene.m_ShotGroups) g.clear();
  scene.m_Shots.clear();
  scene.m_SpentShots.clear();
  // The force lists and the block characters go with the characters: the start
  // flows below may ask the place test before any pass has rebuilt them.
  ClearStageObjects();

  if (restart) {
    if (ModeManager.m_nPlayKind == 4) {
      const std::string path = StageData.strFilePath;
      cEdStage scratch;
      if (!LogCur.LoadReplay(path.c_str(), StageData, scratch, SaveData)) RequestClose();
      StageData.strFilePath = path;
      StageData.bLoaded = 1;
    }
    StageData.CopySettings(PlayStageData);
  }
  TakeSeed(scene);

  if (StageData.bTakeCarry) {
    const int p = StageData.FindPlayer();
    SaveData.ApplyCarriedStatus(0, StageData.Charas.At(p), StageData);
  }
  StartStageMusic(scene, music);
  ModeManager.m_nMenuBgm = 0;
  scene.m_nNextCharaId = scene.m_nNextItemId = scene.m_nShotSerial = 0;
  StageData.SetHitLevel(StageData.nHitLevel);

  // A stage of no cells, or of more than any stage can have, cannot be built.
  if (!StageSizeUsable(StageData)) {
    ResetBlockMap(0);
    Player.clear();
    RefuseStageSize(StageData);
    return;
  }
  SetUpScrollAxes(StageData, StageData.dSteps, scene.m_ScrollX, scene.m_ScrollY);

  int skipped = 0;
  if (!FillBlockMap(StageData, scene.m_ScrollX.m_nStrideShift, skipped)) {
    Player.clear();
    RefuseSetUp();
    return;
  }
  if (skipped) ReportLog("%d placed blocks lie outside the stage: not placed", skipped);
  scene.m_ChangedCells.clear();

  SetUpPlayer(scene);
  cPlayer& player = Player.front();
  CentreView(scene.m_ScrollX, scene.m_ScrollY, player.m_dX, player.m_dY, player.m_nWidth, player.m_nHeight);
  player.UpdateScreenRect();
  if (player.m_Def.nSightShape != 0) scene.CreateSightSurfaces(&SightMask, &SightShape);

  scene.m_StageVars.assign(cStageScene::kStageVars, 0);
  Trace("10");
  SpawnPlacements(scene);

  AddToForceList(scene, player);
  for (cStageChara& c : StageChara) AddToForceList(scene, c);

  auto anySide = [](const cEdQuadSet& r) { return r.bLeft || r.bRight || r.bTop || r.bBottom; };
  scene.m_bRemoveOutOfRange[0] = anySide(StageData.Ranges[cEdStage::kRangeChara]);
  scene.m_bRemoveOutOfRange[1] = anySide(StageData.Ranges[cEdStage::kRangeFullCellChara]);
  scene.m_bRemoveOutOfRange[2] = anySide(StageData.Ranges[cEdStage::kRangeItem]);

  scene.m_Messages.clear();
  scene.m_Effects.clear();
  scene.m_ScrEffect = cScrEffectAnime();
  scene.m_ScreenColor.Reset();
  scene.m_nPauseSpare = 0;
  scene.ClearPictures();

  scene.m_ShotHitSchedule = ShotHitSchedule(StageData.nSteps, StageData.nContactSteps);

  scene.m_nResultRequest = 0;
  scene.m_nBannerCount = scene.m_nBannerCount2 = 0;
  scene.m_bNoTimeLimit = StageData.bTimeLimit ? 0 : 1;
  scene.m_nTimeLeft = StageData.bTimeLimit ? StageData.nTimeLimit : 999;
  scene.m_nPlayFrames = scene.m_nPlayTime = 0;
  CountGate(0, 0);  // the first second of the time limit is a whole one
  scene.m_nNextPart = scene.m_nStepIndex = scene.m_nStepCount = 0;

  SaveData.nStageScore = 0;
  if (ModeManager.m_nPlayKind == 4 || (bTestPlay && bStartupStage)) SaveData.ClearStageCounters();
  SaveData.SaveCheckpoint();

  // The input histories start empty: a key held from a menu starts no key sequence.
  for (cInput& in : Input) {
    in.ClearHistory();
    in.ClearSequences();
  }
  MenuCursor.Reset();
  for (cEdBgLayer& layer : StageData.Layers) layer.dOffsetX = layer.dOffsetY = 0;

  if (DDBpp() == 8) {
    std::memcpy(ScreenPalette, GamePalette, sizeof ScreenPalette);
    if (lpDDPalette) lpDDPalette->SetEntries(0, 256, ScreenPalette);
  }
  ModeManager.m_nFrameRate = StageData.nFrameRate;
  // The present's pacing starts a new run at the stage's rate: a run of the old
  // rate would hold the first frames back (a lower rate) or let them through
  // unpaced (a higher one).
  RestartFramePacing();

  RunStartFlows(scene);
  scene.UpdateActivity();
  scene.m_bStatusBar = StageData.bStatusShown;
  DDSetVirBackBuffer(0);
  Trace("Out SetStage");
}

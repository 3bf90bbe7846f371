#include "modes/world_map_scene.h"

#include <cstring>

#include "app/base/message_box.h"
#include "app/base/play_trace.h"
#include "app/base/shell_globals.h"
#include "app/sound/sound_effects.h"
#include "app/svc/input.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "data/ranking_file.h"
#include "data/save_data.h"
#include "data/stage_loader.h"
#include "draw/dd_globals.h"
#include "modes/world_map_rules.h"
#include "platform/sjis.h"

namespace {

constexpr int kFigureX = 288;
constexpr int kFigureY = 224;
constexpr int kQuestionText = 10;  // "enter the stage", "not now"
constexpr int kQuestionX = 304;
constexpr int kQuestionY = 260;

// Loads the entry's stage for play; the game goes on after a file that cannot be
// read (the map stays usable), with the scene's message.
int LoadEntryStage(const cEdWorldStage& entry) {
  if (LoadStageForPlay(entry.strFile, 1, &PlayStageData, 0)) return 1;
  PlayErrorBoxf(SJ("ステージファイル %s が読み込めません！"), entry.strFile.c_str());
  return 0;
}

// The cell whose automatic stage is not entered again until the figure leaves the
// cell: its file could not be loaded, it was just cleared and no stage flag
// remembers it, or a lost life in it (or in one beside it) brought the figure back
// onto it. The world-map menu makes the map's scene anew; the hold outlasts
// it, and any other way onto the map starts without one.
struct cHeldAutoStage {
  bool bHeld = false;
  int nColumn = 0, nRow = 0;
  void Hold(int column, int row) {
    bHeld = true;
    nColumn = column;
    nRow = row;
  }
  bool Holds(int column, int row) const { return bHeld && column == nColumn && row == nRow; }
  // Released once the figure stands on another cell.
  void Follow(int column, int row) {
    if (!Holds(column, row)) bHeld = false;
  }
};
cHeldAutoStage gHeldAutoStage;

}  // namespace

cWorldMapScene::cWorldMapScene() : cMenuScene(MODE_WORLDMAP, kMenuConfirm | kMenuCancel | kMenuRanking | kMenuGenre) {
  m_PhaseTable = {&cScene::FadeInPhase, &ScenePhase<&cWorldMapScene::MoveCursor>,
                  &ScenePhase<&cWorldMapScene::EnterStage>, &cScene::FadeOutPhase};
}

void cWorldMapScene::Init() {
  StartSceneMusic(kMusicWorldMap);
  std::snprintf(SysBmpInfo[54].szFileName, sizeof SysBmpInfo[54].szFileName, "%s", WorldMap.strBgPicture.c_str());
  LoadPictures({54, 52, 53, 49, 45, 67});
  MenuCursor.Reset();
  if (ModeManager.m_nPrevMode != MODE_WORLDMAP_MENU) gHeldAutoStage = cHeldAutoStage();
  SaveData.SumWorldMapResults();
  // A position or facing that the map cannot hold (an old or damaged save) starts
  // from the map's start cell.
  if (!WorldMap.HoldsCell(SaveData.nMapX, SaveData.nMapY))
    SaveData.PutOnMapCell(WorldMap.nStartX, WorldMap.nStartY);
  if (SaveData.nMapDir < 0 || SaveData.nMapDir > 3) SaveData.nMapDir = 0;
  MENUCURSOR& c = MenuCursor.Cur();
  c.nColumn = SaveData.nMapX;
  c.nRow = SaveData.nMapY;
  c.nX = kFigureX;
  c.nY = kFigureY;
  SetViewOrigin();
  m_nFacing = SaveData.nMapDir;
  LookUpCell();
  m_PrevCursor = c;
  TraceCell();
  BuildRankingSurface();
  if (m_pEntry && m_pEntry->nPassage == kWorldEntryStage) {
    SelectEntry();
    m_SelectedCursor = c;
    m_bSelected = true;
  }
  if (SaveData.bAutoSave && ModeManager.m_nPrevMode == MODE_STAGE && SaveData.nSlot >= 0)
    SaveStorySlot(SaveData.nSlot);
  RenderMap();
  m_nPhaseStep = 0;
}

void cWorldMapScene::LookUpCell() {
  m_nEvent = WorldEventAt(WorldMap, Col(), Row());
  m_pEntry = FindActiveStage(WorldMap, SaveData, Col(), Row());
}

void cWorldMapScene::TraceCell() {
  if (m_bCellTraced && Col() == m_nTracedCol && Row() == m_nTracedRow) return;
  m_bCellTraced = true;
  m_nTracedCol = Col();
  m_nTracedRow = Row();
  PlayTraceEvent("map", {{"col", m_nTracedCol}, {"row", m_nTracedRow}});
}

void cWorldMapScene::SetViewOrigin() {
  m_nViewX = Col() - 9;
  m_nViewY = Row() - 7;
}

void cWorldMapScene::MoveOnMap() {
  const uint16_t dir = Input.At(0).m_wDirection;
  MENUCURSOR& c = MenuCursor.Cur();
  if (dir & 15) {
    SaveData.nMapPrevX = c.nColumn;
    SaveData.nMapPrevY = c.nRow;
    m_PrevCursor = c;
  }
  const WorldMove m = MoveOnWorldMap(WorldMap, SaveData, c.nColumn, c.nRow, m_nFacing, dir);
  m_nFacing = m.facing;
  if (m.moved && !m.refused) {
    c.nColumn = m.col;
    c.nRow = m.row;
    SetViewOrigin();
    SaveData.nMapDir = m_nFacing;
    RenderMap();
  } else if (m.refused) {
    c = m_PrevCursor;
  }
  c.nX = kFigureX;
  c.nY = kFigureY;
}

void cWorldMapScene::SelectEntry() {
  if (!m_pEntry) return;
  SaveData.SetFileName(m_pEntry->strFile);
  m_nBestResult = SaveData.FindStageResult(SaveData.StageName);
  if (ModeManager.m_bRanking) {
    LoadRankingFile(Rankings, ModeManager.m_nPlayCategory, SaveData.StageName);
    SaveData.SelectRankGenre(ModeManager.m_nPlayCategory, 0);
    RenderRanking();
  }
}

void cWorldMapScene::PrepareStageStart() {
  SaveData.SetFileName(StageData.strFilePath);
  SaveData.nStageNo = m_pEntry ? m_pEntry->nStageNo : 0;
  SaveData.nPart = 1;
  if (SystemData.bStoryKeepLives) {
    SaveData.nLivesAtStart = SystemData.InfiniteLives.At(cEdSystem::kStory)
                                 ? kUnlimitedLives
                                 : (SaveData.nLives >= kUnlimitedLives ? kUnlimitedLives : SaveData.nLives + 1);
  } else {
    SaveData.nLivesAtStart = SystemData.StartLives.At(cEdSystem::kStory);
  }
  SaveData.pWorldStage = WorldStageHandleOf(WorldMap, m_pEntry);
}

void cWorldMapScene::RankingButtons() {
  const uint16_t buttons = Input.At(0).m_wButton;
  if (buttons & kMenuRanking) {
    if (SystemData.RankingOn(cEdSystem::kStory)) {
      PlaySE(6);
      SaveData.bShowRanking = !SaveData.bShowRanking;
      RenderRanking();
    } else if (SaveData.bShowRanking) {
      SaveData.bShowRanking = 0;
      RenderRanking();
    }
  } else if ((buttons & kMenuGenre) && SystemData.RankingOn(cEdSystem::kStory)) {
    if (SystemData.RankGenreSwitches(ModeManager.m_nPlayCategory)) {
      PlaySE(6);
      SaveData.SelectRankGenre(ModeManager.m_nPlayCategory, 1);
    }
    RenderRanking();
  }
}

int cWorldMapScene::FadeIn() {
  if (DDBpp() == 8) RenderRanking();
  Draw(!SaveData.bMapStepBack);
  if (!FadeInStep()) return 0;
  m_nPhase = kMoveCursor;
  // The way back from a lost life is taken at this opening of the map or not at
  // all: left set, it would step the figure off whatever stage stood under it at a
  // later opening (from the menu, after a clear).
  const bool backFromMiss = SaveData.bMapStepBack != 0;
  SaveData.bMapStepBack = 0;
  if (!m_pEntry || m_pEntry->nPassage != kWorldEntryStage) return 0;
  if (backFromMiss) {
    // Back from a lost life: off the stage that was not cleared, onto the cell the
    // figure came from when the map holds it (as the position itself is checked).
    const bool onMap = WorldMap.HoldsCell(SaveData.nMapPrevX, SaveData.nMapPrevY);
    if (onMap && !IsStageCleared(*m_pEntry, SaveData)) {
      MenuCursor.Cur().nColumn = SaveData.nMapPrevX;
      MenuCursor.Cur().nRow = SaveData.nMapPrevY;
      SetViewOrigin();
      LookUpCell();
      RenderMap();
      TraceCell();
    }
    // No stage starts by itself after a lost life: one under the figure (it came
    // to the stage without a step, or stepped back onto one) waits until the figure
    // has left its cell. Offered at once, its question would come back at every
    // "not now", the figure having no other cell to go back to.
    if (m_pEntry && m_pEntry->nPassage == kWorldEntryStage && !StageNeedsConfirm(*m_pEntry, SaveData))
      gHeldAutoStage.Hold(Col(), Row());
    return 0;
  }
  if (ModeManager.m_nPrevMode == MODE_WORLDMAP_MENU || StageNeedsConfirm(*m_pEntry, SaveData) ||
      gHeldAutoStage.Holds(Col(), Row()))
    return 0;
  // Back from its clear (a miss comes back with the step-back flag): a stage that
  // no flag remembers would start again at once, clear after clear.
  if (ModeManager.m_nPrevMode == MODE_STAGE && !HasStageFlag(*m_pEntry, SaveData) &&
      SaveData.pWorldStage == WorldStageHandleOf(WorldMap, m_pEntry)) {
    gHeldAutoStage.Hold(Col(), Row());
    return 0;
  }
  if (!LoadEntryStage(*m_pEntry)) {
    gHeldAutoStage.Hold(Col(), Row());
    return 0;
  }
  PrepareStageStart();
  // Entered without a step: a lost life there leaves the figure where it stands.
  SaveData.PutOnMapCell(Col(), Row());
  ModeManager.m_nNextMode = MODE_STAGE;
  m_nPhase = kFadeOut;
  return 0;
}

int cWorldMapScene::MoveCursor() {
  MoveOnMap();
  CursorSound(3);
  TraceCell();
  LookUpCell();
  gHeldAutoStage.Follow(Col(), Row());
  const uint16_t buttons = Input.At(0).m_wButton;
  bool enter = false;
  if (m_pEntry && m_pEntry->nPassage == kWorldEntryStage) {
    const MENUCURSOR& c = MenuCursor.Cur();
    if (!m_bSelected || c.nColumn != m_SelectedCursor.nColumn || c.nRow != m_SelectedCursor.nRow) {
      SelectEntry();
      m_SelectedCursor = c;
      m_bSelected = true;
    }
    if (!StageNeedsConfirm(*m_pEntry, SaveData)) {
      enter = !gHeldAutoStage.Holds(Col(), Row());
    } else if (buttons & kMenuConfirm) {
      if (IsStageCleared(*m_pEntry, SaveData) && !m_pEntry->bReplayable) {
        Draw(true);
        return 0;
      }
      enter = true;
    } else {
      RankingButtons();
    }
  }
  if (enter) {
    SaveData.nMapX = Col();
    SaveData.nMapY = Row();
    MenuCursor.Push(0);
    m_nPhaseStep = 0;
    m_nPhase = kEnterStage;
    Draw(true);
    return 0;
  }
  if (buttons & kMenuCancel) {
    PlaySE(4);
    SaveData.nMapX = Col();
    SaveData.nMapY = Row();
    ModeManager.m_nNextMode = MODE_WORLDMAP_MENU;
    m_nPhase = kFadeOut;
    Draw(true);
    return 0;
  }
  Draw(true);
  return 0;
}

int cWorldMapScene::EnterStage() {
  if (m_nPhaseStep == 0) {
    PlaySE(1);
    m_bStageLoaded = m_pEntry ? LoadEntryStage(*m_pEntry) : 0;
    // An automatic stage that cannot be loaded would be entered again at once
    // wherever the figure is put back on its cell.
    if (!m_bStageLoaded && m_pEntry && !StageNeedsConfirm(*m_pEntry, SaveData))
      gHeldAutoStage.Hold(SaveData.nMapX, SaveData.nMapY);
    MenuCursor.Cur().nRow = 1;
    m_nPhaseStep = 1;
  }
  MoveQuestion(kQuestionX, kQuestionY, kQuestionText);
  CursorSound(2);
  const uint16_t buttons = Input.At(0).m_wButton;
  if (buttons & (kMenuConfirm | kMenuCancel)) {
    PlaySE(buttons & kMenuConfirm ? 1 : 2);
    if ((buttons & kMenuConfirm) && MenuCursor.Cur().nRow == 0 && m_bStageLoaded) {
      SaveData.nMapDir = m_nFacing;
      PrepareStageStart();
      m_nPhaseStep = 0;
      ModeManager.m_nNextMode = MODE_STAGE;
      m_nPhase = kFadeOut;
      MenuCursor.Pop(1);
      Draw(true);
      return 0;
    }
    const bool automatic = m_pEntry && !StageNeedsConfirm(*m_pEntry, SaveData);
    MenuCursor.Pop(1);
    if (automatic) {
      // Declined: the figure goes back to the cell it came from.
      MenuCursor.Cur() = m_PrevCursor;
      SaveData.nMapX = Col();
      SaveData.nMapY = Row();
      SetViewOrigin();
      LookUpCell();
      RenderMap();
      TraceCell();
    }
    m_nPhaseStep = 0;
    m_nPhase = kMoveCursor;
    Draw(true);
    return 0;
  }
  RankingButtons();
  Draw(true);
  DrawQuestion(kQuestionX, kQuestionY, kQuestionText);
  return 0;
}

int cWorldMapScene::FadeOut() {
  Draw(true);
  if (!FadeOutStep()) return 0;
  MenuCursor.Reset();
  LeaveScene();
  return 0;
}

cScene* MakeWorldMapScene() { return new cWorldMapScene; }

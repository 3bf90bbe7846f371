/*
 * Runs the challenge menu: a list of the opened challenge stages, at most ten rows at a time, with
 * each stage's mark and high score and, on request, its ranking. Init restores the cursor and list
 * position kept in ModeManager, fits them to the stages opened now and renders the whole list into
 * one 640x480 scene surface, which Draw copies to the back buffer each frame. SelectStage moves
 * the cursor and renders the list again whenever the row, the ranking view or the genre changes.
 * On confirm it loads the stage, fills SaveData and fades out to the stage mode; cancel fades out
 * to the title.
 */
#include "modes/challenge_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/base/int_range.h"
#include "app/base/message_box.h"
#include "app/base/number_format.h"
#include "app/base/text_util.h"
#include "app/sound/sound_effects.h"
#include "app/svc/input.h"
#include "app/svc/menu_colors.h"
#include "app/svc/menu_cursor.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "data/ranking_file.h"
#include "data/save_data.h"
#include "data/stage_loader.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/font_table.h"
#include "draw/play_surfaces.h"
#include "platform/sjis.h"

namespace {

constexpr int kStageText = 0;   // before each stage number
constexpr int kScoreText = 3;   // the score column's header
constexpr int kChallengeRankingX = 292;
constexpr int kChallengeRankingY = 108;

bool ChallengeRankingOn() { return SystemData.RankingOn(cEdSystem::kChallenge); }

}  // namespace

// Stage n's file path, numbered with at least two digits: n = 3 gives data\stg4\c03-1.stg4.
std::string ChallengeStagePath(int n) {
  char path[64];
  std::snprintf(path, sizeof path, "%s%02d-1.%s", "data\\stg4\\c", n, "stg4");
  return path;
}

// Rows shown from list position first: 25 stages from 20 give 5, from 30 give 0, and any count at
// least ten past first gives 10.
int ChallengeVisibleRows(int selectable, int first) {
  return selectable >= first + 10 ? 10 : std::max(0, selectable - first);
}

cChallengeScene::cChallengeScene()
    : cMenuScene(MODE_CHALLENGE, kMenuConfirm | kMenuCancel | kMenuRanking | kMenuGenre) {
  m_PhaseTable = {&cScene::FadeInPhase, &ScenePhase<&cChallengeScene::SelectStage>, &cScene::FadeOutPhase};
}

void cChallengeScene::Init() {
  StartSceneMusic(kMusicChallenge);
  LoadPictures({49, 45});
  MenuCursor.Reset();
  // Negative kept values start at row 0 and position 0.
  MenuCursor.Cur().nRow = std::max(ModeManager.m_nChallengeCursor, 0);
  m_nFirst = std::max(ModeManager.m_nChallengeListPos, 0);
  CountStages();
  // The list position kept from the last visit fits the stages opened now.
  if (m_nStages > 0) {
    MenuCursor.Cur().nRow = std::min(MenuCursor.Cur().nRow, m_nStages - 1);
    m_nFirst = std::clamp(m_nFirst, 0, std::max(0, m_nStages - 10));
    m_nFirst = std::min(m_nFirst, MenuCursor.Cur().nRow);
    // Counted again because the row count depends on m_nFirst, which has just changed: with 12
    // stages, a kept position 8 and cursor 9, the position becomes min(clamp(8, 0, 2), 9) = 2 and
    // the rows 10.
    CountStages();
  }
  MenuCursor.Cur().nX = 32;
  // The cursor's y is 160 plus 32 for each row below the first one shown.
  MenuCursor.Cur().nY = 160 + 32 * (MenuCursor.Cur().nRow - m_nFirst);
  // Rankings go by 1-based stage numbers, so row 0 is stage 1.
  SelectRanking(MenuCursor.Cur().nRow + 1);
  BuildListSurface();
  m_nPhaseStep = 0;
}

void cChallengeScene::CountStages() {
  // When the settings open all stages the count is the settings' stage count; otherwise it is the
  // save data's opened count, kept between 0 and the settings' count.
  m_nStages = SystemData.bChallengeAllOpen ? SystemData.nChallengeStages : SaveData.nChallengeOpen;
  m_nStages = std::clamp(m_nStages, 0, std::max(0, SystemData.nChallengeStages));
  m_nRows = ChallengeVisibleRows(m_nStages, m_nFirst);
}

void cChallengeScene::SelectRanking(int n) {
  SaveData.SetFileName(ChallengeStagePath(n));
  if (ModeManager.m_bRanking) LoadRankingFile(Rankings, ModeManager.m_nPlayCategory, SaveData.StageName);
}

void cChallengeScene::BuildListSurface() {
  ReleaseSceneSurfaces();
  // A surface that cannot be made leaves nothing to render; AddSceneSurface has already asked the
  // game to close.
  if (DDSURFACEDATA* surface = AddSceneSurface(640, 480, 0)) RenderList(surface);
}

void cChallengeScene::RenderList(DDSURFACEDATA* surface) {
  DDFillSurfacePal(surface, 16);
  Fonts[2].DrawWindow(surface, 1, 1, 638, 478);
  const std::string& title = SystemData.TitleMenu.At(2).strCaption;
  Fonts[2].DrawF(surface, 320 - TextDots(CountChars(title), 16), 32, "%s", title.c_str());
  // The total-score line appears only when the settings ask for it and the total is above 0.
  if (SystemData.bChallengeTotalScore && SaveData.nTotal > 0) {
    const std::string& label = SystemData.Texts.At(cEdSystem::kTotalScoreText);
    const int width = TextDots(int64_t{CountChars(label)} + DigitCount(SaveData.nTotal), 16);
    Fonts[1].DrawF(surface, 320 - width / 2, 88, "%s%d", label.c_str(), SaveData.nTotal);
  }
  // The score header is hidden while the ranking is shown.
  if (!SaveData.bShowRanking && SystemData.bChallengeHighScore)
    Fonts[2].DrawF(surface, 32, 128, "         %s", SystemData.Texts.At(kScoreText).c_str());
  const std::string& stage = SystemData.Texts.At(kStageText);
  // Marks are drawn past the stage label plus four characters' width, and high scores 64 dots
  // further right, clamped into int.
  const int x2 = TextDots(int64_t{CountChars(stage)} + 4, 32);
  for (int i = 0; i < m_nRows; ++i) {
    const int s = m_nFirst + i, y = 160 + 32 * i;
    Fonts[2].DrawF(surface, 64, y, "%s%d", stage.c_str(), s + 1);
    // A record shorter than the list (an old file) shows nothing for the rest.
    if (s < 0 || s >= SaveData.ChallengeRecords.Count()) continue;
    const cIntPair& record = SaveData.ChallengeRecords[static_cast<size_t>(s)];
    // A record with nFirst set gets the 32x32 cell at (96, 0) of system picture 49.
    if (record.nFirst) DDBltFast(surface, x2, y, 32, 32, &Off_Sys[49], 96, 0, 1);
    if (SystemData.bChallengeHighScore) Fonts[2].DrawF(surface, ClampToInt(int64_t{x2} + 64), y, "%d", record.nSecond);
  }
  // The saved genre is clamped into 0 to kGenres - 1 before drawing.
  if (ChallengeRankingOn() && SaveData.bShowRanking)
    Rankings.Draw(surface, kChallengeRankingX, kChallengeRankingY,
                  std::clamp(SaveData.nRankGenre, 0, cRankings::kGenres - 1), -1);
}

void cChallengeScene::Draw() {
  if (!Off_Scene.empty()) {
    // A lost surface is rendered again before it is copied.
    if (SceneSurfaceLost(0)) RenderList(&Off_Scene[0]);
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &Off_Scene[0], 0, 0, 0);
  }
  CycleMenuColors();
}

int cChallengeScene::FadeIn() {
  // In 8-bit colour the list is rendered again on every fade-in frame.
  if (DDBpp() == 8 && !Off_Scene.empty()) RenderList(&Off_Scene[0]);
  Draw();
  if (FadeInStep()) m_nPhase = kSelectStage;
  return 0;
}

int cChallengeScene::SelectStage() {
  // Counted before the move so it sees the stages opened now, and again after it so the rows
  // follow any new list position.
  CountStages();
  const cInput& in = Input.At(0);
  MenuCursor.MoveList(in.m_wDirection, 1, m_nFirst, 160, 32, 32, m_nRows, m_nStages, 1);
  CountStages();
  CursorSound(3);
  const int row = MenuCursor.Cur().nRow;
  // Any of the four low direction bits reloads the ranking for the new row and redraws the list.
  if (in.m_wDirection & 15) {
    SelectRanking(row + 1);
    if (!Off_Scene.empty()) RenderList(&Off_Scene[0]);
  }
  if (in.m_wButton & kMenuConfirm) {
    const std::string path = ChallengeStagePath(row + 1);
    // A stage that cannot be played leaves the list as it is.
    if (m_nStages <= 0 || !LoadStageForPlay(path, 1, &PlayStageData, 0)) {
      // Error sound 3 and a message box naming the path; the frame is still drawn.
      PlaySE(3);
      PlayErrorBoxf(SJ("ステージファイル %s が読み込めません！"), path.c_str());
      Draw();
      return 0;
    }
    PlaySE(1);
    // The save data takes the loaded stage's own file path, part 1 and the 1-based stage number.
    SaveData.SetFileName(StageData.strFilePath);
    SaveData.nPart = 1;
    SaveData.nStageNo = row + 1;
    SaveData.StartLives(cEdSystem::kChallenge);
    SaveData.bParted = 1;
    // Kept in ModeManager so that the next Init returns to this row and list position.
    ModeManager.m_nChallengeCursor = row;
    ModeManager.m_nChallengeListPos = m_nFirst;
    ModeManager.m_nNextMode = MODE_STAGE;
    m_nPhase = kFadeOut;
  } else if (in.m_wButton & kMenuCancel) {
    PlaySE(2);
    ModeManager.m_nNextMode = MODE_TITLE;
    m_nPhase = kFadeOut;
  } else if (in.m_wButton & kMenuRanking) {
    // The ranking view toggles only where the ranking is on; elsewhere the button forces it off.
    if (ChallengeRankingOn()) {
      PlaySE(6);
      SaveData.bShowRanking = !SaveData.bShowRanking;
      if (!Off_Scene.empty()) RenderList(&Off_Scene[0]);
    } else {
      SaveData.bShowRanking = 0;
    }
  } else if ((in.m_wButton & kMenuGenre) && ChallengeRankingOn()) {
    // The genre changes only where the play category allows switching, but the list is redrawn
    // either way.
    if (SystemData.RankGenreSwitches(ModeManager.m_nPlayCategory)) {
      PlaySE(6);
      SaveData.SelectRankGenre(ModeManager.m_nPlayCategory, 1);
    }
    if (!Off_Scene.empty()) RenderList(&Off_Scene[0]);
  }
  Draw();
  DrawCursor32(MenuCursor.Cur().nX, MenuCursor.Cur().nY);
  return 0;
}

int cChallengeScene::FadeOut() {
  Draw();
  // Until the fade finishes each frame only draws; then the cursor is reset and LeaveScene
  // switches to the requested mode.
  if (!FadeOutStep()) return 0;
  MenuCursor.Reset();
  LeaveScene();
  return 0;
}

// Returns a new scene that the caller owns.
cScene* MakeChallengeScene() { return new cChallengeScene; }

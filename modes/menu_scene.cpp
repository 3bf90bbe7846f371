/*
 * Holds what the menu scenes share on top of cScene. Run prepares Input[0] each frame with key
 * repeat and the scene's latch mask, then hands over to the phase table. A scene's system pictures
 * are loaded into Off_Sys by index and released by the destructor, and its drawn surfaces live in
 * the shared Off_Scene and SceneInfo lists, which are emptied together. Fades step ScreenPalette
 * at ModeManager's fade step, and LeaveScene ends a fade-out by making ModeManager's next mode
 * current.
 */
#include "modes/menu_scene.h"

#include <algorithm>

#include "app/base/play_trace.h"
#include "app/base/shell_globals.h"
#include "app/sound/sound_effects.h"
#include "app/sound/sound_requests.h"
#include "app/svc/input.h"
#include "app/svc/menu_cursor.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_globals.h"
#include "draw/dd_surface.h"
#include "draw/play_surfaces.h"
#include "draw/sys_bmp_table.h"

std::vector<int> VisibleMenuItems(const cVector<cEdMenuItem>& menu, int count) {
  std::vector<int> items;
  // Only the first min(Count, count) items are looked at: count 5 over three items shown as no,
  // yes, yes gives {1, 2}; none shown gives {0}.
  for (int i = 0; i < std::min(menu.Count(), count); ++i)
    if (menu[static_cast<size_t>(i)].bShow) items.push_back(i);
  if (items.empty()) items.push_back(0);
  return items;
}

cMenuScene::cMenuScene(int mode, uint16_t latchMask) : m_nOwnMode(mode), m_wLatchMask(latchMask) {}

cMenuScene::~cMenuScene() {
  // Only the indexes of the last LoadPictures call are released, since each call replaces the
  // list.
  for (int i : m_Pictures) DDReleaseSurface(&Off_Sys[i]);
  ReleaseSceneSurfaces();
}

int cMenuScene::Run() {
  cInput& in = Input.At(0);
  in.ApplyRepeat();
  in.LatchButtons(m_wLatchMask);
  return RunPhases();
}

void cMenuScene::StartSceneMusic(int kind) {
  const int number = SystemData.SceneBgm.At(kind);
  // Number 0 stops whatever plays, so it is asked for every time.
  if (number != 0 && number == ModeManager.m_nMenuBgm) return;
  ModeManager.m_nMenuBgm = number;
  // The music kind is sent as the request's WPARAM and the number as its other argument.
  SendSoundRequest(WM_PLAY_BGM, static_cast<plat::WPARAM>(kind), number);
}

void cMenuScene::LoadPictures(std::initializer_list<int> indexes) {
  // The indexes are kept before the load so that the destructor releases them even after a
  // failure.
  m_Pictures.assign(indexes.begin(), indexes.end());
  // The loader has shown which file failed.
  if (!DDLoadSurfaceTable(Off_Sys, m_Pictures.data(), static_cast<int>(m_Pictures.size()))) RequestClose();
}

bool cMenuScene::FadeInStep() {
  return DDFadeIn(ScreenPalette, 0, 255, 0, 0, 0, ModeManager.m_nFadeStep, GamePalette, 0);
}

bool cMenuScene::FadeOutStep() {
  return DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, ModeManager.m_nFadeStep, GamePalette, 0);
}

void cMenuScene::LeaveScene() {
  DDFillSurfacePal(&BackBuffer, 16);
  ModeManager.m_nMode = ModeManager.m_nNextMode;
  ModeManager.m_nPrevMode = m_nOwnMode;
}

void cMenuScene::CursorSound(int flags) {
  const uint16_t dir = Input.At(0).m_wDirection;
  // flags & 1 allows sound for horizontal moves and flags & 2 for vertical ones; any other
  // direction makes no sound.
  const bool moved = ((flags & 1) && (dir & (kDirLeft | kDirRight))) || ((flags & 2) && (dir & (kDirUp | kDirDown)));
  if (!moved) return;
  // The trace logs the sound before it plays.
  PlayTraceEvent("se", {{"n", 0}});
  DS_PlayCursorSE(dir, flags, 0);
}

void cMenuScene::DrawCursor16(int x, int y, int cellX) {
  DDBltFast(&BackBuffer, x, y, 16, 16, &Off_Sys[kSysAccessorySheet], cellX, 0, 1);
}

void cMenuScene::DrawCursor32(int x, int y) {
  DDBltFast(&BackBuffer, x, y, 32, 32, &Off_Sys[kSysAccessorySheet], 0, 0, 1);
}

void cMenuScene::SaveStorySlot(int n) {
  // A slot that cannot be written has been told; the list shows what is there.
  if (SaveData.SaveSlot(n)) PlayTraceFile(MakeSaveSlotPath(n));
}

void cMenuScene::ReleaseSceneSurfaces() {
  DDReleaseSurfaceVector(Off_Scene);
  // Both lists that DDAddSurface fills are cleared together.
  Off_Scene.clear();
  SceneInfo.clear();
}

DDSURFACEDATA* cMenuScene::AddSceneSurface(int width, int height, int colorKey) {
  if (!DDAddSurface(Off_Scene, SceneInfo, width, height, colorKey, DDMEMKIND_VIDEO, DTMEMORYTYPE_VIDEO_RT, 0)) {
    RequestClose();
    return nullptr;
  }
  return &Off_Scene.back();
}

bool cMenuScene::SceneSurfaceLost(size_t index) {
  if (index >= Off_Scene.size()) return false;
  DDSURFACEDATA& sd = Off_Scene[index];
  if (!sd.bLost) return false;
  // The flag is cleared, so a lost surface is reported once per loss and rendered again once.
  sd.bLost = 0;
  return true;
}

int cMenuScene::QuestionLeft(int centreX, int first) { return SystemData.TextBlockLeft(centreX, first, 2, 1); }

void cMenuScene::MoveQuestion(int centreX, int y, int first) {
  MenuCursor.MoveGrid(Input.At(0).m_wDirection, QuestionLeft(centreX, first), y, 0, 16, 1, 2);
}

void cMenuScene::DrawQuestion(int centreX, int y, int first, bool cursor) {
  SystemData.DrawTextBlock(QuestionLeft(centreX, first), y, first, 2, 1);
  if (cursor) DrawCursor16(MenuCursor.Cur().nX, MenuCursor.Cur().nY);
}

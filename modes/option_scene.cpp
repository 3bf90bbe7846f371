/*
 * Runs the options screen: a window lists each visible option item with its value, and the player
 * picks a row and steps that value. Menu works in three steps in m_nPhaseStep: 0 resets the
 * cursor, 1 moves over the list, and 2 edits the chosen value through m_pValue within
 * m_nMin..m_nMax. Every change re-renders the window into Off_Scene[0], which Draw then copies to
 * the back buffer. Palette and volume take effect while editing, and cancel restores the value
 * saved on entry. The fade-out applies the music option and writes the option file.
 */
#include "modes/option_scene.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/base/play_trace.h"
#include "app/sound/music_player.h"
#include "app/sound/sound_effects.h"
#include "app/svc/input.h"
#include "app/svc/menu_colors.h"
#include "app/svc/menu_cursor.h"
#include "app/svc/mode_manager.h"
#include "app/svc/palette_set.h"
#include "app/ui/name_dlg.h"
#include "app/base/text_util.h"
#include "data/data_folders.h"
#include "data/option_file.h"
#include "data/project_globals.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/font_table.h"
#include "draw/play_surfaces.h"

namespace {

// kListX and kListY are the origin of the cursor grid; the rows' text shares kListY, but captions
// start at x 64.
constexpr int kListX = 48;
constexpr int kListY = 96;

// The shown value of an item.
std::string ShownValue(int item) {
  // Returns the value text for a row. A register mode outside RankModes gives an empty string
  // instead of indexing past the list.
  switch (item) {
    case cOptionScene::kPaletteSet: return std::to_string(OptionData.nPaletteSet);
    case cOptionScene::kMusic: return OptionData.bMusic ? "ON" : "OFF";
    case cOptionScene::kVolume: return std::to_string(OptionData.nVolume);
    case cOptionScene::kRegisterMode: {
      const int mode = OptionData.nRegisterMode;
      return mode >= 0 && mode < SystemData.RankModes.Count() ? SystemData.RankModes[static_cast<size_t>(mode)]
                                                               : std::string();
    }
    case cOptionScene::kName: return OptionData.strName;
    default: return std::string();
  }
}

}  // namespace

// Wraps by one step only: with 0..10, 10 + 1 gives 11, which becomes 0, and 0 - 1 gives -1, which
// becomes 10.
int StepOptionValue(int value, int delta, int min, int max) {
  value += delta;
  if (value < min) value = max;
  if (value > max) value = min;
  return value;
}

// Converts the level once, then sets that volume on every buffer of every sound table entry.
void SetAllSoundVolumes(int level) {
  const int volume = SoundVolumeFromLevel(level);
  for (DSSOUNDDATA& entry : SoundTable)
    for (int i = 0; i < static_cast<int>(entry.lpBuffers.size()); ++i) DS_SetVolume(entry, i, volume, 0);
}

// Only a change of state acts: music switched on with no player starts one, and music switched off
// releases it. Both cases zero m_nMenuBgm.
void ApplyMusicOption() {
  if (OptionData.bMusic && !BgmPlayer.IsInit()) {
    BgmPlayer.Release();
    InitBgmPlayer();
    ModeManager.m_nMenuBgm = 0;
  } else if (!OptionData.bMusic && BgmPlayer.IsInit()) {
    BgmPlayer.Release();
    ModeManager.m_nMenuBgm = 0;
  }
}

// Phase table order: fade in, menu, fade out.
cOptionScene::cOptionScene() : cMenuScene(MODE_OPTION, kMenuConfirm | kMenuCancel) {
  m_PhaseTable = {&cScene::FadeInPhase, &ScenePhase<&cOptionScene::Menu>, &cScene::FadeOutPhase};
}

void cOptionScene::Init() {
  StartSceneMusic(kMusicOption);
  LoadPictures({49, 45});
  MenuCursor.Reset();
  m_Items = VisibleMenuItems(SystemData.OptionMenu, cEdSystem::kOptionMenu);
  BuildSurface();
  // Step 0 makes the first Menu call reset the cursor.
  m_nPhaseStep = 0;
}

void cOptionScene::BuildSurface() {
  ReleaseSceneSurfaces();
  // If no surface is added, nothing is rendered; every user of Off_Scene checks that it is not
  // empty first.
  if (DDSURFACEDATA* surface = AddSceneSurface(640, 480, 0)) RenderOptions(surface);
}

void cOptionScene::RenderOptions(DDSURFACEDATA* surface) {
  DDFillSurfacePal(surface, 16);
  Fonts[2].DrawWindow(surface, 1, 1, 638, 478);
  const std::string& title = SystemData.TitleMenu.At(5).strCaption;
  // The title is the caption of title menu item 5, placed at 320 less TextDots of its length.
  Fonts[2].DrawF(surface, 320 - TextDots(CountChars(title), 16), 32, "%s", title.c_str());
  for (size_t i = 0; i < m_Items.size(); ++i) {
    // Rows are 16 dots apart; the caption is drawn at x 64 and the value at x 208.
    const int y = kListY + 16 * static_cast<int>(i);
    Fonts[1].Draw(surface, 64, y, SystemData.OptionMenu.At(m_Items[i]).strCaption.c_str());
    Fonts[1].Draw(surface, 208, y, ShownValue(m_Items[i]).c_str());
  }
}

void cOptionScene::Draw() {
  if (!Off_Scene.empty()) {
    // A lost surface is re-rendered before the copy.
    if (SceneSurfaceLost(0)) RenderOptions(&Off_Scene[0]);
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &Off_Scene[0], 0, 0, 0);
  }
  CycleMenuColors();
}

int cOptionScene::FadeIn() {
  // At 8 bits the window is re-rendered every frame while the fade changes the palette.
  if (DDBpp() == 8 && !Off_Scene.empty()) RenderOptions(&Off_Scene[0]);
  Draw();
  if (FadeInStep()) m_nPhase = kMenu;
  return 0;
}

void cOptionScene::ApplyEdit() {
  // Only palette set and volume act at once; music waits for ApplyMusicOption at the fade-out.
  if (m_nEditItem == kPaletteSet) SetPaletteSet(OptionData.nPaletteSet);
  if (m_nEditItem == kVolume) SetAllSoundVolumes(OptionData.nVolume);
}

int cOptionScene::Menu() {
  const cInput& in = Input.At(0);
  if (m_nPhaseStep == 0) {
    MenuCursor.Cur() = MENUCURSOR();
    m_nPhaseStep = 1;
  }
  if (m_nPhaseStep == 1) {
    MenuCursor.MoveGrid(in.m_wDirection, kListX, kListY, 0, 16, 1, static_cast<int>(m_Items.size()));
    CursorSound(2);
    if (in.m_wButton & kMenuConfirm) {
      PlaySE(1);
      const int row = std::clamp(MenuCursor.Cur().nRow, 0, static_cast<int>(m_Items.size()) - 1);
      m_nEditItem = m_Items[static_cast<size_t>(row)];
      struct Range {
        int32_t* value;
        int min, max;
      };
      // Indexed by the item number, so the entries follow the item constants up to kRegisterMode.
      const Range ranges[] = {{&OptionData.nPaletteSet, 0, 23},
                              {&OptionData.bMusic, 0, 1},
                              {&OptionData.nVolume, 0, 10},
                              {&OptionData.nRegisterMode, 0, 3}};
      if (m_nEditItem <= kRegisterMode) {
        const Range& r = ranges[m_nEditItem];
        m_pValue = r.value;
        m_nMin = r.min;
        m_nMax = r.max;
        // Kept so that cancel can put the value back.
        m_nOldValue = *m_pValue;
        // Saves the list cursor; while editing, m_pBelow refers to it.
        MenuCursor.Push(0);
        m_nPhaseStep = 2;
      } else if (m_nEditItem == kName) {
        RequestNameEntry();
        // Re-rendered so the row shows the name as it now stands.
        if (!Off_Scene.empty()) RenderOptions(&Off_Scene[0]);
        Draw();
        DrawCursor16(MenuCursor.Cur().nX, MenuCursor.Cur().nY);
      } else {
        ModeManager.m_nNextMode = MODE_TITLE;
        m_nPhaseStep = 0;
        m_nPhase = kFadeOut;
      }
      return 0;
    }
    if (in.m_wButton & kMenuCancel) {
      PlaySE(2);
      ModeManager.m_nNextMode = MODE_TITLE;
      m_nPhaseStep = 0;
      m_nPhase = kFadeOut;
      return 0;
    }
    Draw();
    DrawCursor16(MenuCursor.Cur().nX, MenuCursor.Cur().nY);
    return 0;
  }
  // Editing: up and down change the value at once. Up adds one, then down takes
  // one, each with the wrap, so both held together leave the value as it was.
  if (in.m_wDirection & (kDirUp | kDirDown)) {
    if (in.m_wDirection & kDirUp) *m_pValue = StepOptionValue(*m_pValue, 1, m_nMin, m_nMax);
    if (in.m_wDirection & kDirDown) *m_pValue = StepOptionValue(*m_pValue, -1, m_nMin, m_nMax);
    // Applied and re-rendered after both directions, so a pair that cancels out still redraws.
    ApplyEdit();
    if (!Off_Scene.empty()) RenderOptions(&Off_Scene[0]);
  }
  CursorSound(2);
  if (in.m_wButton & kMenuConfirm) {
    PlaySE(1);
    // Confirm keeps the new value and returns to the list cursor.
    MenuCursor.Pop(1);
    m_nPhaseStep = 1;
    return 0;
  }
  if (in.m_wButton & kMenuCancel) {
    PlaySE(2);
    *m_pValue = m_nOldValue;
    // Re-applied so the palette and volume revert together with the value.
    ApplyEdit();
    MenuCursor.Pop(1);
    m_nPhaseStep = 1;
    if (!Off_Scene.empty()) RenderOptions(&Off_Scene[0]);
    return 0;
  }
  Draw();
  const MENUCURSOR& list = *MenuCursor.m_pBelow;
  // One cursor stays on the list row; the second sits at x 192, just left of the value column.
  DrawCursor16(list.nX, list.nY, 80);
  DrawCursor16(192, list.nY);
  return 0;
}

int cOptionScene::FadeOut() {
  Draw();
  if (!FadeOutStep()) return 0;
  DDFillSurfacePal(&BackBuffer, 16);
  ApplyMusicOption();
  // A file that cannot be written keeps the options of this run only.
  if (SaveOptionFile()) PlayTraceFile(PathTable[kPathOption]);
  MenuCursor.Reset();
  LeaveScene();
  return 0;
}

cScene* MakeOptionScene() { return new cOptionScene; }

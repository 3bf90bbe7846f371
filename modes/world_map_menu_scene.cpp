/*
 * Runs the menu opened from the world map: a list of visible items, plus the story's total score
 * when that is enabled. Confirming item k sets the phase to k + 2, so the phase table's order
 * decides which handler runs: saving to a slot, auto save, back to the map, or to the title. Menu
 * pushes the cursor before each sub-phase, and BackToList pops it. Every sub-phase sets itself up
 * when m_nPhaseStep is 0 and leaves it at 0 on the way back. The map and the title are reached
 * through the fade-out, which leaves the scene.
 */
#include "modes/world_map_menu_scene.h"

#include <algorithm>
#include <cstdint>

#include "app/base/number_format.h"
#include "app/base/text_util.h"
#include "app/sound/sound_effects.h"
#include "app/svc/input.h"
#include "app/svc/menu_colors.h"
#include "app/svc/menu_cursor.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/font_table.h"
#include "modes/story_slots.h"

namespace {

// Origin of both the menu window and its cursor grid.
constexpr int kMenuX = 264;
constexpr int kMenuY = 192;
constexpr int kSaveText = 12;      // save, not now
constexpr int kAutoSaveText = 14;  // on, off
// Text shown by auto save while no slot has been saved to.
constexpr int kNoSlotText = 16;
constexpr int kTitleText = 17;     // to the title, not now

// Back to the menu list from a question or list.
void BackToList(cScene* scene) {
  // Pops the list cursor that Menu pushed, and step 0 makes the next sub-phase set itself up
  // again.
  MenuCursor.Pop(1);
  scene->m_nPhaseStep = 0;
  scene->m_nPhase = cWorldMapMenuScene::kMenu;
}

}  // namespace

cWorldMapMenuScene::cWorldMapMenuScene() : cMenuScene(MODE_WORLDMAP_MENU, kMenuConfirm | kMenuCancel) {
  // With phases numbering this table from 0, item 0 leads to SaveSlots, item 1 to AutoSave, item 2
  // to BackToMap and item 3 to ToTitle.
  m_PhaseTable = {&cScene::FadeInPhase,
                  &ScenePhase<&cWorldMapMenuScene::Menu>,
                  &ScenePhase<&cWorldMapMenuScene::SaveSlots>,
                  &ScenePhase<&cWorldMapMenuScene::AutoSave>,
                  &ScenePhase<&cWorldMapMenuScene::BackToMap>,
                  &ScenePhase<&cWorldMapMenuScene::ToTitle>,
                  &cScene::FadeOutPhase};
}

void cWorldMapMenuScene::Init() {
  StartSceneMusic(kMusicWorldMap);
  LoadPictures({45, 50, 49});
  m_Items = VisibleMenuItems(SystemData.WorldMapMenu, cEdSystem::kWorldMapMenu);
  MenuCursor.Reset();
}

int cWorldMapMenuScene::FadeIn() {
  Draw();
  // The cursor has not been placed yet, so it is drawn on the first row.
  DrawCursor16(kMenuX, kMenuY);
  if (FadeInStep()) m_nPhase = kMenu;
  return 0;
}

int cWorldMapMenuScene::Menu() {
  const cInput& in = Input.At(0);
  MenuCursor.MoveGrid(in.m_wDirection, kMenuX, kMenuY, 0, 16, 1, static_cast<int>(m_Items.size()));
  CursorSound(2);
  if (in.m_wButton & kMenuConfirm) {
    PlaySE(1);
    const int row = std::clamp(MenuCursor.Cur().nRow, 0, static_cast<int>(m_Items.size()) - 1);
    m_nPhase = m_Items[static_cast<size_t>(row)] + 2;
    m_nPhaseStep = 0;
    MenuCursor.Push(0);
    return 0;
  }
  if (in.m_wButton & kMenuCancel) {
    PlaySE(2);
    // Cancel pushes nothing, so BackToMap has no cursor to pop.
    m_nPhase = kBackToMap;
    return 0;
  }
  Draw();
  DrawCursor16(MenuCursor.Cur().nX, MenuCursor.Cur().nY);
  return 0;
}

int cWorldMapMenuScene::SaveSlots() {
  if (m_nPhaseStep == 0) {
    MenuCursor.Cur() = MENUCURSOR();
    // A negative nSlot, meaning no slot has been saved to yet, starts the list at slot 0.
    MenuCursor.Cur().nRow = std::max(SaveData.nSlot, 0);
    m_nPhaseStep = 1;
    // The slot files are read again each time this list opens.
    ScanSaveSlots(SlotInfos);
    m_nSlotRows = std::min(SlotInfos.Count(), kSlotListRows);
    m_nFirstSlot = std::max(SaveData.nSlot, 0);
  }
  const cInput& in = Input.At(0);
  if (m_nPhaseStep == 1) {
    MenuCursor.MoveList(in.m_wDirection, 1, m_nFirstSlot, kSlotListY, 16, kSlotListX, m_nSlotRows,
                        SlotInfos.Count(), 1);
    CursorSound(3);
    if (in.m_wButton & kMenuConfirm) {
      PlaySE(1);
      MenuCursor.Push(0);
      // The question starts on row 1, "not now".
      MenuCursor.Cur().nRow = 1;
      m_nPhaseStep = 2;
      return 0;
    }
    if (in.m_wButton & kMenuCancel) {
      PlaySE(2);
      BackToList(this);
      return 0;
    }
    DDFillSurfacePal(&BackBuffer, 16);
    DrawSaveSlots(&BackBuffer, kSlotListX, kSlotListY, SlotInfos, m_nFirstSlot, m_nSlotRows);
    DrawCursor16(MenuCursor.Cur().nX, MenuCursor.Cur().nY);
    return 0;
  }
  // The question: save into the slot under the list cursor?
  MoveQuestion(320, 400, kSaveText);
  CursorSound(2);
  if (in.m_wButton & kMenuConfirm) {
    if (MenuCursor.Cur().nRow == 0) {
      PlaySE(5);
      // The slot comes from the list cursor below the question, clamped to the story slots, and
      // becomes the slot that auto save uses.
      SaveData.nSlot = std::clamp(MenuCursor.m_pBelow->nRow, 0, kStorySlots - 1);
      SaveStorySlot(SaveData.nSlot);
    } else {
      PlaySE(1);
    }
    MenuCursor.Pop(1);
    m_nPhaseStep = 1;
    return 0;
  }
  if (in.m_wButton & kMenuCancel) {
    PlaySE(2);
    MenuCursor.Pop(1);
    m_nPhaseStep = 1;
    return 0;
  }
  DDFillSurfacePal(&BackBuffer, 16);
  DrawSaveSlots(&BackBuffer, kSlotListX, kSlotListY, SlotInfos, m_nFirstSlot, m_nSlotRows);
  DrawQuestion(320, 400, kSaveText);
  // The list cursor stays visible beside the question.
  DrawCursor16(MenuCursor.m_pBelow->nX, MenuCursor.m_pBelow->nY, 80);
  return 0;
}

int cWorldMapMenuScene::AutoSave() {
  if (m_nPhaseStep == 0) {
    MenuCursor.Cur() = MENUCURSOR();
    // The cursor opens on the current setting: row 0 means on.
    MenuCursor.Cur().nRow = SaveData.bAutoSave ? 0 : 1;
    // Without a saved slot, only the message step runs.
    m_nPhaseStep = SaveData.nSlot < 0 ? 2 : 1;
  }
  const cInput& in = Input.At(0);
  if (m_nPhaseStep == 2) {
    // No slot saved to yet: only the message.
    if (in.m_wButton & (kMenuConfirm | kMenuCancel)) {
      // Sound 1 on confirm, 2 on cancel.
      PlaySE(in.m_wButton & kMenuConfirm ? 1 : 2);
      BackToList(this);
      return 0;
    }
    DDFillSurfacePal(&BackBuffer, 16);
    SystemData.DrawTextBlock(SystemData.TextBlockLeft(320, kNoSlotText, 1, 0), 232, kNoSlotText, 1, 0);
    return 0;
  }
  MoveQuestion(320, 224, kAutoSaveText);
  CursorSound(2);
  if (in.m_wButton & kMenuConfirm) {
    PlaySE(1);
    if (MenuCursor.Cur().nRow == 0) {
      SaveData.bAutoSave = 1;
      // Turning auto save on saves to the current slot at once; turning it off saves nothing.
      SaveStorySlot(SaveData.nSlot);
    } else {
      SaveData.bAutoSave = 0;
    }
    BackToList(this);
    return 0;
  }
  if (in.m_wButton & kMenuCancel) {
    PlaySE(2);
    BackToList(this);
    return 0;
  }
  DDFillSurfacePal(&BackBuffer, 16);
  DrawQuestion(320, 224, kAutoSaveText);
  return 0;
}

int cWorldMapMenuScene::BackToMap() {
  m_nPhaseStep = 0;
  ModeManager.m_nNextMode = MODE_WORLDMAP;
  m_nPhase = kFadeOut;
  // Draws once so this frame is not empty before the fade-out starts.
  Draw();
  return 0;
}

int cWorldMapMenuScene::ToTitle() {
  if (m_nPhaseStep == 0) {
    MenuCursor.Cur() = MENUCURSOR();
    // Row 1 ("not now") is the default, so an immediate confirm stays in the menu.
    MenuCursor.Cur().nRow = 1;
    m_nPhaseStep = 1;
  }
  const cInput& in = Input.At(0);
  MoveQuestion(320, 224, kTitleText);
  CursorSound(2);
  if (in.m_wButton & kMenuConfirm) {
    PlaySE(1);
    if (MenuCursor.Cur().nRow == 0) {
      ModeManager.m_nNextMode = MODE_TITLE;
      m_nPhase = kFadeOut;
    } else {
      BackToList(this);
    }
    return 0;
  }
  if (in.m_wButton & kMenuCancel) {
    PlaySE(2);
    BackToList(this);
    return 0;
  }
  DDFillSurfacePal(&BackBuffer, 16);
  DrawQuestion(320, 224, kTitleText);
  return 0;
}

int cWorldMapMenuScene::FadeOut() {
  Draw();
  if (!FadeOutStep()) return 0;
  LeaveScene();
  m_nPhase = -1;
  return 0;
}

void cWorldMapMenuScene::Draw() {
  DDFillSurfacePal(&BackBuffer, 16);
  DrawMenuWindow();
  DrawTotal();
  CycleMenuColors();
}

void cWorldMapMenuScene::DrawMenuWindow() {
  int chars = 0;
  for (int item : m_Items) chars = std::max(chars, CountChars(SystemData.WorldMapMenu.At(item).strCaption));
  const int rows = static_cast<int>(m_Items.size());
  // The window is one character wider than the longest caption: with captions of 4 and 6
  // characters it is TextDots(7, 16) wide, 16 dots per row.
  Fonts[1].DrawWindow(&BackBuffer, kMenuX, kMenuY, TextDots(int64_t{chars} + 1, 16), 16 * rows);
  for (int i = 0; i < rows; ++i)
    Fonts[1].Draw(&BackBuffer, kMenuX + 16, kMenuY + 16 * i,
                  SystemData.WorldMapMenu.At(m_Items[static_cast<size_t>(i)]).strCaption.c_str());
}

void cWorldMapMenuScene::DrawTotal() {
  // Hidden when the setting is off or the total is zero or less.
  if (!SystemData.bStoryTotalScore || SaveData.nTotal <= 0) return;
  const std::string& label = SystemData.Texts.At(cEdSystem::kTotalScoreText);
  // The width counts the label's characters plus the digits: a 5-character label and a total of
  // 1234 give TextDots(9, 16), and x subtracts half of it from 320.
  const int width = TextDots(int64_t{CountChars(label)} + DigitCount(SaveData.nTotal), 16);
  Fonts[1].DrawTextWindowF(&BackBuffer, 320 - width / 2, 260, width, 16, "%s%d", label.c_str(), SaveData.nTotal);
}

cScene* MakeWorldMapMenuScene() { return new cWorldMapMenuScene; }

// The drawing of the world map: the map surface (background, chips, events), the
// figure, the lives, the stage's title and best result, and the ranking window.
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/base/number_format.h"
#include "app/base/text_util.h"
#include "app/svc/menu_colors.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/font_table.h"
#include "draw/play_surfaces.h"
#include "draw/sys_bmp_table.h"
#include "modes/world_map_rules.h"
#include "modes/world_map_scene.h"
#include "platform/sjis.h"

namespace {

constexpr int kBackPicture = 54;
constexpr int kChipSheet = 52;
constexpr int kEventSheet = 53;
constexpr int kMapSurface = 67;
constexpr int kViewColumns = 20;
constexpr int kViewRows = 15;
constexpr int kMapRankingX = 367;
constexpr int kMapRankingY = 64;

int gMarkerClock = 0;

// The top of a 32-dot cell `row` of a picture sheet, or -1 when the sheet does not
// reach it: a picture number is any int, and a cell before the sheet (a negative
// number) or after it has nothing to draw.
int SheetCellTop(const DDSURFACEDATA& sheet, int row) {
  if (row < 0) return -1;
  const int64_t top = int64_t{32} * row;
  return top < sheet.nHeight ? static_cast<int>(top) : -1;
}

// The figure's picture by facing (down, up, left, right).
constexpr int kMarkerCell[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};

}  // namespace

void cWorldMapScene::RenderMap() {
  DDSURFACEDATA* target = &Off_Sys[kMapSurface];
  RenderBackground(target);
  RenderChips(target);
  RenderEvents(target);
  target->bLost = 0;
}

void cWorldMapScene::RenderBackground(DDSURFACEDATA* target) {
  DDFillSurfacePal(target, static_cast<uint32_t>(WorldMap.nBgColor & 0xFF));
  if (!WorldMap.bBgPicture) return;
  // A negative origin shifts the picture right/down, a positive one its source.
  const int dx = m_nViewX < 0 ? -m_nViewX * 32 : 0, sx = m_nViewX > 0 ? m_nViewX * 32 : 0;
  const int dy = m_nViewY < 0 ? -m_nViewY * 32 : 0, sy = m_nViewY > 0 ? m_nViewY * 32 : 0;
  DDBltFast(target, dx, dy, 640, 480, &Off_Sys[kBackPicture], sx, sy, 0);
}

void cWorldMapScene::RenderChips(DDSURFACEDATA* target) {
  for (int r = 0; r < kViewRows; ++r) {
    const int row = m_nViewY + r;
    if (row < 0 || row >= WorldMap.nHeight) continue;
    for (int c = 0; c < kViewColumns; ++c) {
      const int col = m_nViewX + c;
      if (col < 0 || col >= WorldMap.nWidth) continue;
      const int cell = WorldCellIndex(WorldMap, col, row);
      if (cell < 0) continue;
      const int chip = WorldMap.Cells[static_cast<size_t>(cell)];
      if (chip < 0 || chip >= WorldMap.Chips.Count()) continue;
      const int n = WorldMap.Chips[static_cast<size_t>(chip)].nPicture;
      const int top = n < 0 ? -1 : SheetCellTop(Off_Sys[kChipSheet], n / 5);
      if (top >= 0) DDBltFast(target, 32 * c, 32 * r, 32, 32, &Off_Sys[kChipSheet], 32 * (n % 5), top, 1);
    }
  }
}

void cWorldMapScene::RenderEvents(DDSURFACEDATA* target) {
  for (const cEdWorldEvent& e : WorldMap.Events) {
    // In 64 bits: the map's events are held to it when read, but this draws
    // whatever the list holds.
    const int64_t c = int64_t{e.nCol} - m_nViewX, r = int64_t{e.nRow} - m_nViewY;
    if (c < 0 || c >= kViewColumns || r < 0 || r >= kViewRows) continue;
    const cEdWorldStage* entry = FindActiveStage(WorldMap, SaveData, e.nCol, e.nRow);
    if (!entry) continue;
    const int top = SheetCellTop(Off_Sys[kEventSheet], entry->nSymbolRow);
    if (top < 0) continue;
    DDBltFast(target, static_cast<int>(32 * c), static_cast<int>(32 * r), 32, 32, &Off_Sys[kEventSheet],
              IsStageCleared(*entry, SaveData) ? 32 : 0, top, 1);
  }
}

void cWorldMapScene::Draw(bool info) {
  DDSURFACEDATA* map = &Off_Sys[kMapSurface];
  if (map->bLost) RenderMap();
  DDBltFast(&BackBuffer, 0, 0, 640, 480, map, 0, 0, 0);
  DrawMarker();
  DrawLives();
  if (info) DrawStageInfo();
  CycleMenuColors();
}

void cWorldMapScene::DrawMarker() {
  // The clock runs 1..80: the picture is chosen before it restarts, so each of
  // the two shows for 40 draws.
  ++gMarkerClock;
  const int* cell = kMarkerCell[std::clamp(m_nFacing, 0, 3)];
  const int x = cell[0] + (gMarkerClock > 40 ? 32 : 0);
  if (gMarkerClock >= 80) gMarkerClock = 0;
  DDBltFast(&BackBuffer, 288, 224, 32, 32, &Off_Sys[kSysAccessorySheet], x, cell[1], 1);
}

void cWorldMapScene::DrawLives() {
  if (!SystemData.bMapLives) return;
  const int lives = SaveData.nLives;
  const bool unlimited = lives == kUnlimitedLives;
  const int w = 16 * ((unlimited ? 1 : DigitCount(lives)) + 1);
  Fonts[1].DrawWindow(&BackBuffer, 621 - w, 17, w, 20);
  DDBltFast(&BackBuffer, 621 - w, 19, 16, 16, &Off_Sys[kSysAccessorySheet], 0, 48, 1);
  if (unlimited)
    Fonts[1].Draw(&BackBuffer, 621 - w + 16, 19, SJ("∞"));
  else
    Fonts[1].DrawF(&BackBuffer, 621 - w + 16, 19, "%d", lives);
}

void cWorldMapScene::DrawStageInfo() {
  if (!m_pEntry || m_pEntry->nPassage != kWorldEntryStage) return;
  if (SystemData.RankingOn(cEdSystem::kStory) && SaveData.bShowRanking && !Off_Scene.empty()) {
    if (SceneSurfaceLost(0)) RenderRanking();
    DDSURFACEDATA& ranking = Off_Scene[0];
    DDBltFast(&BackBuffer, kMapRankingX, kMapRankingY, ranking.nWidth, ranking.nHeight, &ranking, 0, 0, 1);
  }
  const bool result = SystemData.bStoryHighScore && m_nBestResult > 0;
  const int y = result ? 184 : 204;
  const int chars = CountChars(m_pEntry->strName);
  const int nameWidth = TextDots(chars, 16);
  if (chars > 0) Fonts[1].DrawTextWindow(&BackBuffer, 304 - nameWidth / 2, y, nameWidth, 16, m_pEntry->strName.c_str());
  if (result) {
    const std::string& label = SystemData.Texts.At(2);
    const int width = TextDots(int64_t{CountChars(label)} + DigitCount(m_nBestResult), 16);
    Fonts[1].DrawTextWindowF(&BackBuffer, 304 - width / 2, y + 20, width, 16, "%s%d", label.c_str(), m_nBestResult);
  }
}

void cWorldMapScene::BuildRankingSurface() {
  ReleaseSceneSurfaces();
  if (AddSceneSurface(272, 352, 1)) RenderRanking();
}

void cWorldMapScene::RenderRanking() {
  if (Off_Scene.empty()) return;
  DDSURFACEDATA* surface = &Off_Scene[0];
  DDFillSurfaceTransparent(surface);
  Rankings.Draw(surface, 0, 0, std::clamp(SaveData.nRankGenre, 0, cRankings::kGenres - 1), -1);
}

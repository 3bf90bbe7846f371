#include "modes/story_slots.h"

#include <string>
#include <vector>

#include "app/base/data_file.h"
#include "app/base/report_log.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "draw/dd_blit.h"
#include "draw/font_table.h"
#include "platform/files.h"

namespace {
constexpr int kSeparatorColour = 240;

// The read error last written to the report log for each slot: the list is read
// at every opening, and a slot that stays as it was is told of once.
std::vector<std::string> gToldErrors;

void TellReadError(int n, const std::string& error) {
  if (gToldErrors.size() <= static_cast<size_t>(n)) gToldErrors.resize(static_cast<size_t>(n) + 1);
  std::string& told = gToldErrors[static_cast<size_t>(n)];
  if (told == error) return;
  told = error;
  if (!error.empty()) ReportLog("%s", error.c_str());
}

}  // namespace

void StartNewStory() {
  SaveData.Reset();
  SaveData.PutOnMapCell(WorldMap.nStartX, WorldMap.nStartY);
  SaveData.nRound = 0;
  SaveData.StartLives(cEdSystem::kStory);
}

void ScanSaveSlots(cVector<cSaveSlotInfo>& slots) {
  for (int n = 0; n < slots.Count(); ++n) {
    cSaveSlotInfo& slot = slots[static_cast<size_t>(n)];
    const std::string path = MakeSaveSlotPath(n);
    slot = cSaveSlotInfo();
    if (!plat::FileExists(path)) {
      TellReadError(n, "");
      continue;
    }
    // Read into a scratch record: the running game's data stays as it is. A file
    // that cannot be opened (no permission, a folder in its place) is told once
    // with the rest, never at every opening of the list.
    cSaveData scratch;
    plat::ReadStatus status;
    std::string problem;
    DataFilePtr file = OpenDataFileQuietly(path.c_str(), status, problem);
    if (file && scratch.Read(*file)) {
      slot.SetFromSave(scratch);
      TellReadError(n, "");
      continue;
    }
    // There, but it cannot be loaded: listed as used, with its date where the
    // file still holds it.
    slot.bUsed = 1;
    ReadSaveTimeOf(path, slot.SaveTime);
    TellReadError(n, file ? file->Error() : problem);
  }
}

void DrawSaveSlots(DDSURFACEDATA* surface, int x, int y, const cVector<cSaveSlotInfo>& slots, int first, int rows) {
  Fonts[1].DrawWindow(surface, x, y, 320, 16 * rows);
  for (int r = 0; r < rows; ++r) {
    const int s = first + r;
    if (s < 0 || s >= slots.Count()) break;
    if (r != rows - 1) DDFillRectPal(surface, x, y + 16 * r + 15, 320, 1, kSeparatorColour);
    Fonts[1].DrawF(surface, x + 16, y + 16 * r, "%d", s + 1);
    slots[static_cast<size_t>(s)].DrawDate(surface, x + 64, y + 16 * r);
  }
}

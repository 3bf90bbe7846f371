/*
 * Reads, writes, checks and dumps the world map: its chips, a cell grid, its events and templates,
 * each event carrying a list of stage entries. Map Read takes the base fields and the lists in
 * file order, refuses a grid whose size, pitch or cell count differ from what SetSize would build,
 * and only then calls Validate to clamp the start cell and drop events off the map. Write runs
 * Validate first, so a stored map keeps the same rules. Cells sit at x + (y << nPitchShift) with
 * the shift from ShiftFor, and a stage handle packs an event index and an entry index into one
 * positive number.
 */
#include "data/world_map.h"

#include <algorithm>
#include <cstdint>

#include "app/base/message_box.h"
#include "app/base/record_dump.h"
#include "app/base/report_log.h"
#include "data/record_lists.h"
#include "platform/sjis.h"

namespace {

// Limit on chips, events, templates and the stage entries of one event; the cell grid has its own,
// larger limit.
constexpr uint32_t kMaxEntries = 1u << 16;
constexpr uint32_t kMaxWorldMapCells = 1u << 24;
// An event takes its base part and its entry count at least.
constexpr size_t kMinEventBytes = 8 + 4;

// The pitch shift that SetSize gives a width: the halvings that bring width - 1 to 0.
int32_t ShiftFor(int32_t width) {
  int32_t shift = 0;
  // Width 20 starts at 19 and halves 19, 9, 4, 2, 1 to 0, giving shift 5 (pitch 32); width 32 also
  // gives 5, width 33 gives 6, width 1 gives 0.
  for (uint32_t w = static_cast<uint32_t>(width) - 1; w; w >>= 1) ++shift;
  return shift;
}

bool ReadEvents(cDataFile& file, cVector<cEdWorldEvent>& list, const char* what) {
  return ReadRecordList<cEdWorldEvent>(file, list, what, kMaxEntries, kMinEventBytes);
}

}  // namespace

bool WorldCompare(int32_t v, int32_t c, int kind) {
  // In 64 bits: |INT_MIN| and INT_MIN % -1 stay defined.
  const int64_t a = v < 0 ? -static_cast<int64_t>(v) : v;
  // Kinds 6 and 7 test whether |v| is a multiple of c; c = 0 counts as dividing every value for
  // kind 6 and none for kind 7. With v = -9, c = 3, kind 6: a = 9 and 9 % 3 = 0, so true. Any
  // other kind is false.
  switch (kind) {
    case 0: return v == c;
    case 1: return v != c;
    case 2: return v >= c;
    case 3: return v <= c;
    case 4: return v > c;
    case 5: return v < c;
    case 6: return c == 0 || a % c == 0;
    case 7: return c != 0 && a % c != 0;
    default: return false;
  }
}

void cEdWorldStage::RegisterFields(uint32_t v) {
  RegisterNoFields();
  REG(nPassage);
  REG(nSymbolRow);
  REG(nStageNo);
  REG(bNoAutoStart);
  REG(bReplayable);
  REG(nAfterClear);
  REG(nNeedFlag);
  REG(nVarNo);
  REG(nVarValue);
  REG(nVarCompare);
  if (v >= 209) REG(nNeedTotal);
  REG(strName);
  REG(strFile);
}

bool cEdWorldStage::Read(cDataFile& file) {
  if (!cRecord::Read(file)) return false;
  // Files older than 209 hold no total, so the condition is cleared to 0 for them.
  if (file.Version() <= 208) nNeedTotal = 0;
  return true;
}

void cEdWorldChip::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nStored);
  REG(bBlock);
  REG(nPicture);
  REG(strName);
  REG(strLabel);
}

void cEdWorldEvent::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nCol);
  REG(nRow);
  REG(strName);
}

bool cEdWorldEvent::Read(cDataFile& file) {
  return cRecord::Read(file) && ReadRecordList<cEdWorldStage>(file, Stages, "Stages", kMaxEntries);
}

bool cEdWorldEvent::Write(cDataFile& file) { return cRecord::Write(file) && WriteRecordList(file, Stages); }

void cEdWorldEvent::Dump(cDumpWriter& out) {
  cRecord::Dump(out);
  out.RecordList("Stages", Stages);
}

void cEdWorldMap::SetDefault() {
  ResetFields();
  strName = SJ("ワールド");
  nStartX = 9;
  nStartY = 7;
  nBgColor = 16;
  bBgPicture = 0;
  // Ten chips with pictures 0 to 9; the first five block the cursor.
  Chips.assign(10, cEdWorldChip());
  for (int i = 0; i < 10; ++i) {
    cEdWorldChip& c = Chips[static_cast<size_t>(i)];
    c.nPicture = i;
    c.bBlock = i < 5 ? 1 : 0;
    c.strLabel = i < 5 ? SJ("通行不可") : SJ("通行可");
  }
  // Emptied first so that SetSize builds a fresh grid of chip 0 and copies no old cells.
  Cells.clear();
  SetSize(20, 15);
  Events.clear();
  Templates.assign(1, cEdWorldEvent());
  Templates[0].strName = SJ("デフォルト");
}

void cEdWorldMap::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nWidth);
  REG(nHeight);
  REG(nPitch);
  REG(nPitchShift);
  REG(nStartX);
  REG(nStartY);
  REG(nBgColor);
  REG(bBgPicture);
  REG(strName);
  REG(strBgPicture);
}

bool cEdWorldMap::Read(cDataFile& file) {
  if (!cRecord::Read(file) || !ReadRecordList<cEdWorldChip>(file, Chips, "Chips", kMaxEntries)) return false;
  // Kept so that a wrong cell count is reported at the Cells list.
  const size_t cellsAt = file.Offset();
  if (!ReadIntList(file, Cells, "Cells", kMaxWorldMapCells) || !ReadEvents(file, Events, "Events") ||
      !ReadEvents(file, Templates, "Templates"))
    return false;
  // The grid is always the size that SetSize makes: the world map indexes it by
  // column and row, so a grid of another shape is damage, not a map.
  if (nWidth <= 0 || nHeight <= 0 || nWidth > 0x8000 || nHeight > 0x8000)
    return file.FailAt(4, "map size %d x %d", nWidth, nHeight);
  const int32_t shift = ShiftFor(nWidth);
  // For width 20 only shift 5 with pitch 32 passes.
  if (nPitchShift != shift || nPitch != (1 << shift))
    return file.FailAt(4, "row pitch %d (shift %d) for a width of %d", nPitch, nPitchShift, nWidth);
  // A 20 x 15 map needs 15 << 5 = 480 cells.
  const uint64_t cells = static_cast<uint64_t>(nHeight) << shift;
  if (static_cast<uint64_t>(Cells.size()) != cells)
    return file.FailAt(cellsAt, "Cells: %zu cells, a map of %d x %d needs %llu", Cells.size(), nWidth, nHeight,
                       static_cast<unsigned long long>(cells));
  Validate(file.Path());
  return true;
}

bool cEdWorldMap::Write(cDataFile& file) {
  // No source is passed, so what Validate changes here is not reported.
  Validate();
  if (!cRecord::Write(file) || !WriteRecordList(file, Chips)) return false;
  WriteIntList(file, Cells);
  return WriteRecordList(file, Events) && WriteRecordList(file, Templates);
}

void cEdWorldMap::Validate(const std::string& source) {
  // Held from both sides: a new story puts the figure on the start cell, and an
  // event off the map would be drawn, and met, off it.
  const int32_t startX = std::clamp(nStartX, 0, std::max(0, nWidth - 1));
  const int32_t startY = std::clamp(nStartY, 0, std::max(0, nHeight - 1));
  if ((startX != nStartX || startY != nStartY) && !source.empty())
    ReportLog("%s : start cell (%d, %d) is outside the %d x %d map; (%d, %d) is used", source.c_str(), nStartX,
              nStartY, nWidth, nHeight, startX, startY);
  nStartX = startX;
  nStartY = startY;
  const size_t removed = std::erase_if(Events, [this](const cEdWorldEvent& e) {
    return e.nCol < 0 || e.nCol >= nWidth || e.nRow < 0 || e.nRow >= nHeight;
  });
  if (removed && !source.empty())
    ReportLog("%s : %zu events stand outside the %d x %d map; removed", source.c_str(), removed, nWidth, nHeight);
  for (cEdWorldEvent& e : Events) e.Validate();
  for (cEdWorldEvent& e : Templates) e.Validate();
}

int cEdWorldMap::SetSize(int width, int height) {
  // A zero size leaves the grid as it was.
  if (width == 0 || height == 0) {
    DebugBoxf("%s", SJ("SetSize()で 0 を指定しました！"));
    return 0;
  }
  // A negative size has no grid either (and no pitch to compute).
  if (width < 0 || height < 0 || width > 0x8000 || height > 0x8000) return 0;
  // A copy, since Cells is reassigned below and the loop reads the old grid.
  const cVector<int32_t> old = Cells;
  const int32_t oldWidth = nWidth, oldHeight = nHeight, oldShift = nPitchShift;
  if (!old.empty())
    DebugBoxf("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", oldWidth, nPitch, oldShift);
  nWidth = width;
  nHeight = height;
  nPitchShift = ShiftFor(width);
  nPitch = 1 << nPitchShift;
  Cells.assign(static_cast<size_t>(height) << nPitchShift, 0);
  if (old.empty()) return 1;
  // Only the overlap is copied. From 20 x 15 (shift 5) to 40 x 10 (shift 6), rows 0 to 9 and
  // columns 0 to 19 are kept; cell (3, 2) moves from 3 + 64 = 67 to 3 + 128 = 131.
  for (int y = 0; y < std::min(oldHeight, height); ++y) {
    for (int x = 0; x < std::min(oldWidth, width); ++x) {
      const size_t from = static_cast<size_t>(x) + (static_cast<size_t>(y) << oldShift);
      // Skips cells that an old grid shorter than its stated size does not hold.
      if (from < old.size()) Cells[static_cast<size_t>(x) + (static_cast<size_t>(y) << nPitchShift)] = old[from];
    }
  }
  return 1;
}

void cEdWorldMap::Dump(cDumpWriter& out) {
  cRecord::Dump(out);
  out.RecordList("Chips", Chips);
  out.Line("Cells: %zu entries", Cells.size());
  out.Indent(1);
  // One line per map row, so that the grid reads as the map.
  for (int y = 0; y < nHeight; ++y) {
    std::string row;
    for (int x = 0; x < nWidth; ++x) {
      const size_t at = static_cast<size_t>(x) + (static_cast<size_t>(y) << nPitchShift);
      // Stops a row whose cells lie past the end of the list.
      if (at >= Cells.size()) break;
      row += (x ? " " : "") + std::to_string(Cells[at]);
    }
    out.Line("row %d = [%s]", y, row.c_str());
  }
  out.Indent(-1);
  out.RecordList("Events", Events);
  out.RecordList("Templates", Templates);
}

namespace {
// An event holds far fewer entries than this; the handle keeps the two apart.
constexpr int32_t kEntriesPerEvent = 1 << 16;
}  // namespace

int32_t WorldStageHandle(int event, int entry) {
  if (event < 0 || entry < 0 || entry >= kEntriesPerEvent || event >= (INT32_MAX - 1) / kEntriesPerEvent) return 0;
  // The +1 keeps 0 free for no entry; event 2, entry 3 gives 2 * 65536 + 3 + 1 = 131076.
  // Out-of-range inputs give 0.
  return event * kEntriesPerEvent + entry + 1;
}

const cEdWorldStage* FindWorldStage(const cEdWorldMap& map, int32_t handle) {
  if (handle <= 0) return nullptr;
  // Reverses the packing: (131076 - 1) / 65536 = 2, remainder 3. Both parts are then checked
  // against the map's current counts.
  const int event = (handle - 1) / kEntriesPerEvent;
  const int entry = (handle - 1) % kEntriesPerEvent;
  if (event >= map.Events.Count()) return nullptr;
  const cEdWorldEvent& e = map.Events[static_cast<size_t>(event)];
  if (entry >= e.Stages.Count()) return nullptr;
  return &e.Stages[static_cast<size_t>(entry)];
}

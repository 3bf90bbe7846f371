/*
 * Builds and edits the running block map: ResetBlockMap or FillBlockMap empties everything and
 * sizes the cells, then AddCellBlock and SummonedBlockDef append entries to BlockDefs, and
 * SetCellDef points a cell at one. Each cell keeps its own copy of its entry's hit kind and pass
 * value, plus flags for latching and conditions.
 */
#include "chara/block_map.h"

#include <map>
#include <new>

#include "data/stage.h"

cVector<cBlockCell> BlockMap;
std::deque<cEdBlock> BlockDefs;

namespace {

// The entries made for summoned blocks, by the palette block they copy. Emptied
// with the map: a new stage starts a new list.
std::map<const cEdBlock*, int> gSummoned;

// More cells than this is no stage an author can make: 32767 columns and rows
// with their margins stay far below it.
constexpr long long kMaxBlockMapCells = 1LL << 28;

}  // namespace

void ResetBlockMap(int cells) {
  BlockMap.clear();
  BlockDefs.clear();
  // The summoned indices name entries of BlockDefs, which were just emptied, so they must go with
  // it.
  gSummoned.clear();
  if (cells > 0) BlockMap.assign(cells, cBlockCell());
}

bool CellConditionsHold(int cell, bool latch) {
  cEdBlock* block = CellBlock(cell);
  if (!block) return false;
  // With no conditions, or no BlockConditionsHold hook set, the block always holds.
  if (block->Conditions.empty() || !BlockConditionsHold) return true;
  uint8_t latched = CellLatched(cell) ? 1 : 0;
  const bool holds = BlockConditionsHold(*block, latched) != 0;
  // The hook may raise the latch byte; it is written back to the cell only when `latch` is true.
  if (latch) SetCellLatched(cell, latched != 0);
  return holds;
}

void SetCellDef(int cell, int def) {
  if (cell < 0 || cell >= BlockMap.Count()) return;
  if (def != cBlockCell::kEmpty && (def < 0 || static_cast<size_t>(def) >= BlockDefs.size())) return;
  cBlockCell& c = BlockMap[cell];
  c.nDef = def;
  // Any rewrite clears the flags, so a cell always starts unlatched.
  c.nFlags = 0;
  c.nHitKind = c.nPassValue = 0;
  if (def != cBlockCell::kEmpty) {
    const cEdBlock& block = BlockDefs[static_cast<size_t>(def)];
    c.nHitKind = block.nHitKind;
    c.nPassValue = block.nPassValue;
    if (!block.Conditions.empty()) c.nFlags |= kCellConditions;
  }
}

int AddCellBlock(int cell, const cEdBlock& block) {
  BlockDefs.push_back(block);
  // The copy's index; a deque's push_back keeps references to earlier entries valid.
  const int def = static_cast<int>(BlockDefs.size()) - 1;
  SetCellDef(cell, def);
  return def;
}

bool CellHasTile(int cell) {
  const cEdBlock* block = CellBlock(cell);
  return block && block->nGraphic != 0;
}

bool CellNoSummon(int cell) {
  const cEdBlock* block = CellBlock(cell);
  return block && block->bKeep != 0;
}

bool CellLatched(int cell) {
  return cell >= 0 && cell < BlockMap.Count() && (BlockMap[cell].nFlags & kCellLatched) != 0;
}

void SetCellLatched(int cell, bool latched) {
  if (cell < 0 || cell >= BlockMap.Count()) return;
  if (latched) BlockMap[cell].nFlags |= kCellLatched;
  else BlockMap[cell].nFlags &= static_cast<uint8_t>(~kCellLatched);
}

bool FillBlockMap(const cEdStage& stage, int shift, int& skipped) {
  skipped = 0;
  ResetBlockMap(0);
  // Ten margin rows on each side; for example, nHeight 40 and shift 7 give 60 << 7 = 7680 cells.
  const long long rows = static_cast<long long>(stage.nHeight) + 20;
  if (stage.nWidth < 1 || stage.nHeight < 1 || shift < 0 || shift > 30) return false;
  const long long cells = rows << shift;
  if (cells > kMaxBlockMapCells) return false;
  try {
    BlockMap.assign(static_cast<size_t>(cells), cBlockCell());
  } catch (const std::bad_alloc&) {
    BlockMap.clear();
    return false;
  }
  for (const cEdBlock& b : stage.Blocks) {
    if (!stage.HasCell(b.nCol, b.nRow)) {
      ++skipped;
      continue;
    }
    AddCellBlock(CellIndexAt(b.nCol + 10LL, b.nRow + 10LL, shift), b);
  }
  return true;
}

int SummonedBlockDef(const cEdBlock& source) {
  // Keyed by the palette block's address, so each source gets one entry.
  auto it = gSummoned.find(&source);
  if (it != gSummoned.end()) return it->second;
  BlockDefs.push_back(source);
  const int def = static_cast<int>(BlockDefs.size()) - 1;
  gSummoned.emplace(&source, def);
  return def;
}

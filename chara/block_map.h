#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>

#include "app/base/vector.h"
#include "data/block_def.h"

class cEdStage;

// The running stage's block map. A cell names its block by index into BlockDefs
// (the stage's placed blocks and the blocks summoned since), so a large stage costs
// a few bytes per cell, not a block record each. BlockDefs never moves its
// entries.
//
// A cell's flags: kCellLatched, the conditions of the cell's block have held once
// (their latch option). It belongs to the cell, not to the entry: cells that
// summons filled from one palette block share an entry but latch each on its own,
// and a block written into a cell starts unlatched. Whether summons may touch a
// cell is the block's own keep byte (bKeep), so it changes with the block the cell
// names.
//
// A cell also keeps what a block probe reads of its entry (the hit kind, the pass
// value, whether the block has conditions), written with nDef: a probe of a cell
// whose block has no conditions then reads the cell alone, not an entry of
// BlockDefs far away in memory (on a large stage every placed block has an entry
// of its own). An entry never changes once made, so the copy stays true.
struct cBlockCell {
  static constexpr int32_t kEmpty = -1;
  int32_t nDef = kEmpty;
  uint8_t nFlags = 0;
  int8_t nHitKind = 0;
  int8_t nPassValue = 0;
};
constexpr uint8_t kCellLatched = 1;
// The cell's block has conditions: a probe asks the block.
constexpr uint8_t kCellConditions = 2;

extern cVector<cBlockCell> BlockMap;
extern std::deque<cEdBlock> BlockDefs;

// Empties the map and the definitions, then makes `cells` empty cells.
void ResetBlockMap(int cells);
// The block of a cell: null for an empty cell or an index outside the map.
// Inline, as the probes below: every move of every object asks them.
inline cEdBlock* CellBlock(int cell) {
  if (cell < 0 || cell >= BlockMap.Count()) return nullptr;
  const int32_t def = BlockMap[static_cast<size_t>(cell)].nDef;
  if (def < 0 || static_cast<size_t>(def) >= BlockDefs.size()) return nullptr;
  return &BlockDefs[static_cast<size_t>(def)];
}
void SetCellLatched(int cell, bool latched);
// The collision kind of a cell for an object of that pass value: 0 when empty or
// when its block's conditions do not hold.
inline int CellHitKind(int cell, int passValue) {
  if (cell < 0 || cell >= BlockMap.Count()) return 0;
  const cBlockCell& c = BlockMap[static_cast<size_t>(cell)];
  if (c.nDef < 0) return 0;
  if (!(c.nFlags & kCellConditions)) return c.nPassValue == passValue ? 0 : c.nHitKind;
  cEdBlock* block = CellBlock(cell);
  if (!block) return 0;
  const uint8_t was = (BlockMap[static_cast<size_t>(cell)].nFlags & kCellLatched) ? 1 : 0;
  uint8_t latched = was;
  const int kind = block->GetHitKind(passValue, latched);
  if (latched != was) SetCellLatched(cell, latched != 0);
  return kind;
}
// Whether the conditions of the cell's block hold now, read with the cell's own
// latch (raised when they hold, unless `latch` is false); false for an empty cell.
bool CellConditionsHold(int cell, bool latch = true);
// Points a cell at an entry of BlockDefs (kEmpty empties it), unlatched; an index
// outside the map or the definitions changes nothing.
void SetCellDef(int cell, int def);
// Keeps a copy of `block` in BlockDefs and points the cell at it; the new index.
int AddCellBlock(int cell, const cEdBlock& block);

// The cell index of a map column and row (the margin included) for a row stride of
// 1 << shift; -1 outside the map.
inline int CellIndexAt(long long column, long long row, int shift) {
  if (column < 0 || row < 0 || shift < 0 || shift > 30) return -1;
  const long long stride = 1LL << shift;
  if (column >= stride) return -1;
  const long long index = (row << shift) + column;
  if (index >= BlockMap.Count()) return -1;
  return static_cast<int>(index);
}
// The cells of one axis that a walk over a span of `size` dots from `pos` meets,
// held to the map's [0, cells): the cells of the offsets 0, 32, 64, ... below the
// last offset size - 1, from `first` to before `end`, then the cell of the last
// offset itself (`last`, -1 outside the map). A size of 1 or less has the last
// offset alone. In 64 bits: any int position and size.
struct cCellSpan {
  long long first = 0, end = 0, last = -1;
};
inline cCellSpan CellSpanOf(long long pos, long long size, long long cells) {
  const long long lastOffset = size - 1;
  const long long steps = lastOffset > 0 ? (lastOffset + 31) / 32 : 0;
  const long long base = pos >> 5;  // (pos + 32k) >> 5 is base + k
  cCellSpan s;
  s.first = std::max(base, 0LL);
  s.end = std::max(std::min(base + steps, cells), s.first);
  s.last = (pos + lastOffset) >> 5;
  if (s.last < 0 || s.last >= cells) s.last = -1;
  return s;
}

// Asks `probe(cell)` of the cells under a rectangle of w x h dots at (x, y), row
// by row (offsets 0, 32, ... and h - 1), in each row column by column (0, 32,
// ... and w - 1), until one answers true. A cell beyond the map's columns or rows
// is empty, as the map holds it, and is not asked: the walk never costs more
// than the map's cells, whatever the rectangle's size.
template <class Probe>
bool AnyCellUnder(long long x, long long y, long long w, long long h, int shift, Probe probe) {
  if (shift < 0 || shift > 30) return false;
  const long long stride = 1LL << shift;
  const cCellSpan columns = CellSpanOf(x, w, stride);
  const cCellSpan rows = CellSpanOf(y, h, (BlockMap.Count() + stride - 1) >> shift);
  auto ask = [&](long long column, long long row) {
    const int cell = CellIndexAt(column, row, shift);
    return cell >= 0 && probe(cell);
  };
  auto askRow = [&](long long row) {
    for (long long column = columns.first; column < columns.end; ++column)
      if (ask(column, row)) return true;
    return columns.last >= 0 && ask(columns.last, row);
  };
  for (long long row = rows.first; row < rows.end; ++row)
    if (askRow(row)) return true;
  return rows.last >= 0 && askRow(rows.last);
}

// Whether the cell shows a block at all (its tile number is not 0); its conditions
// are not asked.
bool CellHasTile(int cell);
// A cell whose block keeps summons off it (its keep byte); false for empty cells.
bool CellNoSummon(int cell);
// The latched flag of a cell.
bool CellLatched(int cell);

// The map of a stage: (rows + 20) rows of 1 << shift cells, every placed block in
// its cell (column + 10, row + 10). Placements outside the stage are skipped and
// their count returned through `skipped`. False when the map cannot be allocated
// (too large for memory or for an int index): the map is then left empty.
bool FillBlockMap(const cEdStage& stage, int shift, int& skipped);

// The BlockDefs entry that a summon writes for `source` (a palette block, which
// lives as long as the stage): one entry per source, made at its first summon, so
// summoning and toggling never grow the list beyond one entry per palette block.
// The entry holds no state of play: a cell's latch is the cell's.
int SummonedBlockDef(const cEdBlock& source);

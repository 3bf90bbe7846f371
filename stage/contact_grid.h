#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The edges of a box, inclusive on both sides.
struct cContactRect {
  double dLeft, dTop, dRight, dBottom;
};

// Where the cells of a grid lie. Grids built on one shape agree on the cell of a
// box, so that a box's cell can be found once for all of them.
struct cContactShape {
  double dOriginX = 0, dOriginY = 0, dCell = 16, dPerCell = 1.0 / 16, dLastColumn = 0, dLastRow = 0;
  double dSmall = 0;  // the largest query box that looks in one cell only
  int nColumns = 1, nRows = 1;

  // The shape a grid over these boxes takes.
  static cContactShape For(const std::vector<cContactRect>& rects);
  // Clamped before the cast, so the cast floors and never overflows (and no call
  // to floor is needed).
  int Column(double x) const { return static_cast<int>(std::clamp((x - dOriginX) * dPerCell, 0.0, dLastColumn)); }
  int Row(double y) const { return static_cast<int>(std::clamp((y - dOriginY) * dPerCell, 0.0, dLastRow)); }
  // The one cell a query box no larger than a cell looks in, or -1 for a larger
  // box or one that is not finite. (A box with an edge that is not finite has a
  // width or height that is NaN or infinite, which the size test turns away.)
  long long Corner(const cContactRect& r) const {
    const double w = r.dRight - r.dLeft, h = r.dBottom - r.dTop;
    if (!(w <= dSmall && -w <= dSmall && h <= dSmall && -h <= dSmall)) return -1;
    return static_cast<long long>(Row(std::min(r.dTop, r.dBottom))) * nColumns + Column(std::min(r.dLeft, r.dRight));
  }
  bool Same(const cContactShape& o) const {
    return dOriginX == o.dOriginX && dOriginY == o.dOriginY && dCell == o.dCell && nColumns == o.nColumns &&
           nRows == o.nRows;
  }
};

// A uniform grid over the boxes of one force list, built for one pass, that tells
// which entries may meet a box. It only narrows the candidates: the pass still
// tests each candidate itself, in list order. A box the grid cannot place (not
// finite, or spread over too many cells) is a candidate of every query, and so is
// every entry of a query box that is not finite.
class cContactGrid {
 public:
  // On a shape of its own, or on `shape` when one is given.
  void Build(const std::vector<cContactRect>& rects, const cContactShape* shape = nullptr);
  // Whether no entry may meet a query box whose Corner under `shape` is `corner`
  // (false whenever that cannot be told from the cell alone).
  bool NothingAt(long long corner, const cContactShape& shape) const {
    return corner >= 0 && TellsOn(shape) && !Filled(static_cast<size_t>(corner));
  }
  // Whether the cell alone tells that nothing meets a query box whose Corner
  // under `shape` is a cell; then NothingAt is whether that cell is empty.
  bool TellsOn(const cContactShape& shape) const { return !m_bAll && m_Always.empty() && m_Shape.Same(shape); }
  // Whether an entry sits in a cell (only where TellsOn holds).
  bool Filled(size_t cell) const { return (m_Occupied[cell / 64] >> (cell % 64) & 1) != 0; }
  // The entries of a filled cell, ascending: where TellsOn holds, every entry that
  // may meet a query box whose Corner is this cell.
  std::span<const uint32_t> CellItems(size_t cell) const {
    return {m_CellItems.data() + m_Cells[cell].start, m_Cells[cell].count};
  }
  // The indices from `from` on whose box may meet r, ascending.
  void Query(const cContactRect& r, uint32_t from, std::vector<uint32_t>& out);

 private:
  // A cell an entry sits in.
  struct cPlaced {
    uint32_t cell, entry;
  };
  // Side by side, so that a query reads one place for both.
  struct cCell {
    uint32_t start, count;
  };
  bool Cells(const cContactRect& r, int& x0, int& y0, int& x1, int& y1) const;
  void StretchedCells(const cContactRect& r, int& x0, int& y0) const;

  uint32_t m_nCount = 0;
  bool m_bAll = true;  // small lists and the plain reference: every entry is a candidate
  cContactShape m_Shape;
  // Per cell: its items' start in m_CellItems (read only where its bit is set)
  // and their count (0 in a cell not filled).
  std::vector<cCell> m_Cells;
  std::vector<uint32_t> m_CellItems;
  std::vector<uint64_t> m_Occupied;  // a bit per cell: set when it holds an entry
  std::vector<uint32_t> m_Filled;     // the cells this build filled
  std::vector<cPlaced> m_Placed;      // the cells of each entry in turn
  std::vector<uint32_t> m_Always;
  std::vector<uint32_t> m_Stamp;  // the query that last took each entry
  uint32_t m_nQuery = 0;
};

// Whether the contact passes narrow their pairs through the grid (the default) or
// test every pair in list order: the plain reference that the tests and the
// benchmark hold the grid against. Set it only between play steps.
void SetContactBroadPhase(bool on);
bool ContactBroadPhase();

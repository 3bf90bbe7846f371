/*
 * Decides which lists a palette link of kind 1 or 2 resolves against. The innermost cPaletteScope
 * on the current thread is used first. Without one, kind 2 uses the registered stage palette and
 * kind 1 uses CommonPalette's lists.
 */
#include "data/palette_links.h"

#include "data/palette.h"
#include "data/project_globals.h"

namespace {

const cPaletteLists& Empty() {
  static const cPaletteLists empty;
  return empty;
}

cPaletteLists& StagePalette() {
  static cPaletteLists stage;
  return stage;
}

// This array is indexed by kind; slot 0 is never set, because the scope constructor maps every
// kind to 1 or 2.
thread_local const cPaletteLists* pScoped[3] = {nullptr, nullptr, nullptr};

}  // namespace

int cPaletteLists::BlockCount() const { return Blocks ? Blocks->Count() : 0; }
int cPaletteLists::CharaCount() const { return Charas ? Charas->Count() : 0; }
int cPaletteLists::ItemCount() const { return Items ? Items->Count() : 0; }

const cPaletteLists& LinkedPalette(int kind) {
  if (kind != 1 && kind != 2) return Empty();
  if (pScoped[kind]) return *pScoped[kind];
  if (kind == 2) return StagePalette();
  // Copied once, on the first unscoped kind-1 lookup; it copies the pointers to CommonPalette's
  // vectors, not the vectors.
  static const cPaletteLists common = CommonPalette.Lists();
  return common;
}

cPaletteScope::cPaletteScope(int kind, const cPaletteLists& lists)
    : m_nKind(kind == 2 ? 2 : 1), m_pPrevious(pScoped[m_nKind]), m_Lists(lists) {
  pScoped[m_nKind] = &m_Lists;
}

cPaletteScope::~cPaletteScope() { pScoped[m_nKind] = m_pPrevious; }

void SetStagePalette(const cPaletteLists& lists) { StagePalette() = lists; }

bool KeepLinkInside(int8_t& kind, int16_t& index, int count) {
  if (!IndexBeyond(index, count)) return true;
  kind = 0;
  index = 0;
  return false;
}

void ValidateLink(int8_t& kind, int16_t& index, int commonCount, int stageCount) {
  if (kind == 1 || kind == 2) KeepLinkInside(kind, index, kind == 1 ? commonCount : stageCount);
}

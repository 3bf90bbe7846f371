#pragma once
#include <cstdint>

#include "app/base/vector.h"

class cEdBlock;
class cEdChara;
class cEdItem;

// The three definition lists of one palette, as links resolve against them.
struct cPaletteLists {
  const cVector<cEdBlock>* Blocks = nullptr;
  const cVector<cEdChara>* Charas = nullptr;
  const cVector<cEdItem>* Items = nullptr;

  int BlockCount() const;
  int CharaCount() const;
  int ItemCount() const;
};

// A palette list holds entries 0 and 1 at least: validation pads a shorter one.
template <class T>
void PadPaletteList(cVector<T>& list) {
  if (list.Count() < 2) list.resize(2);
}

// Largest count of inheritance flags a definition's file entry may give.
constexpr uint32_t kMaxInheritFlags = 1u << 12;

// The palette that a link of kind 1 (the common palette) or 2 (the stage palette)
// names; empty lists for any other kind. Kind 1 is CommonPalette, or the palette
// being read or written while a cEdPalette reads, writes or checks itself; kind 2
// is the stage palette that the stage record registers, or the one being read.
const cPaletteLists& LinkedPalette(int kind);

// While it lives, links of the kind resolve against the given lists on this thread
// (a palette being read links into itself, not into the palette it will replace).
class cPaletteScope {
 public:
  cPaletteScope(int kind, const cPaletteLists& lists);
  ~cPaletteScope();
  cPaletteScope(const cPaletteScope&) = delete;
  cPaletteScope& operator=(const cPaletteScope&) = delete;

 private:
  int m_nKind;
  const cPaletteLists* m_pPrevious;
  cPaletteLists m_Lists;
};

// The stage palette of the running stage record (kind 2 outside any scope); the
// stage record registers its own lists here. Until then the stage palette is empty.
void SetStagePalette(const cPaletteLists& lists);

// Whether an index, read as an unsigned number, lies beyond a list of count entries.
inline bool IndexBeyond(int64_t index, int count) {
  return static_cast<uint32_t>(index) >= static_cast<uint32_t>(count);
}

// The one rule for a link into a list of count entries: a link whose index lies
// beyond the list is dropped whole (kind and index 0), so that no stale index is
// written back, to name another entry once the palette grows. True when the link
// stands.
bool KeepLinkInside(int8_t& kind, int16_t& index, int count);

// The entry that a definition's link names, for inheritance: null for link index
// 0, link kind 0 or a kind other than 1 and 2, and for a link beyond its list,
// which is dropped.
template <class T>
const T* FindLinkSource(int8_t& kind, int16_t& index, const cVector<T>* cPaletteLists::*member) {
  if (index == 0 || kind == 0 || (kind != 1 && kind != 2)) return nullptr;
  const cVector<T>* list = LinkedPalette(kind).*member;
  if (!KeepLinkInside(kind, index, list ? list->Count() : 0)) return nullptr;
  return &(*list)[static_cast<size_t>(index)];
}

// A link of kind 1 or 2 beyond its list becomes no link (kind and index 0).
void ValidateLink(int8_t& kind, int16_t& index, int commonCount, int stageCount);

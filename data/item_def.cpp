/*
 * Defines an item record: its defaults, the field layout registered through REG, the lists that
 * follow those fields, and the link through which an item takes groups of fields from another
 * item. Read loads fields and lists, shifts old shot graphics, copies the groups flagged in
 * InheritFlags from the linked item, then validates. Write validates before writing, so the
 * indices it stores are in range.
 */
#include "data/item_def.h"

#include <algorithm>

#include "app/base/record_dump.h"
#include "data/palette_links.h"
#include "data/project_globals.h"
#include "data/record_lists.h"

void cEdItem::SetDefault() {
  ResetFields();
  // One flag per inheritable group, all off, so by default nothing is copied from a linked item.
  InheritFlags.assign(kGroups, 0);
  nGraphicKind = 2;
  nGraphic = 0;
  bItemWindow = 1;
  nSize = 1;
  nPriority = 6;
}

// The item window comes before the take mode in the file.
void cEdItem::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nLinkKind);
  REG(nLinkIndex);
  REG(strName);
  REG(nCondMode);
  REG(bCondLatch);
  REG(nOffsetX);
  REG(nOffsetY);
  REG(nGraphic);
  REG(nGraphicKind);
  REG(nGraphicSub);
  REG(nPriority);
  REG(bHidden);
  REG(bOverlay);
  REG(nOverlayCell);
  REG(bItemWindow);
  REG(nTakeMode);
  REG(nSize);
  REG(nSound);
}

bool cEdItem::Read(cDataFile& file) {
  // nCol and nRow follow the registered fields and are written back as two bytes each, before the
  // flag, condition and command lists.
  if (!cRecord::Read(file) || !ReadMember(file, &nCol, 1, "nCol") || !ReadMember(file, &nRow, 1, "nRow") ||
      !ReadByteList(file, InheritFlags, "InheritFlags", kMaxInheritFlags) || !ReadConditionList(Conditions, file) ||
      !ReadCommandList(Commands, file))
    return false;
  // The shot sheet gained a first cell in 219.
  if (file.Version() < 219 && nGraphicKind == 3) nGraphic = static_cast<int16_t>(std::min(nGraphic + 1, 119));
  // Inheriting before validating means copied values are range checked too.
  Inherit();
  Validate();
  return true;
}

bool cEdItem::Write(cDataFile& file) {
  Validate();
  if (!cRecord::Write(file)) return false;
  file.WriteBytes(&nCol, 2);
  file.WriteBytes(&nRow, 2);
  WriteByteList(file, InheritFlags);
  return WriteRecordList(file, Conditions) && WriteRecordList(file, Commands);
}

void cEdItem::Dump(cDumpWriter& out) {
  cRecord::Dump(out);
  out.Value("nCol", nCol);
  out.Value("nRow", nRow);
  out.NumberList("InheritFlags", InheritFlags);
  out.RecordList("Conditions", Conditions);
  out.RecordList("Commands", Commands);
}

// Group numbers are InheritFlags positions; some groups carry several fields, e.g. group 1 copies
// the conditions with their mode and latch. Any number outside 0 to 12 copies nothing.
void cEdItem::CopyGroup(int g, const cEdItem& s) {
  switch (g) {
    case 0: strName = s.strName; break;
    case 1: Conditions = s.Conditions; nCondMode = s.nCondMode; bCondLatch = s.bCondLatch; break;
    case 2: nOffsetX = s.nOffsetX; break;
    case 3: nOffsetY = s.nOffsetY; break;
    case 4: nGraphicKind = s.nGraphicKind; nGraphic = s.nGraphic; nGraphicSub = s.nGraphicSub; break;
    case 5: nPriority = s.nPriority; break;
    case 6: bHidden = s.bHidden; break;
    case 7: bOverlay = s.bOverlay; nOverlayCell = s.nOverlayCell; break;
    case 8: nSize = s.nSize; break;
    case 9: nTakeMode = s.nTakeMode; break;
    case 10: bItemWindow = s.bItemWindow; break;
    case 11: nSound = s.nSound; break;
    case 12: Commands = s.Commands; break;
    default: break;
  }
}

void cEdItem::Inherit() {
  const cEdItem* source = FindLinkSource(nLinkKind, nLinkIndex, &cPaletteLists::Items);
  // No linked item, or a link back to this item, leaves every field as it is.
  if (!source || source == this) return;
  // Only flags present in the list count, so a shorter InheritFlags list leaves the later groups
  // as the item's own.
  const int groups = std::min(InheritFlags.Count(), kGroups);
  for (int g = 0; g < groups; ++g)
    if (InheritFlags[static_cast<size_t>(g)]) CopyGroup(g, *source);
}

void cEdItem::Validate() {
  ValidateLink(nLinkKind, nLinkIndex, LinkedPalette(1).ItemCount(), LinkedPalette(2).ItemCount());
  // A size of 0 or less becomes 1, and a sound index beyond the database sound list falls back to
  // 0.
  if (nSize <= 0) nSize = 1;
  if (IndexBeyond(nSound, Database.SoundList.Count())) nSound = 0;
  for (cEdCommand& c : Commands) c.Validate();
}

// Only the commands are checked against the palette here.
void cEdItem::ValidatePalette() {
  for (cEdCommand& c : Commands) c.ValidatePalette();
}

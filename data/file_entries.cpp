/*
 * Reads the reserved, name and file fields of database entries that name a file, registering each
 * field only from the file version that introduced it. Both Read methods clear the reserved value
 * for files older than kReservedValueVersion. The bitmap entry also clamps a cell size whose
 * switch is on.
 */
#include "data/file_entries.h"

#include <algorithm>

#include "app/base/report_log.h"

void cEdBmpCharaExc::RegisterFields(uint32_t version) {
  RegisterNoFields();
  // Version 152 brings the reserved value and 172 the cell-size pair; older layouts lack them.
  if (version >= 152) REG(nReserved);
  if (version >= 172) {
    REG(bOwnCellSize);
    REG(nCellSize);
  }
  REG(strName);
  REG(strFile);
}

bool cEdBmpCharaExc::Read(cDataFile& file) {
  if (!cRecord::Read(file)) return false;
  if (file.Version() < kReservedValueVersion) nReserved = 0;
  // A cell size whose switch is off is not used, and is kept as stored.
  const int32_t held = std::clamp(nCellSize, 1, kMaxCellUnits);
  if (bOwnCellSize && held != nCellSize) {
    ReportLog("%s : special bitmap %s: cell size %d is outside 1 to %d; %d is used", file.Path().c_str(),
              strName.c_str(), nCellSize, kMaxCellUnits, held);
    nCellSize = held;
  }
  return true;
}

int cEdBmpCharaExc::CellWidth() const {
  // With the switch on, a size of 3 gives 96 dots. Clamping again here covers a value set after
  // reading.
  return bOwnCellSize ? 32 * std::clamp(nCellSize, 1, kMaxCellUnits) : 32;
}

void cEdFileEntry::RegisterFields(uint32_t version) {
  RegisterNoFields();
  if (version >= 151) REG(nReserved);
  REG(strName);
  REG(strFile);
}

bool cEdFileEntry::Read(cDataFile& file) {
  if (!cRecord::Read(file)) return false;
  if (file.Version() < kReservedValueVersion) nReserved = 0;
  return true;
}

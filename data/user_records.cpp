/*
 * Lists the fields of the player's records for the data file and checks options read from disk. An
 * option outside its range in kOptionRanges is replaced with the value of a default-constructed
 * cOptionData, and the replacement is logged. The other records only register fields; their lists
 * are sized or emptied by Reset and Clear.
 */
#include "data/user_records.h"

#include "app/base/data_file.h"
#include "app/base/record_dump.h"
#include "app/base/report_log.h"
#include "data/later_version.h"

namespace {

struct cOptionRange {
  const char* name;
  int32_t cOptionData::*member;
  int32_t min, max;
};
// Bounds are inclusive: a volume of 10 passes, while 12 is logged and replaced by the default.
constexpr cOptionRange kOptionRanges[] = {
    {"palette set", &cOptionData::nPaletteSet, 0, 23},
    {"music switch", &cOptionData::bMusic, 0, 1},
    {"sound volume", &cOptionData::nVolume, 0, 10},
    {"ranking registration mode", &cOptionData::nRegisterMode, 0, 3},
};

}  // namespace

void cOptionData::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nPaletteSet);
  REG(bMusic);
  REG(nVolume);
  REG(nRegisterMode);
  REG(strName);
}

bool cOptionData::Read(cDataFile& file) {
  // A later version's layout is unknown here: its fields are not taken for ours.
  if (!ReadsVersionOf(file) || !cRecord::Read(file)) return false;
  const cOptionData defaults;
  for (const cOptionRange& range : kOptionRanges) {
    int32_t& value = this->*range.member;
    if (value >= range.min && value <= range.max) continue;
    const int32_t fallback = defaults.*range.member;
    ReportLog("%s : %s %d is outside %d to %d; %d is used", file.Path().c_str(), range.name, value, range.min,
              range.max, fallback);
    value = fallback;
  }
  return true;
}

void cRankingEntry::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(bUsed);
  REG(nValue);
  REG(strName);
}

void cRankingTable::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(bHighFirst);
}

void cRankingTable::Reset() {
  ResetFields();
  // After ResetFields, the resize gives every table kEntries entries.
  Entries.resize(kEntries);
}

cRankings::cRankings() { Reset(); }

void cInputLog::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nSeed);
}

void cInputLog::Clear() {
  ResetFields();
  Values0.clear();
  Values1.clear();
  Runs0.clear();
  Runs1.clear();
  // The read positions and run counters go back to 0 along with the emptied lists, so the next use
  // starts from the first value.
  nPos0 = nPos1 = nRun0 = nRun1 = 0;
}

/*
 * Keeps the player's progress record in a data file: version-registered fields form the base part,
 * followed by the save time and six lists. Read takes the parts in the order Write puts them out.
 * Upgrade then fills in what an older version lacked, and Validate holds positions, list lengths
 * and indexes to the map and the game's tables. Write validates first, so a written record already
 * meets those bounds.
 */
#include "data/save_data.h"

#include <algorithm>
#include <utility>

#include "app/base/int_range.h"
#include "app/base/record_dump.h"
#include "app/base/report_log.h"
#include "data/project_globals.h"
#include "data/later_version.h"
#include "data/record_lists.h"

namespace {
// The highest carried-player count the list reader accepts (1 << 10, which is 1024). The other
// lists use kMaxListEntries instead.
constexpr uint32_t kMaxCarried = 1u << 10;
}  // namespace

// Five values in this order, which is also their order in the file.
void cSaveChara::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nHp);
  REG(nSp);
  REG(nTime);
  REG(nLives);
  REG(nMusic);
}

// The definition is read only when the base part succeeds, and Write keeps the same order so that
// both sides stay aligned.
bool cSaveChara::Read(cDataFile& file) { return cRecord::Read(file) && Chara.Read(file); }

bool cSaveChara::Write(cDataFile& file) { return cRecord::Write(file) && Chara.Write(file); }

void cSaveChara::Dump(cDumpWriter& out) {
  cRecord::Dump(out);
  out.Line("Chara %s", Chara.ClassName());
  out.Indent(1);
  Chara.Dump(out);
  out.Indent(-1);
}

bool ReadSaveCharaList(cSaveData& save, cDataFile& file) {
  return ReadRecordList<cSaveChara>(file, save.CarriedCharas, "CarriedCharas", kMaxCarried);
}

bool ReadStageResultList(cSaveData& save, cDataFile& file) {
  return ReadRecordList<cStageResult>(file, save.StageResults, "StageResults", kMaxListEntries);
}

bool ReadIntPairList(cSaveData& save, cDataFile& file) {
  return ReadRecordList<cIntPair>(file, save.ChallengeRecords, "ChallengeRecords", kMaxListEntries);
}

cSaveData::cSaveData() {
  RegisterFields(kDataVersion);
  Reset();
}

// A guarded field joins only from its version on. For v = 190, bMapStepBack is read but nMapPrevX,
// nMapPrevY and nMapDir are not, and Upgrade supplies those three.
void cSaveData::RegisterFields(uint32_t v) {
  RegisterNoFields();
  REG(bCarry);
  REG(nMapX);
  REG(nMapY);
  REG(pWorldStage);
  REG(nRound);
  REG(nStageNo);
  REG(nPart);
  REG(nLivesAtStart);
  REG(nLives);
  REG(nStageScore);
  REG(nScore);
  REG(nTotal);
  REG(nResultTime);
  REG(nResultPlayTime);
  if (v >= 182) {
    REG(nResultHp);
    REG(nResultSp);
  }
  REG(bParted);
  REG(nMusicNo);
  if (v >= 166) REG(bMusicLoop);
  if (v >= 194) REG(nMapDir);
  if (v >= 190) REG(bMapStepBack);
  if (v >= 191) {
    REG(nMapPrevX);
    REG(nMapPrevY);
  }
  REG(nChallengeOpen);
  REG(nSlot);
  if (v >= 169) REG(bAutoSave);
  REG(bShowRanking);
  REG(nRankGenre);
  if (v >= 678) {
    REG(bStartPos);
    REG(nStartX);
    REG(nStartY);
  }
  if (v >= 679) REG(nStartDir);
  REG(StageName);
  if (v >= 724) REG(strSecondName);
  REG(Name);
}

// The lists get fixed lengths of zeros, one default carried player and stage flag 0 set.
void cSaveData::Reset() {
  ResetFields();
  CarryFlags.assign(kCarryItems, 0);
  CarriedCharas.assign(1, cSaveChara());
  Flags.assign(kStageFlags, 0);
  Flags[0] = 1;
  CommonVars.assign(kCommonVars, 0);
  StageResults.clear();
  ChallengeRecords.clear();
  nChallengeOpen = 1;
  nSlot = -1;
  Name = "aaa";
}

void cSaveData::StartLives(int category) {
  if (SystemData.InfiniteLives.At(category)) {
    nLivesAtStart = nLives = kUnlimitedLives;
    return;
  }
  nLivesAtStart = SystemData.StartLives.At(category);
  // Subtracted in 64 bits and clamped: starting lives of 3 leave 2, while the lowest int stays at
  // the lowest int instead of wrapping.
  nLives = ClampTo<int32_t>(int64_t{nLivesAtStart} - 1);
}

// A failing part returns false with the earlier parts already replaced. Upgrade and Validate run
// only after a whole read, and Validate gets the path so that held values are reported against it.
bool cSaveData::Read(cDataFile& file) {
  const uint32_t version = file.Version();
  // A newer program's layout is unknown here: reading it as this one's would
  // take its values for the wrong ones.
  if (!ReadsVersionOf(file) || !cRecord::Read(file) || !ReadSaveTime(file)) return false;
  if (version >= 501 && !ReadIntList(file, CarryFlags, "CarryFlags")) return false;
  if (!ReadSaveCharaList(*this, file) || !ReadStageResultList(*this, file) || !ReadIntPairList(*this, file) ||
      !ReadIntList(file, Flags, "Flags") || !ReadIntList(file, CommonVars, "CommonVars"))
    return false;
  if (version < kDataVersion) Upgrade(version);
  Validate(file.Path());
  return true;
}

bool cSaveData::ReadSaveTime(cDataFile& file) {
  // Declaration order, one 16-bit value each, matching the 16 bytes that Write puts out in one
  // block. A failed member stops the read with the earlier members already set.
  static constexpr std::pair<uint16_t SYSTEMTIME::*, const char*> kMembers[] = {
      {&SYSTEMTIME::wYear, "SaveTime.wYear"},     {&SYSTEMTIME::wMonth, "SaveTime.wMonth"},
      {&SYSTEMTIME::wDayOfWeek, "SaveTime.wDayOfWeek"}, {&SYSTEMTIME::wDay, "SaveTime.wDay"},
      {&SYSTEMTIME::wHour, "SaveTime.wHour"},     {&SYSTEMTIME::wMinute, "SaveTime.wMinute"},
      {&SYSTEMTIME::wSecond, "SaveTime.wSecond"}, {&SYSTEMTIME::wMilliseconds, "SaveTime.wMilliseconds"}};
  for (const auto& [member, name] : kMembers)
    if (!ReadMember(file, &(SaveTime.*member), 1, name)) return false;
  return true;
}

// Fields that version v did not hold get fixed values. A version-180 file gets looping music, no
// auto-save, zero HP and SP results, no step back, its current cell as the previous one, facing 0
// and every carry flag set.
void cSaveData::Upgrade(uint32_t v) {
  if (v < 166) bMusicLoop = 1;
  if (v < 169) bAutoSave = 0;
  if (v < 182) nResultHp = nResultSp = 0;
  if (v < 190) bMapStepBack = 0;
  // A file that kept no cell before the last move: the figure has taken no step.
  if (v < 191) PutOnMapCell(nMapX, nMapY);
  if (v < 194) nMapDir = 0;
  // Without per-item flags every item counts as stored, so ApplyCarriedStatus applies each one
  // whose game-wide switch is on.
  if (v < 501) CarryFlags.assign(kCarryItems, 1);
}

bool cSaveData::Write(cDataFile& file) {
  Validate();
  if (!cRecord::Write(file)) return false;
  file.WriteBytes(&SaveTime, sizeof SaveTime);
  WriteIntList(file, CarryFlags);
  if (!WriteRecordList(file, CarriedCharas) || !WriteRecordList(file, StageResults) ||
      !WriteRecordList(file, ChallengeRecords))
    return false;
  WriteIntList(file, Flags);
  WriteIntList(file, CommonVars);
  return true;
}

void cSaveData::Validate(const std::string& source) {
  // Each coordinate outside the map's range falls back to the start cell's, and the other is kept.
  // On a 20 x 10 map, (25, 4) becomes (nStartX, 4).
  if (!WorldMap.HoldsCell(nMapX, nMapY)) {
    // Put back on the map: the figure did not step there from any cell.
    PutOnMapCell(nMapX < 0 || nMapX >= WorldMap.nWidth ? WorldMap.nStartX : nMapX,
                 nMapY < 0 || nMapY >= WorldMap.nHeight ? WorldMap.nStartY : nMapY);
  } else if (!WorldMap.HoldsCell(nMapPrevX, nMapPrevY)) {
    // A miss puts the figure back on this cell: one the map does not hold leaves it
    // where it stands.
    if (!source.empty())
      ReportLog("%s : world-map cell before the last move (%d, %d) is outside the %d x %d map; (%d, %d) is used",
                source.c_str(), nMapPrevX, nMapPrevY, WorldMap.nWidth, WorldMap.nHeight, nMapX, nMapY);
    nMapPrevX = nMapX;
    nMapPrevY = nMapY;
  }
  // The number of challenge records ends up exactly equal to the clamped stage count, cut or
  // padded with defaults. nChallengeOpen is only ever lowered, so with 3 stages an open value of 5
  // becomes 3.
  const int stages = std::clamp(SystemData.nChallengeStages, 0, int{cEdSystem::kMaxChallengeStages});
  ChallengeRecords.resize(static_cast<size_t>(stages));
  nChallengeOpen = std::min(nChallengeOpen, stages);
  // Stage flags, common variables, carry flags and the carried player are indexed
  // by fixed numbers; a file with shorter lists gets zeros (a default player).
  if (Flags.Count() < kStageFlags) Flags.resize(kStageFlags, 0);
  if (CommonVars.Count() < kCommonVars) CommonVars.resize(kCommonVars, 0);
  if (CarryFlags.Count() < kCarryItems) CarryFlags.resize(kCarryItems, 0);
  if (CarriedCharas.empty()) CarriedCharas.resize(1);
  // Values that index the game's own tables: the slot list, the map figure's four
  // facings and the five ranking genres.
  if (nSlot < -1 || nSlot >= kStorySlots) nSlot = -1;
  if (nMapDir < 0 || nMapDir > 3) nMapDir = 0;
  if (nRankGenre < 0 || nRankGenre >= cEdStage::kRankGenres) nRankGenre = 0;
}

void cSaveData::PutOnMapCell(int32_t column, int32_t row) {
  nMapX = nMapPrevX = column;
  nMapY = nMapPrevY = row;
}

// Scans pairs from the end, so the last "-1" wins. "stage-1.dat" gives "stage." with bParted 1,
// "stage.dat" gives "stage." with bParted 0, and a name with no dot gives an empty string.
void cSaveData::SetFileName(const std::string& path) {
  StageName = path;
  bParted = 0;
  for (size_t k = StageName.size(); k-- > 1;) {
    if (StageName[k - 1] == '-' && StageName[k] == '1') {
      bParted = 1;
      StageName.resize(k - 1);
      StageName += '.';
      return;
    }
  }
  const size_t dot = StageName.rfind('.');
  StageName = dot == std::string::npos ? std::string() : StageName.substr(0, dot + 1);
}

void cSaveData::Dump(cDumpWriter& out) {
  cRecord::Dump(out);
  out.Line("SaveTime = %04u-%02u-%02u (day of week %u) %02u:%02u:%02u.%03u", SaveTime.wYear, SaveTime.wMonth,
           SaveTime.wDay, SaveTime.wDayOfWeek, SaveTime.wHour, SaveTime.wMinute, SaveTime.wSecond,
           SaveTime.wMilliseconds);
  out.NumberList("CarryFlags", CarryFlags);
  out.RecordList("CarriedCharas", CarriedCharas);
  out.RecordList("StageResults", StageResults);
  out.RecordList("ChallengeRecords", ChallengeRecords);
  out.NumberList("Flags", Flags);
  out.NumberList("CommonVars", CommonVars);
}

// The story slots and the challenge record: the save data written to and read from
// the user's files, with the lives rule of each play category.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/base/data_file.h"
#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "data/later_version.h"
#include "data/data_folders.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "data/unwritten_file.h"
#include "data/user_file_read.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sjis.h"

cVector<cSaveSlotInfo> SlotInfos(kStorySlots);

namespace {

// After a read: unlimited lives when the category has them, else a save made with
// unlimited lives gets the category's initial lives.
void ApplyLivesRule(cSaveData& save, int category) {
  if (SystemData.InfiniteLives.At(category)) {
    save.nLivesAtStart = save.nLives = kUnlimitedLives;
  } else if (save.nLives == kUnlimitedLives) {
    save.nLives = SystemData.StartLives.At(category);
  }
}

bool SlotInRange(int n) { return n >= 0 && n < kStorySlots; }

// A date and time that a save can have written.
bool IsTimeOfDay(const SYSTEMTIME& t) {
  return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 && t.wMinute < 60;
}

}  // namespace

std::string MakeSaveSlotPath(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d", n + 1);
  return std::string(PathTable[kPathStorySlot]) + name + ".dat";
}

void cSaveSlotInfo::SetFromSave(const cSaveData& save) {
  bUsed = 1;
  SaveTime = save.SaveTime;
}

int cSaveData::SaveSlot(int n) {
  if (!SlotInRange(n)) return 0;
  const plat::LocalTime now = plat::GetLocalTime();
  SaveTime = {now.year, now.month, now.dayOfWeek, now.day, now.hour, now.minute, now.second, now.milliseconds};
  const std::string path = MakeSaveSlotPath(n);
  if (!Save(path.c_str())) {
    // The slot list keeps showing what the disk holds.
    TellFileNotWritten(eUserFile::kStorySlot, path);
    return 0;
  }
  if (n < SlotInfos.Count()) SlotInfos[static_cast<size_t>(n)].SetFromSave(*this);
  return 1;
}

int cSaveData::LoadSlot(int n) {
  if (!SlotInRange(n)) return 0;
  if (!Load(MakeSaveSlotPath(n).c_str())) return 0;
  ApplyLivesRule(*this, cEdSystem::kStory);
  // The figure of a loaded story has taken no step yet. A slot written on the way
  // back from a lost life (the auto-save writes it before the map steps the figure
  // back) keeps the cell that way goes to.
  if (!bMapStepBack) PutOnMapCell(nMapX, nMapY);
  return 1;
}

namespace {

// What a save record holds after its strings: the save time.
constexpr size_t kSaveTimeBytes = 16;

}  // namespace

bool ReadSaveTimeOf(const std::string& path, SYSTEMTIME& time) {
  std::vector<uint8_t> bytes;
  if (plat::ReadWholeFile(path, bytes, cDataFile::kMaxFileSize) != plat::ReadStatus::kOk) return false;
  const DataFilePtr file = DataFileFromBytes(bytes, path.c_str());
  // A later version may keep more fields and strings than this one defines, which
  // this version's reader refuses, or fewer: its record is walked by its own counts.
  cSaveData scratch;
  const bool atTime =
      LaterVersionWord(file->Version()) ? ReadLaterProgramsRecord(*file, 0) : scratch.cRecord::Read(*file);
  if (!atTime || !scratch.ReadSaveTime(*file) || !IsTimeOfDay(scratch.SaveTime)) return false;
  time = scratch.SaveTime;
  return true;
}

bool ChallengeRecordOfANewerVersion() {
  return LaterProgramsRecord(PathTable[kPathChallengeRecord], kSaveTimeBytes);
}

int cSaveData::SaveChallenge() {
  const char* path = PathTable[kPathChallengeRecord];
  // The player's progress in the newer program, or in a record that cannot be read
  // now, outweighs this run's clear.
  if (!UserFileTakesSave(eUserFile::kChallengeRecord, path, kSaveTimeBytes)) return 0;
  if (Save(path)) return 1;
  TellFileNotWritten(eUserFile::kChallengeRecord, path);
  return 0;
}

int cSaveData::LoadChallenge() {
  const char* path = PathTable[kPathChallengeRecord];
  // A record that is there but damaged is moved aside before the challenge starts a
  // fresh one that will be written over its name; one that cannot be read is left
  // and not written over. The player is told that the challenge starts without it.
  switch (ReadUserFile(eUserFile::kChallengeRecord, path, *this, kSaveTimeBytes, "a fresh record is used")) {
    case eUserFileRead::kRead:
      ApplyLivesRule(*this, cEdSystem::kChallenge);
      return 1;
    case eUserFileRead::kLaterVersion:
      // A newer program's record is not damaged: it is left for that program.
      PlayErrorBoxf(SJ("チャレンジの記録 %s は新しいバージョンで保存されているため読み込めません！"), path);
      return 0;
    default:
      return 0;
  }
}

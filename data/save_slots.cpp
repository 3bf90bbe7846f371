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
  return 1;
}

namespace {

// What a save record holds after its strings: the save time.
constexpr size_t kSaveTimeBytes = 16;

}  // namespace

bool ReadSaveTimeOf(const std::string& path, SYSTEMTIME& time) {
  DataFilePtr file = OpenDataFile(path.c_str());
  if (!file) return false;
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
  if (ChallengeRecordOfANewerVersion()) {
    // The player's progress in the newer program outweighs this run's clear.
    TellFileLeftForNewerVersion(eUserFile::kChallengeRecord, path);
    return 0;
  }
  if (Save(path)) return 1;
  TellFileNotWritten(eUserFile::kChallengeRecord, path);
  return 0;
}

int cSaveData::LoadChallenge() {
  const char* path = PathTable[kPathChallengeRecord];
  if (Load(path)) {
    ApplyLivesRule(*this, cEdSystem::kChallenge);
    return 1;
  }
  // A newer program's record is not damaged: it is left for that program.
  if (ChallengeRecordOfANewerVersion()) {
    PlayErrorBoxf(SJ("チャレンジの記録 %s は新しいバージョンで保存されているため読み込めません！"), path);
    return 0;
  }
  // A record that is there but cannot be read is moved aside before the challenge
  // starts a fresh one that will be written over its name; the player is told
  // that the challenge starts without it.
  KeepDamagedUserFile(eUserFile::kChallengeRecord, path);
  return 0;
}

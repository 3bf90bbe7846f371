#pragma once
#include <cstdint>
#include <string>

#include "app/base/record.h"
#include "data/chara_def.h"
#include "data/int_pair.h"

class cEdStage;
struct DDSURFACEDATA;

// A point in time as the desktop's local clock gives it, eight 16-bit values.
struct SYSTEMTIME {
  uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
  uint16_t wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// The player character's status as it left a stage, carried into the next one:
// its whole definition and five values.
class cSaveChara : public cRecord {
  RECORD_CLASS(cSaveChara)
 public:
  cEdChara Chara;
  int32_t nHp = 0;
  int32_t nSp = 0;
  int32_t nTime = 0;    // remaining time
  int32_t nLives = 0;
  int32_t nMusic = 0;   // music number

  void RegisterFields(uint32_t) override;
  // Its own five values (and an empty string section), then the definition.
  bool Read(cDataFile& file) override;
  bool Write(cDataFile& file) override;
  void Dump(cDumpWriter& out) override;
};

// The best result of one stage, by the stage's name.
class cStageResult : public cRecord {
  RECORD_CLASS(cStageResult)
 public:
  int32_t nValue = 0;
  std::string strName;

  void RegisterFields(uint32_t) override {
    RegisterNoFields();
    REG(nValue);
    REG(strName);
  }
};

// Lives at this value are unlimited: no operation touches them.
constexpr int kUnlimitedLives = 999999;

// The player's progress: lives, score, the stage being played, the world-map
// position, the carried status, per-stage results, challenge records, stage
// flags, common variables, the ranking totals, the save slot and the player's
// name. SaveData is the running game's; the same record is a story slot, the
// challenge record and the last part of a replay.
class cSaveData : public cRecord {
  RECORD_CLASS(cSaveData)
 public:
  static constexpr int kCarryItems = 25;
  static constexpr int kStageFlags = 1000;
  static constexpr int kCommonVars = 256;

  cSaveData();

  // Registered fields, in file order (the version that introduced a field beside it).
  int32_t bCarry = 0;           // a carried status was stored for the next stage
  int32_t nMapX = 0;            // world-map cursor
  int32_t nMapY = 0;
  // The world-map stage entry being played, as a handle the world map chooses for
  // the run; its four bytes in a file mean nothing.
  int32_t pWorldStage = 0;
  int32_t nRound = 0;           // play-throughs started again
  int32_t nStageNo = 0;
  int32_t nPart = 0;            // part of the stage, 1 for the first
  int32_t nLivesAtStart = 0;
  int32_t nLives = 0;           // kUnlimitedLives: unlimited
  int32_t nStageScore = 0;      // 0 to 999999
  int32_t nScore = 0;           // ranking genre 0
  int32_t nTotal = 0;           // total of the best results
  int32_t nResultTime = 0;      // genre 1: remaining time
  int32_t nResultPlayTime = 0;  // genre 2: hundredths of a second
  int32_t nResultHp = 0;        // 182: genre 3
  int32_t nResultSp = 0;        // 182: genre 4
  int32_t bParted = 0;          // the stage file name carries a "-1" part suffix
  int32_t nMusicNo = 0;
  int32_t bMusicLoop = 0;       // 166
  int32_t nMapDir = 0;          // 194: 0 down, 1 up, 2 left, 3 right
  int32_t bMapStepBack = 0;     // 190: back on the map from the miss menu
  int32_t nMapPrevX = 0;        // 191: the cursor before its last move
  int32_t nMapPrevY = 0;        // 191
  int32_t nChallengeOpen = 1;   // selected challenge stage
  int32_t nSlot = -1;           // story save slot, -1 none
  int32_t bAutoSave = 0;        // 169
  int32_t bShowRanking = 0;
  int32_t nRankGenre = 0;
  int32_t bStartPos = 0;        // 678: a start position for the next stage set-up
  int32_t nStartX = 0;          // 678
  int32_t nStartY = 0;          // 678
  int32_t nStartDir = 0;        // 679: the facing there
  std::string StageName;        // the key of results and ranking files
  std::string strSecondName;    // 724: kept and copied only
  std::string Name;             // the player's name

  // After the base part.
  SYSTEMTIME SaveTime;
  cVector<int32_t> CarryFlags;          // 501: one per carried item
  cVector<cSaveChara> CarriedCharas;    // per player
  cVector<cStageResult> StageResults;
  cVector<cIntPair> ChallengeRecords;   // per challenge stage: cleared, best score
  cVector<int32_t> Flags;               // stage flags
  cVector<int32_t> CommonVars;

  // The retry checkpoint of the game modes; never in a file.
  cVector<int32_t> CheckVars;
  int32_t nCheckLives = 0;
  int32_t nCheckScore = 0;

  void RegisterFields(uint32_t version) override;
  bool Read(cDataFile& file) override;
  bool Write(cDataFile& file) override;
  void Dump(cDumpWriter& out) override;
  // The save time that follows the base part, member by member.
  bool ReadSaveTime(cDataFile& file);

  // The state of a new game (the save time is left as it is).
  void Reset();
  // The lives of a start of play in the category: unlimited when its lives are,
  // else its starting lives and one fewer left (held at the lowest int).
  void StartLives(int category);
  // The world-map position inside the world map, as many challenge records as the
  // game has challenge stages, lists long enough for their users.
  // Values read from a file (source names it) that had to be held are reported.
  void Validate(const std::string& source = std::string());
  // The figure put on a world-map cell other than by a step of its own (a story's
  // start or load, a new play-through, a stage clear that names the cell, a cell
  // the map cannot hold): the cell before its last move is that cell too, so that
  // a lost life in a stage entered from there leaves the figure where it stands.
  void PutOnMapCell(int32_t column, int32_t row);
  // StageName and bParted from a stage file's path: cut at the last "-1" (a part
  // suffix; a dot follows) or just after the last dot.
  void SetFileName(const std::string& path);

  // --- progress (save_progress.cpp) ---
  // The best result of a stage, by its exact name: a first result or a better one
  // raises nTotal by what it adds.
  void AddStageResult(const std::string& name, int value);
  // The stored result of the stage, or 0.
  int FindStageResult(const std::string& name) const;
  // The flag of a story stage number; null for a number that has none (a world-map
  // entry may name a stage beyond the flags).
  int32_t* StageFlag(int stageNo);
  // The same, with a line in the report when there is none.
  int32_t* StageFlagReported(int stageNo);
  // nTotal: the results of the stages that are still on the world map.
  void SumWorldMapResults();
  // One more play-through: every stage flag cleared, the cursor on the start cell.
  void StartNewRound();
  // The score and the four result counters zeroed.
  void ClearStageCounters();
  // Moves the ranking genre by steps among the genres the category's ranking
  // setting enables (0: onto an enabled one); nothing when none is enabled.
  void SelectRankGenre(int category, int steps);

  // --- the retry checkpoint ---
  // Kept at each stage set-up: the common variables, the lives and the score.
  void SaveCheckpoint();
  // full 1: all three put back. full 0 (a lost life): the score always, the common
  // variables when the play category's restore-on-miss switch is on, never the lives.
  void RestoreCheckpoint(int full);

  // --- the player's status carried from one stage to the next ---
  // Stored after a clear: the items whose carry-over switch is on, for player p.
  void StoreCarriedStatus(int p, const cEdChara& def, int hp, int sp, int effect, int effectParam1,
                          int effectParam2, int time, int lives, int music);
  // Put back at the next stage's set-up into the player's definition and the stage:
  // the items whose switch is on and that were stored.
  void ApplyCarriedStatus(int p, cEdChara& def, cEdStage& stage);
  // The carried HP and SP (outputs untouched for items not carried).
  void GetCarriedHpSp(int p, int& hp, int& sp) const;
  // After a lost life: the flags of the items the carry-reset list names cleared.
  void ClearCarryFlags();

  // --- story slots and the challenge record (save_slots.cpp) ---
  // Slot n (0..98): the local time stamped, the record written, the slot summary
  // updated. 1 when the file was written; otherwise the player is told.
  int SaveSlot(int n);
  // Slot n read and the story's lives rule applied. 0 (the record untouched) for a
  // slot outside 0..98 or a file that is missing or damaged.
  int LoadSlot(int n);
  // "user_data\challenge\Challenge.dat" read and the challenge's lives rule
  // applied; 0 (the record untouched) when it is missing, damaged or of a newer
  // data version. A damaged record is moved aside as its next damaged copy
  // ("Challenge.dat.bak", "Challenge.dat.1.bak", ...); a newer one is the newer
  // program's: it stays where it is and the player is told.
  int LoadChallenge();
  // The record written to "user_data\challenge\Challenge.dat"; 1 when it was,
  // otherwise the player is told. A record of a newer data version there is never
  // written over.
  int SaveChallenge();

 private:
  void Upgrade(uint32_t version);
};

// The play category of the running play (0 story, 1 challenge, 2 stage file, 3
// replay), which chooses the restore-on-miss switch. The scene manager that keeps
// the category installs its reader; without one the category is 0.
using PlayCategoryReader = int (*)();
void SetPlayCategoryReader(PlayCategoryReader reader);
int CurrentPlayCategory();

// Story slots: 99 files, slot n is "user_data\story\Story" + (n + 1) in two digits + ".dat".
constexpr int kStorySlots = 99;
std::string MakeSaveSlotPath(int n);

// Whether "user_data\challenge\Challenge.dat" was written by a program of a newer
// data version: this one can neither read it nor write over it.
bool ChallengeRecordOfANewerVersion();

// The summary of a story slot that the slot lists show: used, and when it was saved.
class cSaveSlotInfo : public cRecord {
  RECORD_CLASS(cSaveSlotInfo)
 public:
  cSaveSlotInfo() { RegisterFields(kDataVersion); }
  int32_t bUsed = 0;
  SYSTEMTIME SaveTime;

  void RegisterFields(uint32_t) override {
    RegisterNoFields();
    REG(bUsed);
  }
  // Used, with the save's time.
  void SetFromSave(const cSaveData& save);
  // "YYYY/MM/DD hh:mm" in font 1 at (x, y); nothing for an empty slot.
  void DrawDate(DDSURFACEDATA* surface, int x, int y) const;
};
// One summary per story slot.
extern cVector<cSaveSlotInfo> SlotInfos;

// The save time of a slot file that cannot be read whole (a newer version, damage
// further on): it follows the record's fields and strings, read as this version
// lays them out, or a later version's by the counts its record holds. False, and
// `time` untouched, when the file does not hold that much or the bytes there are
// no time of day.
bool ReadSaveTimeOf(const std::string& path, SYSTEMTIME& time);

// The save data's list readers: a u32 count, then that many records; the list is
// emptied and refilled with default records first.
bool ReadSaveCharaList(cSaveData& save, cDataFile& file);
bool ReadStageResultList(cSaveData& save, cDataFile& file);
bool ReadIntPairList(cSaveData& save, cDataFile& file);

// Story slots and the challenge record on disk: round trips, the lives rules,
// damaged and out-of-range slots, and the kept copy of a damaged challenge record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "data/data_folders.h"
#include "data/option_file.h"
#include "data/project_globals.h"
#include "modes/story_slots.h"
#include "platform/files.h"
#include "platform/sjis.h"
#include "tests/data/stage_fixtures.h"
#include "tests/support/dump_text.h"
#include "tests/support/temp_dir.h"

namespace {

using fix::Value;

class SaveSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    palfix::SetUpDatabase();
    WorldMap = cEdWorldMap();
    SystemData.nChallengeStages = 3;
    SystemData.StartLives.assign(4, 5);
    SystemData.InfiniteLives.assign(4, 0);
    ASSERT_TRUE(plat::MakeDirectory("user_data") && plat::MakeDirectory("user_data\\story") &&
                plat::MakeDirectory("user_data\\challenge"));
    SaveData = cSaveData();
    SlotInfos.assign(kStorySlots, cSaveSlotInfo());
  }
  cTempDir dir;
};

TEST_F(SaveSlots, PathsRunFromStory01ToStory99) {
  EXPECT_EQ(MakeSaveSlotPath(0), "user_data\\story\\Story01.dat");
  EXPECT_EQ(MakeSaveSlotPath(98), "user_data\\story\\Story99.dat");
}

TEST_F(SaveSlots, SaveAndLoadRoundTrip) {
  SaveData.nLives = 3;
  SaveData.nScore = 4500;
  SaveData.Flags[17] = 1;
  SaveData.AddStageResult("data\\stg4\\w01.", 300);
  ASSERT_EQ(SaveData.SaveSlot(4), 1);
  EXPECT_TRUE(dir.Exists("user_data/story/Story05.dat"));
  EXPECT_EQ(SlotInfos[4].bUsed, 1);
  EXPECT_NE(SlotInfos[4].SaveTime.wYear, 0);
  const std::string saved = DumpText(SaveData);

  SaveData = cSaveData();
  ASSERT_EQ(SaveData.LoadSlot(4), 1);
  EXPECT_EQ(DumpText(SaveData), saved);

  // The list sees the slot, with its time, and nothing else.
  cVector<cSaveSlotInfo> slots(kStorySlots);
  ScanSaveSlots(slots);
  EXPECT_EQ(slots[4].bUsed, 1);
  EXPECT_EQ(slots[4].SaveTime.wMinute, SlotInfos[4].SaveTime.wMinute);
  EXPECT_EQ(slots[3].bUsed, 0);
}

TEST_F(SaveSlots, LivesRuleOfTheStory) {
  SaveData.nLives = 999999;
  ASSERT_EQ(SaveData.SaveSlot(0), 1);
  ASSERT_EQ(SaveData.LoadSlot(0), 1);
  EXPECT_EQ(SaveData.nLives, 5);  // saved unlimited, the story now limited
  SystemData.InfiniteLives[cEdSystem::kStory] = 1;
  ASSERT_EQ(SaveData.LoadSlot(0), 1);
  EXPECT_EQ(SaveData.nLives, 999999);
  EXPECT_EQ(SaveData.nLivesAtStart, 999999);
}

// A current file (every value already inside its range) read and written again is
// the same file.
TEST_F(SaveSlots, ACurrentFileIsRewrittenByteForByte) {
  Value v;
  int k = 0;
  for (const fix::Field& f : fix::SaveDataLayout().fields) v.F(f.name, k++ % 3);
  v.F("slot", 2).F("map x", 4).F("map y", 5).F("challenge stage", 2);
  v.S("stage name", "data\\stg4\\w01.").S("second name", "x").S("player name", "abc");
  v.N("year", 2025).N("month", 2).N("day", 3).N("hour", 4).N("minute", 5);
  v.Nums("carry flags", std::vector<double>(25, 1));
  v.Recs("carried characters", {Value().F("hp", 5).F("sp", 6).F("time", 7).F("lives", 8).F("music", 9)
                                    .Rec("character", stagefix::PlacedPlayer(3, 4))});
  v.Recs("stage results", {Value().F("value", 50).S("name", "data\\stg4\\w01.")});
  v.Recs("challenge records", {Value().F("first", 1).F("second", 500), Value().F("first", 0).F("second", 0),
                               Value().F("first", 1).F("second", 20)});
  v.Nums("stage flags", std::vector<double>(1000, 1));
  v.Nums("common variables", std::vector<double>(256, 2));
  const auto bytes = fix::RecordFile(752, fix::SaveDataLayout(), v);
  dir.Write("user_data/story/Story03.dat", bytes);
  ASSERT_EQ(SaveData.LoadSlot(2), 1);
  ASSERT_EQ(SaveData.Save("user_data\\story\\Story04.dat"), 1);
  EXPECT_EQ(dir.Read("user_data/story/Story04.dat"), bytes);
}

TEST_F(SaveSlots, DamagedAndOutOfRangeSlotsLeaveTheGameAlone) {
  SaveData.nScore = 77;
  ASSERT_EQ(SaveData.SaveSlot(1), 1);
  const auto good = dir.Read("user_data/story/Story02.dat");
  SaveData.nScore = 12;
  const std::string live = DumpText(SaveData);
  for (size_t cut = 0; cut < good.size(); cut += (cut < 200 ? 1 : 97)) {
    dir.Write("user_data/story/Story02.dat", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(cut)));
    ASSERT_EQ(SaveData.LoadSlot(1), 0) << cut;
  }
  // A count far beyond the file: the stage-flag count of the last lists.
  auto huge = good;
  const size_t vars = good.size() - 4 - 256 * 4;
  for (int k = 0; k < 4; ++k) huge[vars + k] = 0xFF;
  dir.Write("user_data/story/Story02.dat", huge);
  EXPECT_EQ(SaveData.LoadSlot(1), 0);
  EXPECT_EQ(DumpText(SaveData), live);
  // The list shows the damaged slot as used.
  cVector<cSaveSlotInfo> slots(kStorySlots);
  ScanSaveSlots(slots);
  EXPECT_EQ(slots[1].bUsed, 1);
  for (int n : {-1, 99, 1000}) {
    EXPECT_EQ(SaveData.LoadSlot(n), 0);
    EXPECT_EQ(SaveData.SaveSlot(n), 0);
  }
  EXPECT_EQ(DumpText(SaveData), live);
}

// A slot of a newer program would be read into the wrong values: refused as a
// damaged one is, shown used, and left for that program.
TEST_F(SaveSlots, ASlotOfANewerVersionIsRefused) {
  SaveData.nScore = 77;
  ASSERT_EQ(SaveData.SaveSlot(0), 1);
  auto bytes = dir.Read("user_data/story/Story01.dat");
  bytes[0] = 753 & 0xFF;
  bytes[1] = 753 >> 8;
  dir.Write("user_data/story/Story01.dat", bytes);
  SaveData.nScore = 12;
  EXPECT_EQ(SaveData.LoadSlot(0), 0);
  EXPECT_EQ(SaveData.nScore, 12);
  EXPECT_TRUE(dir.ReportContains("Story01.dat : offset 0 : version 753 is a later program's (this one reads up to "
                                 "752): not read"));
  cVector<cSaveSlotInfo> slots(kStorySlots);
  ScanSaveSlots(slots);
  EXPECT_EQ(slots[0].bUsed, 1);
  EXPECT_EQ(dir.Read("user_data/story/Story01.dat"), bytes);
}

// A string as a record holds it: its length word, then its bytes.
std::vector<unsigned char> StringBytes(uint32_t length, const std::string& bytes) {
  std::vector<unsigned char> out = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                    static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// The relative name of slot file n (from 0).
std::string SlotFile(size_t n) {
  char name[40];
  std::snprintf(name, sizeof name, "user_data/story/Story%02zu.dat", n + 1);
  return name;
}

// The list shows a slot the game refuses with the date its file holds right after
// the record's fields and strings: a newer version's, walked by the counts it
// holds (fields or strings that this version does not define, fewer than it
// defines, none, or strings as this version's reader takes them: an empty one
// written as the length 0, one whose bytes do not end in their zero), one damaged
// after the date, one cut inside its date (no date then), one cut before it. Each
// slot's read error goes to the report log at the first opening of the list only.
TEST_F(SaveSlots, RefusedSlotsAreListedWithTheirDateAndToldOfOnce) {
  ASSERT_EQ(SaveData.SaveSlot(0), 1);
  const SYSTEMTIME saved = SlotInfos[0].SaveTime;
  const auto good = dir.Read("user_data/story/Story01.dat");
  // The date's place: the time bytes as saved, found in the file.
  const auto* timeBytes = reinterpret_cast<const unsigned char*>(&saved);
  const auto at = std::search(good.begin(), good.end(), timeBytes, timeBytes + sizeof saved);
  ASSERT_NE(at, good.end());
  const long timeAt = at - good.begin();
  auto newer = good;
  newer[0] = 753 & 0xFF;
  newer[1] = 753 >> 8;
  // This version's 32 four-byte fields, then the string count.
  ASSERT_EQ(good[4], 32);
  // A later version's slot of `fields` fields and these strings, then the date and
  // the rest as this version writes them.
  auto later = [&](uint32_t fields, const std::vector<std::vector<unsigned char>>& strings) {
    std::vector<unsigned char> out = StringBytes(753, "");
    const auto counted = [&](uint32_t n, const std::vector<unsigned char>& body) {
      const auto word = StringBytes(n, "");
      out.insert(out.end(), word.begin(), word.end());
      out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<unsigned char> fieldBytes(size_t{fields} * 4);
    for (size_t i = 0; i < fieldBytes.size(); ++i) fieldBytes[i] = static_cast<unsigned char>(i);
    counted(fields, fieldBytes);
    std::vector<unsigned char> stringBytes;
    for (const auto& s : strings) stringBytes.insert(stringBytes.end(), s.begin(), s.end());
    counted(static_cast<uint32_t>(strings.size()), stringBytes);
    out.insert(out.end(), good.begin() + timeAt, good.end());
    return out;
  };
  const auto x = StringBytes(2, std::string("x\0", 2)), empty = StringBytes(1, "");
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    bool dated;
  } cases[] = {
      {"newer version", newer, true},
      {"newer version with two more fields", later(34, {x, empty, empty}), true},
      {"newer version with a fourth string", later(32, {x, empty, empty, x}), true},
      {"newer version with fewer fields", later(30, {x, empty, empty}), true},
      {"newer version with fewer strings", later(32, {x, empty}), true},
      {"newer version with no fields and no strings", later(0, {}), true},
      {"newer version with an empty string of length 0", later(32, {x, StringBytes(0, ""), empty}), true},
      {"newer version with a string not ending in its zero", later(32, {StringBytes(3, "abc"), empty, empty}), true},
      {"newer version with a string longer than the file", later(32, {StringBytes(100000, "abc")}), false},
      {"cut in the common variables", std::vector<unsigned char>(good.begin(), good.end() - 10), true},
      {"cut inside the date", std::vector<unsigned char>(good.begin(), good.begin() + timeAt + 8), false},
      {"cut in the fields", std::vector<unsigned char>(good.begin(), good.begin() + 12), false},
  };
  cVector<cSaveSlotInfo> slots(kStorySlots);
  ScanSaveSlots(slots);  // before the damage: the slots are empty
  for (size_t k = 0; k < std::size(cases); ++k) dir.Write(SlotFile(k + 1), cases[k].bytes);
  for (int opening = 0; opening < 3; ++opening) ScanSaveSlots(slots);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    const cSaveSlotInfo& slot = slots[k + 1];
    EXPECT_EQ(slot.bUsed, 1);
    EXPECT_EQ(slot.SaveTime.wYear, cases[k].dated ? saved.wYear : 0);
    EXPECT_EQ(slot.SaveTime.wMinute, cases[k].dated ? saved.wMinute : 0);
    const std::string name = SlotFile(k + 1).substr(16) + " : ";
    int told = 0;
    for (const std::string& line : dir.ReportLines()) told += line.find(name) != std::string::npos;
    EXPECT_EQ(told, 1);
  }
  // A slot whose damage changes is told of again.
  dir.Write("user_data/story/Story02.dat", std::vector<unsigned char>(good.begin(), good.begin() + 12));
  ScanSaveSlots(slots);
  int told = 0;
  for (const std::string& line : dir.ReportLines()) told += line.find("Story02.dat : ") != std::string::npos;
  EXPECT_EQ(told, 2);
}

// A folder in a slot's place is listed as used and undated, and told in the report
// log at the first opening of the list only, as a damaged slot is.
TEST_F(SaveSlots, AFolderInASlotsPlaceIsToldOnce) {
  dir.Write("user_data/story/Story03.dat/inside", std::string("the player's"));
  cVector<cSaveSlotInfo> slots(kStorySlots);
  for (int opening = 0; opening < 3; ++opening) ScanSaveSlots(slots);
  EXPECT_EQ(slots[2].bUsed, 1);
  EXPECT_EQ(slots[2].SaveTime.wYear, 0);
  EXPECT_EQ(dir.ReportCount("Story03.dat : "), 1);
  EXPECT_TRUE(dir.ReportContains("user_data\\story\\Story03.dat : not a regular file"));
}

TEST_F(SaveSlots, OutOfRangeValuesAreNormalisedAfterAGoodRead) {
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  // The cell before the figure's last move, where the way back from a lost life
  // puts it (the slot is written on that way, as the auto-save does): one outside
  // the map (20 x 15) becomes the figure's own cell, (4, 5).
  struct Case {
    int prevX, prevY, heldX, heldY;
  };
  const Case cases[] = {{kMin, 3, 4, 5}, {3, kMax, 4, 5}, {20, 14, 4, 5}, {-1, -1, 4, 5}, {19, 14, 19, 14}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.prevX) + ", " + std::to_string(c.prevY));
    SaveData = cSaveData();
    SaveData.nMapX = 4;
    SaveData.nMapY = 5;
    ASSERT_TRUE(SaveData.Save("user_data\\story\\Story07.dat"));
    // The field section starts after the version word and the field count.
    auto bytes = dir.Read("user_data/story/Story07.dat");
    auto put = [&](size_t pos, int32_t v) {
      for (int k = 0; k < 4; ++k) bytes[8 + pos + k] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * k));
    };
    put(76, 9);    // map direction
    put(80, 1);    // on the way back from a lost life
    put(84, c.prevX);
    put(88, c.prevY);
    put(96, 150);  // slot
    put(108, -3);  // ranking genre
    dir.Write("user_data/story/Story07.dat", bytes);
    ASSERT_EQ(SaveData.LoadSlot(6), 1);
    EXPECT_EQ(SaveData.nSlot, -1);
    EXPECT_EQ(SaveData.nMapDir, 0);
    EXPECT_EQ(SaveData.nRankGenre, 0);
    EXPECT_EQ(SaveData.nMapPrevX, c.heldX);
    EXPECT_EQ(SaveData.nMapPrevY, c.heldY);
    // The player's file stays as it was.
    EXPECT_EQ(dir.Read("user_data/story/Story07.dat"), bytes);
  }
}

TEST_F(SaveSlots, TheChallengeRecord) {
  EXPECT_EQ(SaveData.LoadChallenge(), 0);  // none yet
  SaveData.nLives = 999999;
  SaveData.ChallengeRecords.assign(3, cIntPair());
  SaveData.ChallengeRecords[1] = cIntPair(1, 900);
  ASSERT_TRUE(SaveData.Save(PathTable[kPathChallengeRecord]));
  SaveData = cSaveData();
  ASSERT_EQ(SaveData.LoadChallenge(), 1);
  EXPECT_EQ(SaveData.ChallengeRecords[1].nSecond, 900);
  EXPECT_EQ(SaveData.nLives, 5);

  // Damaged: moved aside, the game's record untouched; damaged again later, the
  // first copy stays.
  const auto good = dir.Read("user_data/challenge/Challenge.dat");
  const std::string live = DumpText(SaveData);
  for (size_t keep : {good.size() / 2, size_t{3}}) {
    const std::vector<unsigned char> bytes(good.begin(), good.begin() + static_cast<long>(keep));
    dir.Write("user_data/challenge/Challenge.dat", bytes);
    EXPECT_EQ(SaveData.LoadChallenge(), 0);
    EXPECT_EQ(DumpText(SaveData), live);
    EXPECT_FALSE(dir.Exists("user_data/challenge/Challenge.dat"));
    EXPECT_EQ(dir.Read(keep == 3 ? "user_data/challenge/Challenge.dat.1.bak" : "user_data/challenge/Challenge.dat.bak"),
              bytes);
  }
  EXPECT_TRUE(dir.ReportContains("Challenge.dat : damaged; kept as user_data\\challenge\\Challenge.dat.1.bak"));
  // The player is told of each in the error box, with where it went: the
  // challenge goes on without it.
  const std::string box =
      ErrorBoxLine(SJ("チャレンジの記録 user_data\\challenge\\Challenge.dat は壊れているため読み込めません！"));
  const auto told = [&] { return dir.ReportCount(box); };
  EXPECT_EQ(told(), 2);
  const auto keptAs = [](const std::string& copy) {
    return SJ("初期設定で始めます（壊れたファイルは ") + copy + SJ(" として残しました）。");
  };
  EXPECT_EQ(dir.ReportLinesAfter(box), (std::vector<std::string>{keptAs("user_data\\challenge\\Challenge.dat.bak"),
                                                                 keptAs("user_data\\challenge\\Challenge.dat.1.bak")}));
  // Read again, nothing is there: no further copy, and nothing told.
  EXPECT_EQ(SaveData.LoadChallenge(), 0);
  EXPECT_FALSE(dir.Exists("user_data/challenge/Challenge.dat.2.bak"));
  EXPECT_EQ(told(), 2);
}

// A record of a newer program is no damage: it stays where it is, is not copied
// aside, and no later clear of this program writes over it.
TEST_F(SaveSlots, AChallengeRecordOfANewerVersionIsLeftForThatVersion) {
  SaveData.ChallengeRecords.assign(3, cIntPair());
  SaveData.ChallengeRecords[2] = cIntPair(1, 700);
  ASSERT_TRUE(SaveData.Save(PathTable[kPathChallengeRecord]));
  auto bytes = dir.Read("user_data/challenge/Challenge.dat");
  bytes[0] = 753 & 0xFF;
  bytes[1] = 753 >> 8;
  dir.Write("user_data/challenge/Challenge.dat", bytes);
  SaveData = cSaveData();
  const std::string live = DumpText(SaveData);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(SaveData.LoadChallenge(), 0);
    EXPECT_EQ(DumpText(SaveData), live);
    EXPECT_EQ(dir.Read("user_data/challenge/Challenge.dat"), bytes);
    EXPECT_FALSE(dir.Exists("user_data/challenge/Challenge.dat.bak"));
  }
  EXPECT_TRUE(dir.ReportContains("Challenge.dat : offset 0 : version 753 is a later program's (this one reads up to "
                                 "752): not read"));
  EXPECT_TRUE(dir.ReportContains(SJ("チャレンジの記録 user_data\\challenge\\Challenge.dat は新しいバージョンで保存されているため読み込めません！")));
  // A clear of this program's challenge: the newer record is not written over.
  SaveData.ChallengeRecords.assign(3, cIntPair());
  SaveData.ChallengeRecords[0] = cIntPair(1, 100);
  EXPECT_EQ(SaveData.SaveChallenge(), 0);
  EXPECT_EQ(dir.Read("user_data/challenge/Challenge.dat"), bytes);
  EXPECT_FALSE(dir.Exists("user_data/challenge/Challenge.dat.bak"));
  EXPECT_TRUE(dir.ReportContains(SJ("チャレンジの記録 user_data\\challenge\\Challenge.dat の保存に失敗しました！")));
  // Once it is gone, this program's record is written again.
  std::remove("user_data/challenge/Challenge.dat");
  EXPECT_EQ(SaveData.SaveChallenge(), 1);
  EXPECT_EQ(SaveData.LoadChallenge(), 1);
  EXPECT_EQ(SaveData.ChallengeRecords[0].nSecond, 100);
}

// A record is a later program's only when it reads as one: a later version's word
// over a record whose bytes hold what its own counts say. Anything else there is
// damaged whatever its first word says: moved aside (the challenge then starts a
// fresh record), never taken for a later program's and left in the way. A record
// whose version word is raised stays refused, byte for byte, its strings as this
// version's reader takes them.
TEST_F(SaveSlots, OnlyARecordALaterProgramCouldHaveWrittenIsLeftForIt) {
  using Bytes = std::vector<unsigned char>;
  SaveData.ChallengeRecords.assign(3, cIntPair(1, 400));
  SaveData.Name = "kor";
  ASSERT_TRUE(SaveData.Save(PathTable[kPathChallengeRecord]));
  const Bytes real = dir.Read("user_data/challenge/Challenge.dat");
  std::remove("user_data/challenge/Challenge.dat");
  auto withVersion = [](Bytes b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
    return b;
  };
  Bytes noise(300);
  uint32_t seed = 12345;
  for (unsigned char& b : noise) b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::string text = "version 1847621997\n";
  Bytes cutShort = withVersion(real, 800);
  cutShort.resize(8 + 32 * 4 + 4);  // the strings gone
  Bytes unended = withVersion(real, 800);
  const auto name = std::search(unended.begin(), unended.end(), std::begin("kor"), std::end("kor") - 1);
  ASSERT_NE(name, unended.end());
  name[3] = 'x';  // the name without its terminating zero
  struct Case {
    const char* what;
    Bytes bytes;
    bool later;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"one byte", {0x20}, false},
      {"four bytes of a high version", {0x20, 0x03, 0, 0}, false},
      {"a text", Bytes(text.begin(), text.end()), false},
      {"random bytes", noise, false},
      {"random bytes after a later version's word", withVersion(noise, 800), false},
      {"a version no program has", withVersion(real, 1000), false},
      {"a later record cut short", cutShort, false},
      {"a string without its zero", unended, true},
      {"a real record with its version word raised", withVersion(real, 800), true},
      {"the same at the last version there can be", withVersion(real, 999), true},
  };
  const std::string live = DumpText(SaveData);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("user_data/challenge/Challenge.dat", c.bytes);
    EXPECT_EQ(ChallengeRecordOfANewerVersion(), c.later);
    EXPECT_EQ(SaveData.LoadChallenge(), 0);
    EXPECT_EQ(DumpText(SaveData), live);
    EXPECT_EQ(dir.Exists("user_data/challenge/Challenge.dat"), c.later);
    if (c.later) {
      EXPECT_EQ(dir.Read("user_data/challenge/Challenge.dat"), c.bytes);
      EXPECT_FALSE(dir.Exists("user_data/challenge/Challenge.dat.bak"));
      std::remove("user_data/challenge/Challenge.dat");
    } else {
      EXPECT_EQ(dir.Read("user_data/challenge/Challenge.dat.bak"), c.bytes);
      std::remove("user_data/challenge/Challenge.dat.bak");
    }
  }
}

// One rule for every player's file that says it is a later version's, whatever its
// shape: the options and the challenge record are left in their place byte for
// byte, never moved aside or saved over, and a story slot is dated. A later
// version may hold more fields and strings than this one, or fewer, an empty string
// written as the length 0 or one whose bytes do not end in their zero. Only a file
// whose version is no program's, or whose bytes end before what its own counts
// need, is damaged: the options and the record are then moved aside, the slot is
// listed undated.
TEST_F(SaveSlots, ALaterVersionsFileOfAnyShapeIsLeftForItAsOptionsRecordAndSlot) {
  using Bytes = std::vector<unsigned char>;
  ASSERT_EQ(SaveData.SaveSlot(0), 1);
  const SYSTEMTIME saved = SlotInfos[0].SaveTime;
  const auto* timeBytes = reinterpret_cast<const unsigned char*>(&saved);
  const Bytes time(timeBytes, timeBytes + sizeof saved);
  const Bytes x = StringBytes(2, std::string("x\0", 2)), empty = StringBytes(1, "");
  // A record of `version` with `fields` fields, these strings and what follows them.
  auto record = [](uint32_t version, uint32_t fields, const std::vector<Bytes>& strings, const Bytes& after) {
    cBytes b;
    b.U32(version).U32(fields);
    for (uint32_t i = 0; i < fields; ++i) b.U32(i);
    b.U32(static_cast<uint32_t>(strings.size()));
    for (const Bytes& str : strings) b.Raw(str);
    return b.Raw(after).v;
  };
  struct Shape {
    const char* what;
    uint32_t version, fields;
    std::vector<Bytes> strings;
    bool later;
  };
  const Shape shapes[] = {
      {"more fields and strings", 800, 40, {x, empty, empty, x, x}, true},
      {"fewer fields", 800, 2, {x, empty, empty}, true},
      {"fewer strings", 753, 32, {}, true},
      {"no fields and no strings", 999, 0, {}, true},
      {"an empty string written as the length 0", 800, 32, {x, StringBytes(0, ""), empty}, true},
      {"a string not ending in its zero", 800, 4, {StringBytes(3, "abc")}, true},
      {"a version no program has", 1000, 32, {x, empty, empty}, false},
      {"a string longer than the file", 800, 32, {StringBytes(100000, "abc")}, false},
  };
  const std::string optionsBox = SJ("オプション設定 user_data\\Option.dat は壊れているため読み込めません！");
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    // The options: no save time after the strings.
    const Bytes options = record(shape.version, shape.fields, shape.strings, {});
    dir.Write("user_data/Option.dat", options);
    OptionData = cOptionData();
    LoadOptionFile();
    EXPECT_EQ(OptionData.nVolume, 7);
    EXPECT_EQ(dir.Exists("user_data/Option.dat.bak"), !shape.later);
    OptionData.nVolume = 4;
    EXPECT_EQ(SaveOptionFile(), !shape.later);
    if (shape.later) {
      EXPECT_EQ(dir.Read("user_data/Option.dat"), options);
    } else {
      EXPECT_EQ(dir.Read("user_data/Option.dat.bak"), options);
      ASSERT_TRUE(plat::RemoveFile("user_data\\Option.dat.bak"));
    }
    // The challenge record and a story slot: the save time after the strings.
    const Bytes withTime = record(shape.version, shape.fields, shape.strings, time);
    dir.Write("user_data/challenge/Challenge.dat", withTime);
    SaveData = cSaveData();
    EXPECT_EQ(SaveData.LoadChallenge(), 0);
    EXPECT_EQ(dir.Exists("user_data/challenge/Challenge.dat.bak"), !shape.later);
    SaveData.ChallengeRecords.assign(3, cIntPair(1, 100));
    EXPECT_EQ(SaveData.SaveChallenge(), shape.later ? 0 : 1);
    if (shape.later) {
      EXPECT_EQ(dir.Read("user_data/challenge/Challenge.dat"), withTime);
    } else {
      EXPECT_EQ(dir.Read("user_data/challenge/Challenge.dat.bak"), withTime);
      ASSERT_TRUE(plat::RemoveFile("user_data\\challenge\\Challenge.dat.bak"));
    }
    dir.Write("user_data/story/Story02.dat", withTime);
    cVector<cSaveSlotInfo> slots(kStorySlots);
    ScanSaveSlots(slots);
    EXPECT_EQ(slots[1].bUsed, 1);
    if (shape.later) {
      EXPECT_EQ(slots[1].SaveTime.wMinute, saved.wMinute);
      EXPECT_EQ(slots[1].SaveTime.wYear, saved.wYear);
    }
    EXPECT_EQ(dir.Read("user_data/story/Story02.dat"), withTime);
  }
  // The player is told of the two damaged options only.
  EXPECT_EQ(dir.ReportCount(ErrorBoxLine(optionsBox)), 2);
  // A later record cut inside the save time that follows its strings.
  const Bytes cut = record(800, 32, {x, empty, empty}, Bytes(time.begin(), time.begin() + 8));
  dir.Write("user_data/challenge/Challenge.dat", cut);
  EXPECT_EQ(SaveData.LoadChallenge(), 0);
  EXPECT_EQ(dir.Read("user_data/challenge/Challenge.dat.bak"), cut);
}

// Every way a story starts puts the figure on its cell without a step: the cell
// before its last move, where a lost life puts it back, is that cell too, not what
// the record held before (the map's top-left corner after a reset). A slot written
// on the way back from a lost life keeps the cell that way goes to.
TEST_F(SaveSlots, AStoryStartsWithTheCellBeforeTheLastMoveUnderTheFigure) {
  WorldMap.nStartX = 2;
  WorldMap.nStartY = 3;
  auto placed = [](int x, int y, int prevX, int prevY, int backFromMiss) {
    SaveData.nMapX = x;
    SaveData.nMapY = y;
    SaveData.nMapPrevX = prevX;
    SaveData.nMapPrevY = prevY;
    SaveData.bMapStepBack = backFromMiss;
  };
  auto prev = [] { return std::to_string(SaveData.nMapPrevX) + "," + std::to_string(SaveData.nMapPrevY); };
  StartNewStory();
  EXPECT_EQ(prev(), "2,3") << "a new story";
  placed(7, 8, 7, 9, 0);
  SaveData.StartNewRound();
  EXPECT_EQ(prev(), "2,3") << "a new play-through";
  for (int backFromMiss : {0, 1}) {
    placed(5, 6, 5, 7, backFromMiss);
    ASSERT_EQ(SaveData.SaveSlot(1), 1);
    SaveData = cSaveData();
    ASSERT_EQ(SaveData.LoadSlot(1), 1);
    EXPECT_EQ(prev(), backFromMiss ? "5,7" : "5,6") << "a slot loaded, back from a miss " << backFromMiss;
  }
}

TEST_F(SaveSlots, ANewStoryStartsOnTheMapsStartCell) {
  WorldMap.nStartX = 2;
  WorldMap.nStartY = 3;
  SaveData.nRound = 4;
  SaveData.nScore = 9;
  StartNewStory();
  EXPECT_EQ(SaveData.nMapX, 2);
  EXPECT_EQ(SaveData.nMapY, 3);
  EXPECT_EQ(SaveData.nRound, 0);
  EXPECT_EQ(SaveData.nScore, 0);
  EXPECT_EQ(SaveData.nLivesAtStart, 5);
  EXPECT_EQ(SaveData.nLives, 4);
  SystemData.InfiniteLives[cEdSystem::kStory] = 1;
  StartNewStory();
  EXPECT_EQ(SaveData.nLives, 999999);
}

// The lives left at a start are one fewer than the starting lives, held at the
// int's lowest value rather than wrapping to the highest.
TEST_F(SaveSlots, TheLivesLeftAtAStartHoldAtTheLowestInt) {
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  struct Case {
    int start, left;
  };
  const Case cases[] = {{5, 4}, {1, 0}, {0, -1}, {kMin + 1, kMin}, {kMin, kMin}, {kMax, kMax - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    SystemData.StartLives[cEdSystem::kStory] = c.start;
    StartNewStory();
    EXPECT_EQ(SaveData.nLivesAtStart, c.start);
    EXPECT_EQ(SaveData.nLives, c.left);
  }
}

}  // namespace

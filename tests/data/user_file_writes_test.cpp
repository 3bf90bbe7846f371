// The player's files that play writes, when they cannot be written: the player is
// told, naming the file, the report log says why, and the file on disk stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "data/data_folders.h"
#include "data/option_file.h"
#include "data/project_globals.h"
#include "data/ranking_file.h"
#include "platform/files.h"
#include "platform/sjis.h"
#include "tests/data/palette_checks.h"
#include "tests/support/temp_dir.h"

namespace {

struct cWriter {
  const char* name;
  const char* path;        // the game's path
  const char* nativePath;  // the same, from the test's folder
  const char* message;     // the box's text before the path (UTF-8)
  std::function<bool()> write;
};

const std::vector<cWriter>& Writers() {
  static const std::vector<cWriter> writers = {
      {"story slot", "user_data\\story\\Story03.dat", "user_data/story/Story03.dat", "セーブデータ ",
       [] { return SaveData.SaveSlot(2) == 1; }},
      {"ranking", "user_data\\challenge\\c01.rkg", "user_data/challenge/c01.rkg", "ランキングファイル ",
       [] { return SaveRankingFile(Rankings, 1, "data\\stg4\\c01."); }},
      {"challenge record", "user_data\\challenge\\Challenge.dat", "user_data/challenge/Challenge.dat",
       "チャレンジの記録 ", [] { return SaveData.SaveChallenge() == 1; }},
      {"options", "user_data\\Option.dat", "user_data/Option.dat", "オプション設定 ", [] { return SaveOptionFile(); }},
  };
  return writers;
}

class UserFileWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    palfix::SetUpDatabase();
    SaveData = cSaveData();
    Rankings = cRankings();
    OptionData = cOptionData();
    SlotInfos.assign(kStorySlots, cSaveSlotInfo());
    for (const char* folder : {"user_data", "user_data\\story", "user_data\\challenge"})
      ASSERT_TRUE(plat::MakeDirectory(folder));
  }
  void TearDown() override { plat::InjectWriteFailures(0); }

  // The failed write of w: told in the box and the report log, naming the file.
  void ExpectTold(const cWriter& w) {
    EXPECT_FALSE(w.write());
    const std::string box = std::string("MessageBox [") + SJ("エラー") + "] " + plat::Utf8ToSjis(w.message) + w.path;
    EXPECT_TRUE(dir.ReportContains(box)) << "no box";
    EXPECT_TRUE(dir.ReportContains(std::string(w.path) + " : could not be written (")) << "no report line";
  }

  cTempDir dir;
};

const std::vector<unsigned char> kOld = {'o', 'l', 'd'};

TEST_F(UserFileWrites, AFullDiskIsToldAndTheOldFileStays) {
  for (const cWriter& w : Writers()) {
    SCOPED_TRACE(w.name);
    dir.Write(w.nativePath, kOld);
    plat::InjectWriteFailures(1);
    ExpectTold(w);
    EXPECT_TRUE(dir.ReportContains(std::string(w.path) + " : could not be written (No space left on device)"));
    EXPECT_EQ(dir.Read(w.nativePath), kOld);
    // With room again the same write goes through, told nothing more.
    const size_t lines = dir.ReportLines().size();
    EXPECT_TRUE(w.write());
    EXPECT_NE(dir.Read(w.nativePath), kOld);
    EXPECT_EQ(dir.ReportLines().size(), lines);
  }
}

// The user's read-only mark holds whoever runs the game; the file keeps its bytes
// and its mode.
TEST_F(UserFileWrites, AReadOnlyFileStaysAsItWas) {
  for (const cWriter& w : Writers()) {
    SCOPED_TRACE(w.name);
    dir.Write(w.nativePath, kOld);
    ASSERT_EQ(::chmod(w.nativePath, 0444), 0);
    ExpectTold(w);
    EXPECT_EQ(dir.Read(w.nativePath), kOld);
    struct stat st;
    ASSERT_EQ(::stat(w.nativePath, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
  EXPECT_EQ(SlotInfos[2].bUsed, 0);  // the slot list shows what the disk holds
}

TEST_F(UserFileWrites, AFolderInTheFilesPlaceStays) {
  for (const cWriter& w : Writers()) {
    SCOPED_TRACE(w.name);
    dir.Write(std::string(w.nativePath) + "/inside", kOld);
    ExpectTold(w);
    EXPECT_EQ(dir.Read(std::string(w.nativePath) + "/inside"), kOld);
  }
}

TEST_F(UserFileWrites, AUserDataThatIsAFileStays) {
  ASSERT_TRUE(plat::RemoveTree("user_data"));
  dir.Write("user_data", kOld);
  for (const cWriter& w : Writers()) {
    SCOPED_TRACE(w.name);
    ExpectTold(w);
  }
  EXPECT_EQ(dir.Read("user_data"), kOld);
}

}  // namespace

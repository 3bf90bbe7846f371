// A new game-wide settings record: exactly its defaults, written out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/project_globals.h"
#include "tests/data/system_expectations.h"
#include "tests/support/dump_text.h"
#include "tests/support/temp_dir.h"

namespace {

using fix::Sj;

// A stored "data\System.dat" of the defaults, as the editor writes a new project.
const char* const kStoredDefaults = KORVANE_SOURCE_DIR "/tests/golden/system_defaults.dat";

// The hand-built version 752 file of sysfix::Defaults() must equal what a default-constructed
// record writes.
TEST(SystemDefaults, ANewRecordWritesItsDefaults) {
  cEdSystem fresh;
  EXPECT_EQ(WrittenBytes(fresh), fix::RecordFile(752, fix::SystemLayout(), sysfix::Defaults()));
}

// The stored file holds the hand-written defaults byte for byte, and reading it
// gives exactly a new record.
TEST(SystemDefaults, TheStoredDefaultsFileReadsAsANewRecord) {
  std::ifstream in(kStoredDefaults, std::ios::binary);
  ASSERT_TRUE(in) << kStoredDefaults;
  const std::vector<unsigned char> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(stored == fix::RecordFile(752, fix::SystemLayout(), sysfix::Defaults()))
      << kStoredDefaults << " differs from the hand-written defaults";
  cTempDir dir;
  dir.Write("System.dat", stored);
  cEdSystem read;
  // Emptying these lists first means a match with a fresh record can only come from Load filling
  // them from the file.
  read.Texts.clear();
  read.SceneBgm.clear();
  ASSERT_EQ(read.Load("System.dat"), 1);
  cEdSystem fresh;
  const std::string got = DumpText(read), want = DumpText(fresh);
  EXPECT_TRUE(got == want) << DumpDifference(got, want);
  // No report line means the defaults pass every read check without a held value.
  EXPECT_TRUE(dir.ReportLines().empty());
}

TEST(SystemDefaults, ANewRecordSurvivesWriteAndRead) {
  cEdSystem fresh;
  ASSERT_EQ(fresh.Texts.Count(), 28);
  ASSERT_EQ(fresh.SystemSounds.Count(), 17);
  ASSERT_EQ(fresh.IniKeys.Count(), 10);
  cTempDir dir;
  ASSERT_EQ(fresh.Save("System.dat"), 1);
  cEdSystem back;
  // These lists are cleared for the same reason as above. The sixth option entry, shown with an
  // empty caption, is the last one Defaults lists.
  back.OptionMenu.clear();
  back.Texts.clear();
  ASSERT_EQ(back.Load("System.dat"), 1);
  ASSERT_EQ(back.OptionMenu.Count(), 6);
  EXPECT_EQ(back.OptionMenu[5].bShow, 1);
  EXPECT_EQ(back.OptionMenu[5].strCaption, "");
  EXPECT_EQ(back.Texts[27], Sj("F3キーでランキングへ登録"));
  EXPECT_EQ(back.SystemSounds, cVector<std::string>(17));
  // Writing the read record again must give the fresh record's bytes, closing the round trip.
  EXPECT_EQ(WrittenBytes(back), WrittenBytes(fresh));
  EXPECT_TRUE(dir.ReportLines().empty());
}

TEST(SystemDefaults, NewSubRecordsAreTheEntriesAGrowingListGets) {
  cEdMenuItem menu;
  EXPECT_EQ(menu.bShow, 1);
  cEdRankSetting rank;
  EXPECT_EQ(rank.bEnable, 0);
  EXPECT_EQ(rank.Genres, cVector<uint8_t>(5));
  cEdStatusItem item;
  EXPECT_EQ(item.bShow + item.bIcon + item.nDigits + item.bShowValue + item.nWarning + item.bWarnPercent, 0);
  cEdIniKey key;
  EXPECT_EQ(key.nKind + key.nInt, 0);
}

}  // namespace

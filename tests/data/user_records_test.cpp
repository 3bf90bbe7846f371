// The options, the rankings and the replay input log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/user_records.h"
#include "tests/data/palette_checks.h"
#include "tests/support/dump_text.h"
#include "tests/support/stage_layout.h"
#include "tests/support/temp_dir.h"

namespace {

using fix::Value;

TEST(OptionRecord, AMissingFileKeepsTheDefaultsAndAFileIsReadAsIs) {
  cTempDir dir;
  cOptionData o;
  // With no file, Load returns 0, every field keeps its constructor value and nothing goes to the
  // report log.
  EXPECT_EQ(o.Load("user_data\\Option.dat"), 0);
  EXPECT_EQ(o.nPaletteSet, 0);
  EXPECT_EQ(o.bMusic, 1);
  EXPECT_EQ(o.nVolume, 7);
  EXPECT_EQ(o.nRegisterMode, 0);
  EXPECT_EQ(o.strName, "aaa");
  EXPECT_TRUE(dir.ReportLines().empty());
  // The bounds of each range are read as they are, in any version.
  const Value low = Value().F("palette set", 0).F("music on", 0).F("volume", 0).F("registration mode", 0).S("name", "xyz");
  const Value high = Value().F("palette set", 23).F("music on", 1).F("volume", 10).F("registration mode", 3).S("name", "");
  // Each set is both stored and expected, so every bound, and an empty name at the high end, must
  // come back unchanged through the 752 and the 150 layouts.
  for (const Value& stored : {low, high}) {
    palfix::ExpectUpgrade<cOptionData>(fix::OptionLayout(), 752, stored, stored);
    palfix::ExpectUpgrade<cOptionData>(fix::OptionLayout(), 150, stored, stored);
  }
  EXPECT_TRUE(dir.ReportLines().empty());
}

// A value the option scene could neither show nor step (a registration mode that
// F3 never registers with, say) takes its default, with a line each; the others
// stay as read.
TEST(OptionRecord, EachValueOutOfRangeTakesItsDefault) {
  cTempDir dir;
  const Value stored = Value().F("palette set", 99).F("music on", 0).F("volume", 2147483647)
                           .F("registration mode", 1000).S("name", "xyz");
  dir.Write("user_data/Option.dat", fix::RecordFile(752, fix::OptionLayout(), stored));
  cOptionData o;
  // Only the three fields outside their ranges are logged, in field order, each naming the value
  // read, the range and the default used. music on 0 is in range and stays 0.
  ASSERT_EQ(o.Load("user_data\\Option.dat"), 1);
  EXPECT_EQ(o.nPaletteSet, 0);
  EXPECT_EQ(o.bMusic, 0);
  EXPECT_EQ(o.nVolume, 7);
  EXPECT_EQ(o.nRegisterMode, 0);
  EXPECT_EQ(o.strName, "xyz");
  EXPECT_EQ(dir.ReportLines(), (std::vector<std::string>{
                                   "user_data\\Option.dat : palette set 99 is outside 0 to 23; 0 is used",
                                   "user_data\\Option.dat : sound volume 2147483647 is outside 0 to 10; 7 is used",
                                   "user_data\\Option.dat : ranking registration mode 1000 is outside 0 to 3; 0 is used",
                               }));
  const struct {
    const char* field;
    int32_t value;
  } cases[] = {{"palette set", -1}, {"palette set", 24}, {"music on", -1}, {"music on", 2},
               {"volume", -1},      {"volume", 11},      {"registration mode", -1}, {"registration mode", 4}};
  cOptionData defaults;
  const Value asDefaults =
      Value().F("palette set", 0).F("music on", 1).F("volume", 7).F("registration mode", 0).S("name", "aaa");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    Value one = asDefaults;
    dir.Write("user_data/Option.dat", fix::RecordFile(752, fix::OptionLayout(), one.F(c.field, c.value)));
    cOptionData read;
    // The fields are preset to 5 before the load, so a field the load left alone would differ from
    // the defaults. Comparing whole dumps also checks that the in-range fields and the name come
    // back as defaults.
    read.nPaletteSet = read.bMusic = read.nVolume = read.nRegisterMode = 5;
    ASSERT_EQ(read.Load("user_data\\Option.dat"), 1);
    EXPECT_EQ(DumpText(read), DumpText(defaults));
  }
}

TEST(RankingRecords, AFreshRankingHoldsFiveGenresOfTwentyPlaces) {
  cRankings r;
  ASSERT_EQ(r.Tables.Count(), 5);
  // Genre 2 is the only one of the five whose bHighFirst starts at 0.
  const int highFirst[5] = {1, 1, 0, 1, 1};  // play time ranks the smaller value higher
  for (int g = 0; g < 5; ++g) {
    const cRankingTable& t = r.Tables[static_cast<size_t>(g)];
    EXPECT_EQ(t.bHighFirst, highFirst[g]) << g;
    ASSERT_EQ(t.Entries.Count(), 20);
    for (const cRankingEntry& e : t.Entries) {
      EXPECT_EQ(e.bUsed, 0);
      EXPECT_EQ(e.nValue, 0);
      EXPECT_TRUE(e.strName.empty());
    }
  }
  cRankingTable t;
  t.Entries.resize(3);
  t.bHighFirst = 1;
  // Reset restores 20 places but sets bHighFirst to 0 whatever the table held before. A table
  // reset this way does not keep the 1 that four of the genres start with.
  t.Reset();
  EXPECT_EQ(t.bHighFirst, 0);
  EXPECT_EQ(t.Entries.Count(), 20);
}

TEST(InputLogRecord, ClearLeavesNoInputAndSeedZero) {
  cInputLog log;
  log.nSeed = 1234;
  log.Values0 = {1, 2};
  log.Values1 = {3};
  log.Runs0 = {5, 6};
  log.Runs1 = {11};
  log.nPos0 = log.nPos1 = log.nRun0 = log.nRun1 = 3;
  // Clear has to zero the seed and the four positions as well as empty all four lists; the sum of
  // 0 checks the positions together.
  log.Clear();
  EXPECT_EQ(log.nSeed, 0);
  EXPECT_TRUE(log.Values0.empty() && log.Values1.empty() && log.Runs0.empty() && log.Runs1.empty());
  EXPECT_EQ(log.nPos0 + log.nPos1 + log.nRun0 + log.nRun1, 0);
  // At version 752, the cleared log registers exactly one field.
  log.RegisterFields(752);
  EXPECT_EQ(log.Fields().Count(), 1);
}

}  // namespace

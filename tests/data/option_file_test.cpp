// "user_data\Option.dat" as the start reads it and the options scene writes it: a
// later version's options stay where they are, byte for byte, and are never
// written over; anything else there that cannot be read is moved aside before a
// sound file takes its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/option_file.h"
#include "data/project_globals.h"
#include "platform/files.h"
#include "platform/sjis.h"
#include "tests/support/fixture_writer.h"
#include "tests/support/stage_layout.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

class OptionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionData = cOptionData();
    ASSERT_TRUE(plat::MakeDirectory("user_data"));
  }
  cTempDir dir;
};

Bytes OptionsOfVersion(uint32_t version) {
  return fix::RecordFile(version, fix::OptionLayout(),
                         fix::Value().F("palette set", 3).F("music on", 0).F("volume", 2).F("registration mode", 1).S(
                             "name", "kor"));
}

TEST_F(OptionFile, ALaterVersionsOptionsAreLeftAsTheyAreAndSaid) {
  // A later version may add fields and strings of its own.
  const Bytes withMore =
      cBytes().U32(800).U32(5).I32(3).I32(0).I32(2).I32(1).I32(42).U32(2).Str("kor").Str("").v;
  for (const Bytes& later : {OptionsOfVersion(753), OptionsOfVersion(999), withMore}) {
    SCOPED_TRACE(later[0] | later[1] << 8);
    dir.Write("user_data/Option.dat", later);
    OptionData = cOptionData();
    LoadOptionFile();
    EXPECT_EQ(OptionData.nVolume, 7) << "a later version's fields were taken for this one's";
    EXPECT_TRUE(OptionFileOfANewerVersion());
    OptionData.nVolume = 4;
    EXPECT_FALSE(SaveOptionFile());
    EXPECT_EQ(dir.Read("user_data/Option.dat"), later);
    EXPECT_FALSE(dir.Exists("user_data/Option.dat.bak"));
  }
  EXPECT_TRUE(dir.ReportContains("user_data\\Option.dat : offset 0 : version 999 is a later program's (this one "
                                 "reads up to 752): not read"));
  EXPECT_TRUE(dir.ReportContains("user_data\\Option.dat : written by a newer version; left as it is, the defaults "
                                 "are used"));
  // The box says why it was not saved.
  EXPECT_TRUE(dir.ReportContains(std::string("MessageBox [") + SJ("エラー") + "] " +
                                 SJ("オプション設定 user_data\\Option.dat の保存に失敗しました！")));
  EXPECT_TRUE(dir.ReportContains(SJ("新しいバージョンで保存されたファイルのため、上書きしません。")));
  EXPECT_FALSE(dir.ReportContains(SJ("は壊れているため読み込めません"))) << "a later version's options told as damaged";
  // Once it is gone, this version's options are written again.
  ASSERT_TRUE(plat::RemoveFile("user_data\\Option.dat"));
  EXPECT_TRUE(SaveOptionFile());
  OptionData = cOptionData();
  LoadOptionFile();
  EXPECT_EQ(OptionData.nVolume, 4);
}

TEST_F(OptionFile, DamagedOptionsAreKeptAsideBeforeSoundOnesAreWritten) {
  const Bytes real = OptionsOfVersion(752);
  Bytes noise(200);
  uint32_t seed = 777;
  for (unsigned char& b : noise) b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::string text = "palette=3\nvolume=2\n";
  // A version word no program writes is said as what it makes of the file.
  const auto noProgramsVersion = [](const std::string& version) {
    return "user_data\\Option.dat : offset 0 : version " + version + " is no program's (theirs end at 999): the "
           "file is damaged";
  };
  const struct {
    const char* what;
    Bytes bytes;
    std::string why;  // the reader's line, when the case has one of its own
  } cases[] = {
      {"empty", {}, ""},
      {"one byte", {0x02}, ""},
      {"cut short", Bytes(real.begin(), real.end() - 3), ""},
      {"a text", Bytes(text.begin(), text.end()), noProgramsVersion("1701601648")},  // "pale"
      {"random bytes", noise, ""},
      {"a version no program has", OptionsOfVersion(1000), noProgramsVersion("1000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("user_data/Option.dat", c.bytes);
    OptionData = cOptionData();
    LoadOptionFile();
    EXPECT_EQ(OptionData.nVolume, 7);
    EXPECT_FALSE(OptionFileOfANewerVersion());
    EXPECT_EQ(dir.Read("user_data/Option.dat.bak"), c.bytes);
    EXPECT_FALSE(dir.Exists("user_data/Option.dat"));
    EXPECT_TRUE(dir.ReportContains("user_data\\Option.dat : damaged; kept as user_data\\Option.dat.bak"));
    if (!c.why.empty()) {
      EXPECT_TRUE(dir.ReportContains(c.why)) << c.why;
    }
    EXPECT_FALSE(dir.ReportContains("later program's")) << "told as a later version's";
    EXPECT_TRUE(dir.ReportContains(std::string("MessageBox [") + SJ("エラー") + "] " +
                                   SJ("オプション設定 user_data\\Option.dat は壊れているため読み込めません！")));
    // Leaving the options writes a sound file in its place; the copy stays.
    OptionData.nVolume = 9;
    EXPECT_TRUE(SaveOptionFile());
    EXPECT_EQ(dir.Read("user_data/Option.dat").size(), 36u);
    EXPECT_EQ(dir.Read("user_data/Option.dat.bak"), c.bytes);
    ASSERT_TRUE(plat::RemoveFile("user_data\\Option.dat.bak"));
  }
}

// A folder where the options belong is no damage: it stays, and the player is told
// in the box that the options cannot be read and nothing can be saved there.
TEST_F(OptionFile, AFolderInTheOptionsPlaceStaysAndIsToldInTheBox) {
  dir.Write("user_data/Option.dat/inside", std::string("the player's"));
  LoadOptionFile();
  EXPECT_EQ(OptionData.nVolume, 7);
  EXPECT_EQ(dir.Read("user_data/Option.dat/inside").size(), 12u);
  EXPECT_FALSE(dir.Exists("user_data/Option.dat.bak"));
  EXPECT_EQ(dir.ReportCount(ErrorBoxLine(SJ("オプション設定 user_data\\Option.dat を読み込めません（ファイルではありません）！"))),
            1);
  EXPECT_TRUE(dir.ReportContains("user_data\\Option.dat : not a regular file (a folder, a FIFO or a device); left as "
                                 "it is, the defaults are used, and nothing can be saved there"));
  EXPECT_FALSE(SaveOptionFile());
  EXPECT_EQ(dir.Read("user_data/Option.dat/inside").size(), 12u);
}

}  // namespace

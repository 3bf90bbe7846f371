// korvane-data on stage files, the world map and the user's progress files.
#include <gtest/gtest.h>

#include "tests/data/stage_fixtures.h"
#include "tests/support/database_layout.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using fix::Value;
using stagefix::DefaultChara;
using stagefix::PlacedPlayer;
using stagefix::PlacedEnemy;
using stagefix::SmallStage;
using stagefix::StageFile;
using stagefix::Bytes;

// The project beside the files: ten music entries and a common palette of three
// characters (the stage links to its character 2).
void WriteStageProject(const cTempDir& dir) {
  // Ten empty entries give music numbers 0 to 9, so the music 8 that LinkedStage sets names one of
  // them.
  dir.Write("data/database/Bgm.dat", fix::ListFile(752, fix::FileEntryLayout(), std::vector<Value>(10)));
  dir.Write("data/CommonPalette.cplt4",
            fix::RecordFile(752, fix::PaletteLayout(),
                            Value().Recs("characters", {DefaultChara(), DefaultChara(), DefaultChara().F("mhp", 55)})));
}

// The placed enemy links (link kind 1) to palette character 2, the third one WriteStageProject
// writes, the one whose mhp is 55.
Value LinkedStage() {
  return SmallStage().F("music", 8).Recs("placed characters", {PlacedEnemy(8, 11).F("link kind", 1).F("link index", 2),
                                                               PlacedPlayer(2, 11)});
}

TEST(StageTool, DumpsAndUpgradesAStageFileAgainstItsProject) {
  cTempDir dir;
  WriteStageProject(dir);
  // The stage is written at version 150 so that the upgrade below has an older file to bring
  // forward to 752.
  dir.Write("data/stg4/w01-1.stg4_150", StageFile(150, LinkedStage()));
  cProcessResult d = RunProgram("korvane-data", {"dump", "data/stg4/w01-1.stg4_150"}, dir.Path());
  ASSERT_EQ(d.exitCode, 0) << d.output;
  for (const char* line : {"kind = stage file", "version = 150", "cEdStage", "nWidth = 60", "nMusic = 8",
                           "bMusicLoop = 1", "RankGenres = [1, 1, 1, 0, 0]", "Charas: 2 entries", "nLinkKind = 1",
                           "Ranges[other shot]", "Layers: 1 entries"})
    EXPECT_TRUE(d.Printed(line)) << line;
  // Run inside the project folder, the upgrade can read the common palette; the new file's dump
  // must show version 752 and the link index 2 kept.
  cProcessResult u = RunProgram("korvane-data", {"upgrade", "data/stg4/w01-1.stg4_150", "data/stg4/w01-1.stg4_752"},
                                dir.Path());
  ASSERT_EQ(u.exitCode, 0) << u.output;
  cProcessResult again = RunProgram("korvane-data", {"dump", "data/stg4/w01-1.stg4_752"}, dir.Path());
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_TRUE(again.Printed("version = 752"));
  EXPECT_TRUE(again.Printed("nLinkIndex = 2"));
  EXPECT_TRUE(again.Printed("bStatusShown = 1"));
}

// Away from its project a stage's links to the common palette cannot be checked:
// the upgrade is refused rather than cutting them, unless --palette names the file.
// Names are bytes: a name that is no text keeps its kind and shows escaped.
TEST(StageTool, AnUpgradeAwayFromTheProjectKeepsThePaletteLinksOrRefuses) {
  cTempDir dir;
  WriteStageProject(dir);
  // The bytes 0xFF and 0xFE are not valid UTF-8, so the tool has to open this file by its raw
  // name, and its .stg4_150 suffix still names its kind.
  const std::string odd = "x\xff\xfe.stg4_150";
  dir.Write(odd, StageFile(150, LinkedStage()));
  // Without --palette this upgrade exits 1 and names the common palette it cannot read, and it
  // writes no output file instead of dropping the link.
  cProcessResult refused = RunProgram("korvane-data", {"upgrade", odd, "out.stg4_752"}, dir.Path());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.Printed("CommonPalette.cplt4 : the common palette cannot be read")) << refused.output;
  EXPECT_FALSE(dir.Exists("out.stg4_752"));

  // With --palette naming the project's palette, the link to character 2 can be checked and is
  // kept; the dump needs the same option to read the new file.
  cProcessResult u = RunProgram("korvane-data", {"upgrade", odd, "out.stg4_752", "--palette", "data/CommonPalette.cplt4"},
                                dir.Path());
  ASSERT_EQ(u.exitCode, 0) << u.output;
  cProcessResult d = RunProgram("korvane-data", {"dump", "out.stg4_752", "--palette", "data/CommonPalette.cplt4"},
                                dir.Path());
  EXPECT_TRUE(d.Printed("nLinkIndex = 2")) << d.output;

  // A one-byte file cannot be read as a stage. The error must show the 0xFE byte as the escaped
  // text \xFE (the doubled backslash is one in the output), and the suffix must still decide the
  // kind, so no 'unknown kind'.
  dir.Write("bad\xfe.stg4_752", std::string("\x01"));
  cProcessResult bad = RunProgram("korvane-data", {"dump", "bad\xfe.stg4_752"}, dir.Path());
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.Printed("bad\\xFE.stg4_752")) << bad.output;
  EXPECT_FALSE(bad.Printed("unknown kind")) << bad.output;
}

TEST(StageTool, DamagedStagesGiveTheGamesMessages) {
  cTempDir dir;
  WriteStageProject(dir);
  // An extra value after the stage at version 752 fails the trailer check, which gives the 'is
  // damaged' message rather than the read-failure one.
  dir.Write("data/stg4/bad.stg4_752", StageFile(752, SmallStage().N("trailer", 1)));
  cProcessResult r = RunProgram("korvane-data", {"dump", "data/stg4/bad.stg4_752"}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.Printed("ステージファイル data/stg4/bad.stg4_752 が破損しています！")) << r.output;
  Bytes cut = StageFile(752, SmallStage());
  // The file is cut to 200 bytes and its first two bytes are set to 173 and 0. Read as version
  // 173, it runs out of bytes and gives the read-failure message with an offset instead of the
  // damaged-file message.
  cut.resize(200);
  cut[0] = 173;  // before the trailer was checked
  cut[1] = 0;
  dir.Write("data/stg4/cut.stg4_173", cut);
  r = RunProgram("korvane-data", {"upgrade", "data/stg4/cut.stg4_173", "out"}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.Printed("ステージファイル data/stg4/cut.stg4_173 の読み込みに失敗しました！")) << r.output;
  EXPECT_TRUE(r.Printed("offset"));
  // A failed upgrade leaves no output file behind.
  EXPECT_FALSE(dir.Exists("out"));
}

TEST(StageTool, WorldMapSavesAndOptionsHaveTheirKinds) {
  cTempDir dir;
  WriteStageProject(dir);
  // Each row holds pitch 4 numbers for the 3 columns, with a trailing 0, so row 1 is cells 4 to 7,
  // dumped as [4 5 6] without the 0.
  const Value map = Value().F("width", 3).F("height", 2).F("pitch", 4).F("pitch shift", 2).F("start column", 1)
                        .S("name", fix::Sj("ワールド")).Nums("cells", {1, 2, 3, 0, 4, 5, 6, 0})
                        .Recs("events", {Value().F("column", 2).Recs("entries", {Value().S("stage file", "data\\stg4\\w01-1.stg4")})});
  dir.Write("data/WorldMap.dat", fix::RecordFile(200, fix::WorldMapLayout(), map));
  cProcessResult m = RunProgram("korvane-data", {"dump", "data/WorldMap.dat"}, dir.Path());
  ASSERT_EQ(m.exitCode, 0) << m.output;
  for (const char* line : {"kind = WorldMap.dat", "strName = \"ワールド\"", "row 1 = [4 5 6]", "Events: 1 entries",
                           "strFile = \"data\\\\stg4\\\\w01-1.stg4\""})
    EXPECT_TRUE(m.Printed(line)) << line;
  // Upgrading the version 200 map must give exactly the bytes of the same map written at 752.
  ASSERT_EQ(RunProgram("korvane-data", {"upgrade", "data/WorldMap.dat", "new.dat"}, dir.Path()).exitCode, 0);
  EXPECT_TRUE(dir.Read("new.dat") == fix::RecordFile(752, fix::WorldMapLayout(), map));

  // The save is checked against the project's world map (3 x 2: the column goes
  // back to the start) and settings (none here: the default 40 challenge stages).
  const Value save = Value().F("map x", 7).S("player name", "bob").Nums("stage flags", std::vector<double>(1000, 0))
                         .Nums("common variables", std::vector<double>(256, 0))
                         .Recs("challenge records", {Value().F("first", 1)});
  // A map x of 7 lies outside the 3-wide map, so the dump shows nMapX = 1, the start column. With
  // no System.dat, the one challenge record given becomes the default 40 entries.
  dir.Write("user_data/story/Story07.dat", fix::RecordFile(752, fix::SaveDataLayout(), save));
  cProcessResult s = RunProgram("korvane-data", {"dump", "user_data/story/Story07.dat"}, dir.Path());
  ASSERT_EQ(s.exitCode, 0) << s.output;
  for (const char* line : {"kind = StoryNN.dat", "nMapX = 1", "Name = \"bob\"", "ChallengeRecords: 40 entries",
                           "CarryFlags = [0, 0", "note: data\\System.dat not readable"})
    EXPECT_TRUE(s.Printed(line)) << line;
  // The same save written at version 400 as Challenge.dat dumps its CarryFlags starting 1, 1,
  // where the story file at 752 showed 0, 0.
  dir.Write("user_data/challenge/Challenge.dat", fix::RecordFile(400, fix::SaveDataLayout(), save));
  cProcessResult c = RunProgram("korvane-data", {"dump", "user_data/challenge/Challenge.dat"}, dir.Path());
  ASSERT_EQ(c.exitCode, 0) << c.output;
  EXPECT_TRUE(c.Printed("CarryFlags = [1, 1"));

  dir.Write("user_data/Option.dat", fix::RecordFile(752, fix::OptionLayout(), Value().F("volume", 3).S("name", "abc")));
  cProcessResult o = RunProgram("korvane-data", {"dump", "user_data/Option.dat"}, dir.Path());
  ASSERT_EQ(o.exitCode, 0) << o.output;
  EXPECT_TRUE(o.Printed("nVolume = 3"));
  EXPECT_TRUE(o.Printed("strName = \"abc\""));

  // The kinds command must list every kind that the dumps above reported.
  cProcessResult k = RunProgram("korvane-data", {"kinds"}, dir.Path());
  for (const char* kind : {"stage file", "WorldMap.dat", "StoryNN.dat", "Challenge.dat", "Option.dat"})
    EXPECT_TRUE(k.Printed(kind)) << kind;
}

}  // namespace

// Stage files of every data version: each file read and written again equals the
// current file of the expected values, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "data/stage.h"
#include "tests/data/stage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using fix::Value;
using stagefix::Zeros;
using stagefix::DefaultBlock;
using stagefix::DefaultChara;
using stagefix::DefaultItem;
using stagefix::PlacedPlayer;
using stagefix::PlacedEnemy;
using stagefix::ExpectedChara;
using stagefix::SmallStage;
using stagefix::StageFile;
using stagefix::Bytes;

class StageVersions : public ::testing::Test {
 protected:
  void SetUp() override { palfix::SetUpDatabase(); }
};

// Every setting a distinct number; the derived fields hold nonsense that reading
// replaces. Hit level 15: 5 logic steps, 60 dots a frame, 12 a step.
Value StoredSettings() {
  Value v;
  int k = 0;
  // Numbering the layout fields from 1000 upward gives each field a value no other holds, so a
  // field read into the wrong slot shows as a mismatch. The chained overrides replace the values
  // that validation or the hit level would change.
  for (const fix::Field& f : fix::StageLayout().fields) v.F(f.name, 1000 + k++);
  // These limits fit the rules the validation cases show for width 60: left 30 is at most 60 - 20
  // and right 50 at most 59, so reading keeps them as stored.
  return v.F("width", 60).F("height", 40).F("limit left", 30).F("limit right", 50).F("limit top", 20)
      .F("limit bottom", 35).F("gravity", 0.5).F("hit level", 15).F("music", 3).F("steps real", -1.0)
      .F("steps squared", 7.0).F("speed limit", 8.0).F("gravity per step", 9.0).F("speed limit per step", 1.5);
}

// Besides the counts in the comment above, gravity per step is the stored gravity over the steps
// squared, 0.5 / 25 = 0.02, and steps x8 is 5 × 8 = 40. Every other field of v is left as given.
Value DerivedFor15(Value v) {
  return v.F("steps", 5).F("steps real", 5.0).F("steps squared", 25.0).F("speed limit", 60.0)
      .F("gravity per step", 0.5 / 25.0).F("speed limit per step", 12.0).F("steps x8", 40);
}

// Eight consecutive numbers from base. StoredStage uses bases 1, 11, 21, 31 and 41, so the five
// ranges differ in every field and every margin is positive, which reading keeps.
Value Range(int base) {
  return Value().F("left switch", base).F("right switch", base + 1).F("top switch", base + 2)
      .F("bottom switch", base + 3).F("left margin", base + 4).F("right margin", base + 5)
      .F("top margin", base + 6).F("bottom margin", base + 7);
}

// Where the old-version cases touch the layer, each value differs from a fresh layer (a fresh
// layer is shown), so ExpectedStage's resets for files before 61 and 62 are visible.
Value StoredLayer() {
  return Value().F("shown", 0).F("fill", 1).F("fill colour", 200).F("depth group", 3).F("horizontal factor", 0.25)
      .F("vertical factor", 0.75).F("horizontal auto", 1).F("vertical auto", 1).F("horizontal offset", 5.5)
      .F("vertical offset", 6.5).S("picture", "back.bmp");
}

// The order matters: ExpectedStage pairs index i with freshSwitch[i], and StoredStage gives it
// Range(10 * i + 1).
const std::string kNames[] = {"chara range", "full-cell chara range", "item range", "player shot range",
                              "other shot range"};

// Entry 0 of each palette is altered (name "zero", mhp 99, size 3) and the placement number lists
// are filled, so ExpectedStage can show both being replaced on reading.
Value StoredStage() {
  Value v = StoredSettings().S("name", "stage");
  // The second genre is stored as 0, so files before 181 (which read the last two genres as 0)
  // visibly keep the first three as stored.
  v.Nums("ranking genres", {1, 0, 1, 1, 1});
  for (int i = 0; i < 5; ++i) v.Rec(kNames[i], Range(10 * i + 1));
  v.Recs("palette blocks", {DefaultBlock().S("name", "zero").F("graphic number", 4), DefaultBlock().S("name", "B")})
      .Recs("palette characters", {DefaultChara().F("mhp", 99), DefaultChara().F("mhp", 77)})
      .Recs("palette items", {DefaultItem().F("size", 3), DefaultItem().S("name", "I")})
      .Recs("placed blocks", {DefaultBlock().F("graphic number", 1).F("collision kind", 1).N("column", 3).N("row", 4)})
      .Nums("placed blocks", {7})
      .Recs("placed characters", {PlacedEnemy(1, 2), PlacedPlayer(5, 6)})
      .Nums("placed characters", {9, 11})
      .Recs("placed items", {DefaultItem().F("graphic number", 1).N("column", 7).N("row", 8)})
      .Recs("layers", {StoredLayer()})
      .Recs("text items", {Value().S("text", "memo"), Value()})
      .N("trailer", kStageTrailer);
  return v;
}

// What a file of version v reads as, written in the current version.
Value ExpectedStage(uint32_t v) {
  // Each gate below overwrites what a file older than the gate cannot hold. The gates are
  // independent, so a version 100 file takes every change from 125 through 225, but not the layer
  // changes for 61 and 62.
  Value e = DerivedFor15(StoredStage());
  // Fresh ranges: nothing switched on, both shot ranges on all four sides.
  const int freshSwitch[5] = {0, 0, 0, 1, 1};
  // Before 125, only the left switch is read as stored. For example, the chara range (base 1)
  // keeps left switch 1 and gets 0 for the other three switches, while both shot ranges get 1.
  if (v < 125)
    for (int i = 0; i < 5; ++i)
      e.lists[kNames[i]].recs[0].F("right switch", freshSwitch[i]).F("top switch", freshSwitch[i])
          .F("bottom switch", freshSwitch[i]);
  // Before 155, the second hit box copies the stored first box's width and height, and all four
  // alignments are 0.
  if (v < 155)
    e.F("player hit w2", e.fields["player hit w1"]).F("player hit h2", e.fields["player hit h1"])
        .F("chara hit w2", e.fields["chara hit w1"]).F("chara hit h2", e.fields["chara hit h1"])
        .F("player hit align1", 0).F("player hit align2", 0).F("chara hit align1", 0).F("chara hit align2", 0);
  if (v < 166) e.F("music loops", 1);
  if (v < 181) e.Nums("ranking genres", {1, 0, 1, 0, 0});
  if (v < 183) e.F("status shown", 1);
  if (v < 184) e.F("skip tally", 0);
  if (v < 199) e.F("keep music", 0);
  // Before 200, the body boxes take fixed sizes rather than stored ones: the player gets 16 × 24
  // and 16 × 16, and characters get 16 × 30 twice.
  if (v < 200)
    e.F("player body w1", 16).F("player body h1", 24).F("player body w2", 16).F("player body h2", 16)
        .F("player body align1", 1).F("player body align2", 0).F("show player body", 0).F("colour player body", 5)
        .F("chara body w1", 16).F("chara body h1", 30).F("chara body w2", 16).F("chara body h2", 30)
        .F("chara body align1", 1).F("chara body align2", 1);
  if (v < 225) e.F("start banner 2", 0);
  // Entry 0 of each palette list is the fixed default; placement words become 0.
  e.Recs("palette blocks", {DefaultBlock(), DefaultBlock().S("name", "B")})
      .Recs("palette characters", {DefaultChara(), ExpectedChara(v, DefaultChara().F("mhp", 77))})
      .Recs("palette items", {DefaultItem(), DefaultItem().S("name", "I")})
      .Nums("placed blocks", {}).Nums("placed characters", {})
      .Recs("placed characters", {ExpectedChara(v, PlacedEnemy(1, 2)), ExpectedChara(v, PlacedPlayer(5, 6))});
  // The layer changes in two steps. Version 61 already stores factors and auto flags, so it only
  // reads shown as 1 and the offsets as 0; version 60 also loses the factors and auto flags.
  Value layer = StoredLayer();
  if (v < 62) layer.F("shown", 1).F("horizontal offset", 0).F("vertical offset", 0);
  if (v < 61) layer.F("horizontal factor", 0.1).F("vertical factor", 0.1).F("horizontal auto", 0).F("vertical auto", 0);
  e.Recs("layers", {layer});
  return e;
}

// The list holds every gate used in ExpectedStage, plus 173 (the first version that writes the
// trailer) and 174.
TEST_F(StageVersions, EveryGateAndUpgradeBoundReadsAndWritesTheCurrentFile) {
  for (uint32_t v : palfix::Versions({61, 62, 125, 155, 166, 173, 174, 181, 183, 184, 199, 200, 225}))
    palfix::ExpectUpgrade<cEdStage>(fix::StageLayout(), v, StoredStage(), ExpectedStage(v));
}

TEST_F(StageVersions, TheLayoutHoldsNinetyEightFieldsAndEndsWithTheTrailer) {
  const Bytes current = StageFile(752, StoredStage());
  EXPECT_EQ(current[4], 98);  // the field count
  const size_t n = current.size();
  // The last four bytes are joined least significant first, so the trailer is stored
  // little-endian.
  EXPECT_EQ(current[n - 4] | current[n - 3] << 8 | current[n - 2] << 16 | current[n - 1] << 24, 123456789);
  // 172 writes no trailer: the file is 4 bytes shorter than the same stage at 173.
  EXPECT_EQ(StageFile(173, StoredStage()).size(), StageFile(172, StoredStage()).size() + 4);
  // Registering the fields for 752 after a read must give the same 98 as the count byte, which
  // this check only compares in its low byte.
  cEdStage s;
  ASSERT_TRUE(palfix::ReadBytes(s, current));
  s.RegisterFields(752);
  EXPECT_EQ(s.Fields().Count(), 98);
}

// The read-and-validate rules, each on the small current stage.
TEST_F(StageVersions, ValidationLimitsScrollMusicAndPadsThePalette) {
  struct Case {
    const char* what;
    Value stored;
    Value expected;
  };
  // With five music entries, 4 is the last known number and 7 reads as 0.
  Database.BgmList.resize(5);
  const Value base = SmallStage();
  // Trace of the first case: width 40 holds limit left 30 at 40 - 20 = 20 and limit right 45 at
  // 39; height 15 moves top 3 to 0 and bottom 20 to 14. The limits the smaller-than-screen case
  // stores read back as the base stage's, and a one-entry block palette with an empty item palette
  // reads back as the base stage itself.
  const Case cases[] = {
      {"left limit beyond width - 20", Value(base).F("width", 40).F("limit left", 30).F("limit right", 45)
                                                  .F("height", 15).F("limit top", 3).F("limit bottom", 20),
       Value(base).F("width", 40).F("limit left", 20).F("limit right", 39).F("height", 15).F("limit top", 0)
           .F("limit bottom", 14)},
      // A stage smaller than the screen keeps its limits on its first cell.
      {"size at the bottom of the int range", Value(base).F("width", INT32_MIN).F("height", INT32_MIN + 3),
       Value(base).F("width", INT32_MIN).F("height", INT32_MIN + 3)},
      {"size smaller than the screen", Value(base).F("width", 12).F("limit left", 5).F("height", 9).F("limit top", 2),
       Value(base).F("width", 12).F("height", 9)},
      // A limit before the stage's first cell is held at it.
      {"limits at the bottom of the int range",
       Value(base).F("width", 40).F("limit left", INT32_MIN).F("limit right", -1).F("height", 15)
           .F("limit top", INT32_MIN).F("limit bottom", -7),
       Value(base).F("width", 40).F("height", 15)},
      {"unknown music", Value(base).F("music", 7), Value(base).F("music", 0)},
      {"known music", Value(base).F("music", 4), Value(base).F("music", 4)},
      {"one palette entry", Value(base).Recs("palette blocks", {DefaultBlock()}).Recs("palette items", {}),
       base},
      {"hit level 4", Value(base).F("hit level", 4),
       Value(base).F("hit level", 4).F("steps", 4).F("steps real", 4.0).F("steps squared", 16.0)
           .F("speed limit", 24.0).F("gravity per step", 0.4 / 16).F("speed limit per step", 6.0).F("steps x8", 32)},
      // A level outside 1 to 19 is kept as stored; the steps come from the nearest level.
      {"hit level 0", Value(base).F("hit level", 0),
       Value(base).F("hit level", 0).F("steps", 1).F("steps real", 1.0).F("steps squared", 1.0)
           .F("speed limit", 6.0).F("gravity per step", 0.4).F("speed limit per step", 6.0).F("steps x8", 8)},
      {"hit level 25", Value(base).F("hit level", 25),
       Value(base).F("hit level", 25).F("steps", 9).F("steps real", 9.0).F("steps squared", 81.0)
           .F("speed limit", 60.0).F("gravity per step", 0.4 / 81).F("speed limit per step", 60.0 / 9)
           .F("steps x8", 72)},
  };
  // All the cases share one ExpectUpgrade line, so SCOPED_TRACE is what names the failing case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    palfix::ExpectUpgrade<cEdStage>(fix::StageLayout(), 752, c.stored, c.expected);
  }
  // SetHitLevel alone derives what reading does: level 15 gives 5 steps, nSteps6 = 5 × 6 = 30,
  // speed limit 60 and 60 / 5 = 12 per step.
  cEdStage s;
  s.SetHitLevel(15);
  EXPECT_EQ(s.nSteps, 5);
  EXPECT_EQ(s.nSteps6, 30);
  EXPECT_DOUBLE_EQ(s.dSpeedLimit, 60.0);
  EXPECT_DOUBLE_EQ(s.dSpeedLimitPerStep, 12.0);
}

// Each scroll limit held at the stage's first cell is said, with the file's path.
TEST_F(StageVersions, ALimitBeforeTheFirstCellIsHeldAndSaid) {
  // Load writes its report in the temporary directory. Only the two limits below the first cell
  // are said, each with its stored number; right and top are in range and stay unsaid.
  cTempDir dir;
  dir.Write("s.stg4_752", StageFile(752, SmallStage().F("width", 40).F("limit left", INT32_MIN).F("limit bottom", -2)));
  cEdStage s;
  ASSERT_EQ(s.Load("s.stg4_752"), 1);
  EXPECT_EQ(s.nLimitLeft, 0);
  EXPECT_EQ(s.nLimitBottom, 0);
  EXPECT_TRUE(dir.ReportContains("s.stg4_752 : scroll limit left -2147483648 lies before the stage's first cell; 0 is used"));
  EXPECT_TRUE(dir.ReportContains("s.stg4_752 : scroll limit bottom -2 lies before the stage's first cell; 0 is used"));
  EXPECT_FALSE(dir.ReportContains("scroll limit right"));
  EXPECT_FALSE(dir.ReportContains("scroll limit top"));
}

// A removal range's margin below 0 would move its side across the view (at the
// lowest int, every object beyond the view on either side is out of range): it is
// held at 0 when read, and said.
TEST_F(StageVersions, ARangeMarginInsideTheViewIsHeldAndSaid) {
  cTempDir dir;
  Value stage = SmallStage();
  // Range(1) stores left margin 5 (1 + 4), which stays as read; only the negative right and top
  // margins are held at 0.
  stage.Rec("chara range", Range(1).F("right margin", INT32_MIN).F("top margin", -1));
  stage.Rec("other shot range", Range(1).F("left margin", -3));
  dir.Write("s.stg4_752", StageFile(752, stage));
  cEdStage s;
  ASSERT_EQ(s.Load("s.stg4_752"), 1);
  const cEdQuadSet& chara = s.Ranges[cEdStage::kRangeChara];
  EXPECT_EQ(chara.nRight, 0);
  EXPECT_EQ(chara.nTop, 0);
  EXPECT_EQ(chara.nLeft, 5);
  EXPECT_EQ(s.Ranges[cEdStage::kRangeOtherShot].nLeft, 0);
  for (const char* line : {"s.stg4_752 : character range: margin right -2147483648 lies inside the view; 0 is used",
                           "s.stg4_752 : character range: margin top -1 lies inside the view; 0 is used",
                           "s.stg4_752 : other shot range: margin left -3 lies inside the view; 0 is used"})
    EXPECT_TRUE(dir.ReportContains(line)) << line;
  // Every bottom margin is positive (8 from Range(1)), so no bottom line may appear.
  EXPECT_FALSE(dir.ReportContains("margin bottom"));
}

TEST_F(StageVersions, APlacedCharacterInheritsFromTheStagePaletteBeingRead) {
  // Palette character 1 holds mhp 77; the enemy links to it with the mhp group (23).
  std::vector<double> flags = Zeros(37);
  // Only flag 23 is set, so mhp is the one value the test follows from the palette.
  flags[23] = 1;
  Value stage = SmallStage()
                    .Recs("palette characters", {DefaultChara(), DefaultChara().F("mhp", 77)})
                    .Recs("placed characters",
                          {PlacedEnemy(8, 11).F("link kind", 2).F("link index", 1).Nums("inherit flags", flags),
                           PlacedPlayer(2, 11)});
  cEdStage s;
  ASSERT_TRUE(palfix::ReadBytes(s, StageFile(752, stage)));
  EXPECT_EQ(s.Charas[0].mhp, 77);
  // FindPlayer gives the player's index among the placed characters: here the second, so 1; a
  // fresh stage with no player gives -1.
  EXPECT_EQ(s.FindPlayer(), 1);
  // A link beyond the stage palette inherits nothing and becomes no link.
  Value beyond = SmallStage().Recs("placed characters",
                                   {PlacedEnemy(8, 11).F("link kind", 2).F("link index", 5), PlacedPlayer(2, 11)});
  // Link index 5 lies past the two palette entries, so the enemy keeps the mhp 3 of its own record
  // and its link kind becomes 0.
  ASSERT_TRUE(palfix::ReadBytes(s, StageFile(752, beyond)));
  EXPECT_EQ(s.Charas[0].nLinkKind, 0);
  EXPECT_EQ(s.Charas[0].mhp, 3);
}

TEST_F(StageVersions, FreshStageDefaults) {
  cEdStage fresh;
  EXPECT_EQ(fresh.nFrameRate, 60);
  EXPECT_EQ(fresh.nHitLevel, 10);
  EXPECT_EQ(fresh.nSteps, 0);  // derived only by SetHitLevel
  ASSERT_EQ(fresh.Layers.Count(), 1);
  EXPECT_EQ(fresh.Layers[0].bFill, 1);
  EXPECT_EQ(fresh.Layers[0].bShown, 1);
  EXPECT_EQ(fresh.RankGenres, cVector<int32_t>({1, 1, 1, 1, 1}));
  EXPECT_EQ(fresh.PaletteBlocks.Count(), 1);
  EXPECT_EQ(fresh.PaletteCharas.Count(), 1);
  EXPECT_EQ(fresh.PaletteItems.Count(), 1);
  EXPECT_EQ(fresh.Ranges[cEdStage::kRangeOtherShot].nBottom, 10);
  EXPECT_EQ(fresh.Ranges[cEdStage::kRangePlayerShot].bTop, 1);
  EXPECT_FALSE(fresh.Ranges[cEdStage::kRangeChara].AnySwitch());
  EXPECT_EQ(fresh.FindPlayer(), -1);
  // A record built under another data version gets the same defaults.
  const uint32_t saved = nDataVersion;
  // nDataVersion is put back before any check, so a failing expectation cannot leave other tests
  // on version 100. Equal dumps show that construction does not depend on it.
  nDataVersion = 100;
  cEdStage early;
  nDataVersion = saved;
  EXPECT_EQ(DumpText(early), DumpText(fresh));
}

TEST_F(StageVersions, TheReplayBodyTakesTheSettingsOfTheSecondRecord) {
  cEdStage stage, settings;
  // The stage stores width 80. The expected width 60 comes from the second record, read from
  // SmallStage, as do the name, the three layers and genre 2 set to 0.
  ASSERT_TRUE(palfix::ReadBytes(stage, StageFile(752, SmallStage().F("width", 80).F("limit right", 70))));
  ASSERT_TRUE(palfix::ReadBytes(settings, StageFile(752, SmallStage().S("name", "settings"))));
  settings.Layers.resize(3);
  settings.RankGenres[2] = 0;
  DataFilePtr f = cDataFile::ForWriting("memory");
  ASSERT_TRUE(stage.WriteForReplay(*f, settings));
  cEdStage back;
  ASSERT_TRUE(palfix::ReadBytes(back, f->Bytes()));
  EXPECT_EQ(back.strName, "settings");
  EXPECT_EQ(back.nWidth, 60);
  EXPECT_EQ(back.Layers.Count(), 3);
  EXPECT_EQ(back.RankGenres[2], 0);
  EXPECT_EQ(back.Blocks.Count(), 2);
  EXPECT_EQ(back.FindPlayer(), 1);
}

}  // namespace

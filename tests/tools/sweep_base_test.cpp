// The play sweep's base: every entry of its database, palette and stages is used
// by something that plays, and every command, trigger, condition, pattern and
// effect kind is met, so that the sweep's values of each field reach the game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/data_folders.h"
#include "data/palette.h"
#include "data/project_globals.h"
#include "data/stage.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// What the definitions' flows and commands name.
struct cUses {
  std::set<int> charaTypes, itemTypes, triggers, conditionKinds, formations, moveTypes, charaEffects, scrEffects,
      pictures, effects, swords, animes, animeSets, specials;
  std::set<int> summoned[3];  // common palette blocks, characters, items

  void Condition(const cEdCondition& c) { conditionKinds.insert(c.nKind); }
  void Command(const cEdCommand& c) {
    const int p0 = c.Values.empty() ? 0 : c.Values[0];
    const int type = c.nSet == cEdCommand::kItemSet && c.nType >= 2 ? c.nType + 15 : c.nType;
    (c.nSet == cEdCommand::kItemSet ? itemTypes : charaTypes).insert(c.nType);
    if (type == 30) charaEffects.insert(p0);
    if (type == 31) scrEffects.insert(p0);
    if (type == 32) pictures.insert(p0);
    if (type == 29) effects.insert(p0);
    if (type == 28) animes.insert(p0);
    if (type == 27) animeSets.insert(p0);
    if (type == 26 && p0 == 4 && c.Values.Count() > 1) specials.insert(c.Values[1]);
    if (c.pShot) {
      if (c.nType == 12 && c.nSet == cEdCommand::kCharaSet) swords.insert(c.pShot->nMoveType);
      if (c.nType == 11 && c.nSet == cEdCommand::kCharaSet) {
        formations.insert(c.pShot->nFormation);
        moveTypes.insert(c.pShot->nMoveType);
      }
      effects.insert(c.pShot->nEffect);
      if (c.nSet == cEdCommand::kCharaSet && c.nType >= 13 && c.nType <= 15 && c.pShot->nPaletteKind == 0)
        summoned[c.nType - 13].insert(c.pShot->nPaletteIndex);
    }
    for (const cEdFlow& f : c.Flows) Flow(f);
  }
  void Flow(const cEdFlow& f) {
    triggers.insert(f.nTrigger);
    for (const cEdCondition& c : f.Conditions) Condition(c);
    for (const cEdCommand& c : f.Commands) Command(c);
  }
  void Chara(const cEdChara& c) {
    for (const cEdFlow& f : c.Flows) Flow(f);
    for (const cEdCondition& k : c.Conditions) Condition(k);
    charaEffects.insert(c.nStartEffect);
    charaEffects.insert(c.nDeathEffect);
    effects.insert(c.nHitEffect);
    animeSets.insert(c.nAnimeSet);
    if (c.nGraphicKind == 4) specials.insert(c.nGraphic);
  }
};

// Every number from first to last is in the set.
void ExpectEvery(const std::set<int>& used, int first, int last, const char* what) {
  for (int n = first; n <= last; ++n) EXPECT_TRUE(used.count(n)) << what << " " << n << " is used by nothing";
}

TEST(SweepBase, EveryEntryAndEveryKindIsUsedByWhatPlays) {
  cTempDir dir;
  ASSERT_EQ(RunProgram("korvane-mkdemo", {"--sweep", dir.Path()}, dir.Path()).exitCode, 0);
  ASSERT_EQ(Database.Load(), 1);
  ASSERT_EQ(CommonPalette.Load(PathTable[kPathCommonPalette]), 1);
  cUses uses;
  for (const cEdChara& c : CommonPalette.Charas) uses.Chara(c);
  for (const cEdItem& i : CommonPalette.Items)
    for (const cEdCommand& c : i.Commands) uses.Command(c);
  ExpectEvery(uses.charaTypes, 1, 39, "character command");
  ExpectEvery(uses.itemTypes, 1, 24, "item command");
  ExpectEvery(uses.triggers, 0, 19, "trigger");
  ExpectEvery(uses.conditionKinds, 1, 7, "condition kind");
  ExpectEvery(uses.formations, 0, 5, "firing pattern");
  ExpectEvery(uses.moveTypes, 0, 9, "shot movement type");
  ExpectEvery(uses.charaEffects, 1, Database.CharaEffectList.Count() - 1, "character effect");
  ExpectEvery(uses.scrEffects, 1, Database.ScrEffectList.Count() - 1, "screen effect");
  ExpectEvery(uses.pictures, 1, Database.PictureList.Count() - 1, "picture");
  ExpectEvery(uses.effects, 1, Database.EffectList.Count() - 1, "effect");
  ExpectEvery(uses.swords, 1, Database.SwordTypeList.Count() - 1, "sword type");
  ExpectEvery(uses.animeSets, 0, Database.AnimeSetList.Count() - 1, "animation set");
  ExpectEvery(uses.specials, 1, Database.BmpCharaExcList.Count() - 1, "special picture");
  std::set<int> kinds;
  for (const cEdCharaEffect& e : Database.CharaEffectList) kinds.insert(e.nKind);
  ExpectEvery(kinds, 1, 16, "character effect kind");
  kinds.clear();
  for (const cEdScrEffect& e : Database.ScrEffectList) kinds.insert(e.nKind);
  ExpectEvery(kinds, 1, 13, "screen effect kind");

  // Every palette entry stands on a stage the sweep plays (or is summoned there),
  // each stage places its characters, and the stages switch on what they should.
  std::set<int> blocks = uses.summoned[0], charas = uses.summoned[1], items = uses.summoned[2];
  for (const char* stage : {"w01-1", "w02-1", "w02-2", "w03-1", "c01-1", "s01-1", "s02-1"}) {
    SCOPED_TRACE(stage);
    cEdStage s;
    ASSERT_EQ(s.Load((std::string("data\\stg4\\") + stage + ".stg4_752").c_str()), 1);
    EXPECT_GE(s.Charas.Count(), 3);
    for (const cEdChara& c : s.Charas)
      if (c.nLinkKind == 1) charas.insert(c.nLinkIndex);
    for (const cEdItem& i : s.Items)
      if (i.nLinkKind == 1) items.insert(i.nLinkIndex);
    for (const cEdBlock& b : s.Blocks)
      if (b.nLinkKind == 1) blocks.insert(b.nLinkIndex);
    // A fill shown in front of the play covers every block and character: the
    // stage's cases would be judged on the trace alone for what they draw.
    for (const cEdBgLayer& l : s.Layers) EXPECT_FALSE(l.bShown && l.bFill && l.nDepth == 1) << "a fill hides the play";
    if (std::string(stage) == "s02-1") {
      EXPECT_TRUE(s.bAutoScrollX && s.bLimitLeft && s.bLimitRight && s.bTimeLimit);
      EXPECT_GT(s.nLimitLeft, 0);
    }
  }
  ExpectEvery(charas, 1, CommonPalette.Charas.Count() - 1, "palette character");
  ExpectEvery(items, 1, CommonPalette.Items.Count() - 1, "palette item");
  ExpectEvery(blocks, 1, CommonPalette.Blocks.Count() - 1, "palette block");
  EXPECT_FALSE(dir.ReportContains("err V["));
}

}  // namespace

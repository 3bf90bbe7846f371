// What play does with the save data: results and their total, the checkpoint of
// a retry, the carried status, new play-throughs and the ranking genre.
#include <gtest/gtest.h>

#include "app/base/shell_globals.h"
#include "data/project_globals.h"

namespace {

// Each test gets default system data and world map, and a play-category reader that returns
// gCategory, so a test picks the category by setting that value. TearDown clears the reader and
// bStartupStage so nothing carries into other tests.
class SaveProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemData = cEdSystem();
    WorldMap = cEdWorldMap();
    bStartupStage = 0;
    SetPlayCategoryReader([] { return gCategory; });
  }
  void TearDown() override {
    SetPlayCategoryReader(nullptr);
    bStartupStage = 0;
  }
  // Static so the capture-less lambda in SetUp can read it.
  static inline int gCategory = 0;
  cSaveData save;
};

// Each stage name keeps only its best result. The total rises by 50 (10 to 60), then by 80 − 50 =
// 30 (to 90). FindStageResult gives 0 for a name with no result.
TEST_F(SaveProgress, BestResultsRaiseTheTotalByWhatTheyAdd) {
  save.nTotal = 10;
  save.AddStageResult("data\\stg4\\a.", 50);
  EXPECT_EQ(save.nTotal, 60);
  save.AddStageResult("data\\stg4\\a.", 30);  // smaller: nothing
  EXPECT_EQ(save.nTotal, 60);
  save.AddStageResult("data\\stg4\\a.", 80);  // larger: the difference
  EXPECT_EQ(save.nTotal, 90);
  save.AddStageResult("data\\stg4\\A.", 5);  // names compare exactly
  EXPECT_EQ(save.StageResults.Count(), 2);
  EXPECT_EQ(save.FindStageResult("data\\stg4\\a."), 80);
  EXPECT_EQ(save.FindStageResult("data\\stg4\\b."), 0);
}

TEST_F(SaveProgress, TheWorldMapTotalCountsOnlyStagesStillOnTheMap) {
  cEdWorldEvent event;
  cEdWorldStage entry;
  entry.strFile = "data\\stg4\\w01-1.stg4";
  event.Stages.push_back(entry);
  entry.strFile = "data\\stg4\\w02.stg4";
  event.Stages.push_back(entry);
  entry.nPassage = 1;  // not a stage entry
  entry.strFile = "data\\stg4\\w03.stg4";
  event.Stages.push_back(entry);
  WorldMap.Events.push_back(event);
  // HasStage compares stage names: the -1 suffix of w01-1.stg4 still matches w01. The entry with
  // nPassage set does not count.
  EXPECT_EQ(WorldMap.HasStage("data\\stg4\\w01."), 1);
  EXPECT_EQ(WorldMap.HasStage("data\\stg4\\w02."), 1);
  EXPECT_EQ(WorldMap.HasStage("data\\stg4\\w03."), 0);
  save.AddStageResult("data\\stg4\\w01.", 100);
  save.AddStageResult("data\\stg4\\w02.", 20);
  save.AddStageResult("data\\stg4\\w03.", 7);
  save.AddStageResult("data\\stg4\\gone.", 1000);
  // Only w01 and w02 are still on the map: 100 + 20 = 120.
  save.SumWorldMapResults();
  EXPECT_EQ(save.nTotal, 120);
}

// A story slot may hold any int in its counters: the totals and the play-through
// count hold at the int's ends rather than wrapping to the other end.
TEST_F(SaveProgress, TotalsAndPlayThroughsHoldAtTheEndsOfTheInt) {
  // kMin is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  cEdWorldEvent event;
  cEdWorldStage entry;
  for (const char* file : {"data\\stg4\\w01.stg4", "data\\stg4\\w02.stg4"}) {
    entry.strFile = file;
    event.Stages.push_back(entry);
  }
  WorldMap.Events.push_back(event);
  struct Case {
    int first, second, total;
  };
  // Sums that would overflow stop at kMax or kMin. kMax + kMin = -1 does not overflow and comes
  // out exact. SumWorldMapResults must agree with the running total.
  const Case cases[] = {{kMax, kMax, kMax}, {kMax, 1, kMax}, {kMin, kMin, kMin}, {kMin, -1, kMin}, {kMax, kMin, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
    save.StageResults.clear();
    save.nTotal = 0;
    save.AddStageResult("data\\stg4\\w01.", c.first);
    save.AddStageResult("data\\stg4\\w02.", c.second);
    EXPECT_EQ(save.nTotal, c.total);
    save.SumWorldMapResults();
    EXPECT_EQ(save.nTotal, c.total);
  }
  save.nTotal = kMax - 5;
  // (kMax − 5) + 10 would overflow, so the total stops at kMax.
  save.AddStageResult("data\\stg4\\w03.", 10);
  EXPECT_EQ(save.nTotal, kMax);
  save.nRound = kMax;
  save.StartNewRound();
  EXPECT_EQ(save.nRound, kMax);
}

TEST_F(SaveProgress, RetryCheckpointByPlayCategory) {
  SystemData.bStoryCheckpoint = 1;
  SystemData.bChallengeCheckpoint = 0;
  SystemData.bFileCheckpoint = 0;
  SystemData.bTestCheckpoint = 1;
  struct Case {
    int category, startup, full;
    bool varsBack, livesBack;
  } cases[] = {
      {0, 0, 0, true, false},  {1, 0, 0, false, false}, {2, 0, 0, false, false}, {3, 0, 0, true, false},
      {2, 1, 0, true, false},  {1, 0, 1, true, true},
  };
  // Only categories 0 and 3 bring the common variables back on their own. Category 2 does so for a
  // start-up stage, and a full restore brings back both variables and lives, even in category 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "category " << c.category << " start-up " << c.startup << " full " << c.full);
    gCategory = c.category;
    bStartupStage = c.startup;
    save.CommonVars[3] = 30;
    save.nLives = 4;
    save.nScore = 500;
    save.SaveCheckpoint();
    save.CommonVars[3] = 31;
    save.nLives = 2;
    save.nScore = 900;
    save.RestoreCheckpoint(c.full);
    EXPECT_EQ(save.nScore, 500);  // always
    EXPECT_EQ(save.CommonVars[3], c.varsBack ? 30 : 31);
    EXPECT_EQ(save.nLives, c.livesBack ? 4 : 2);
  }
}

TEST_F(SaveProgress, CarriedStatusGoesOnlyWhereItsSwitchIsOn) {
  SystemData.CarryFlags.assign(25, 0);
  // Only these eight carry switches are on. Switch-off fields such as power stay as the next
  // character had them.
  for (int k : {0, 4, 11, 13, 21, 22, 23, 24}) SystemData.CarryFlags[static_cast<size_t>(k)] = 1;
  cEdChara def;
  def.nGraphic = 0;  // stored as 0, put back as 1
  def.nGraphicSub = 7;
  def.mhp = 80;
  def.power = 9;  // its switch is off
  def.Flows.resize(3);
  // Per the checks below: hp 55, start effect 12 with parameter 3, time limit 120, lives 6, music
  // 9.
  save.StoreCarriedStatus(0, def, 55, 66, 12, 3, 4, 120, 6, 9);
  EXPECT_EQ(save.bCarry, 1);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(save.CarryFlags[static_cast<size_t>(k)], SystemData.CarryFlags[static_cast<size_t>(k)]) << k;

  cEdChara next;
  cEdStage stage;
  next.power = 1;
  save.nLives = 0;
  save.ApplyCarriedStatus(0, next, stage);
  EXPECT_EQ(next.nGraphic, 1);
  EXPECT_EQ(next.nGraphicSub, 7);
  EXPECT_EQ(next.nStartEffect, 12);
  EXPECT_EQ(next.nStartEffectParam1, 3);
  EXPECT_EQ(next.mhp, 80);
  EXPECT_EQ(next.power, 1);
  EXPECT_EQ(next.Flows.Count(), 3);
  EXPECT_EQ(stage.nTimeLimit, 120);
  EXPECT_EQ(stage.nMusic, 9);
  EXPECT_EQ(save.nLives, 6);
  int hp = -1, sp = -1;
  save.GetCarriedHpSp(0, hp, sp);
  EXPECT_EQ(hp, 55);
  EXPECT_EQ(sp, -1);  // item 12 is not carried
  // Another player index, or no carry at all: nothing.
  save.GetCarriedHpSp(5, hp, sp);
  save.bCarry = 0;
  hp = -1;
  save.GetCarriedHpSp(0, hp, sp);
  EXPECT_EQ(hp, -1);

  // A lost life drops the items of the carry-reset list.
  SystemData.MissDropFlags.assign(25, 0);
  SystemData.MissDropFlags[11] = 1;
  SystemData.MissDropFlags[23] = 1;
  // ClearCarryFlags zeroes each carry flag whose drop flag is set. Flag 13 has no drop flag and
  // stays 1.
  save.ClearCarryFlags();
  EXPECT_EQ(save.CarryFlags[11], 0);
  EXPECT_EQ(save.CarryFlags[23], 0);
  EXPECT_EQ(save.CarryFlags[13], 1);
}

TEST_F(SaveProgress, NewRoundAndCounters) {
  WorldMap.nStartX = 3;
  WorldMap.nStartY = 4;
  save.Flags[0] = 1;
  save.Flags[12] = 1;
  save.nMapX = 9;
  // StartNewRound counts the round, clears all 1000 stage flags, and moves the figure to the map's
  // start cell.
  save.StartNewRound();
  EXPECT_EQ(save.nRound, 1);
  EXPECT_EQ(save.Flags, cVector<int32_t>(1000, 0));
  EXPECT_EQ(save.nMapX, 3);
  EXPECT_EQ(save.nMapY, 4);
  save.nScore = save.nResultTime = save.nResultPlayTime = save.nResultHp = save.nResultSp = 5;
  save.nStageScore = 5;
  // The stage counters are cleared, but nStageScore is kept.
  save.ClearStageCounters();
  EXPECT_EQ(save.nScore + save.nResultTime + save.nResultPlayTime + save.nResultHp + save.nResultSp, 0);
  EXPECT_EQ(save.nStageScore, 5);
}

TEST_F(SaveProgress, RankGenreMovesAmongEnabledGenres) {
  // Ranking category 1 has five genres. Only 0 and 3 are enabled from the next check on.
  cVector<uint8_t>& genres = SystemData.RankSettings[1].Genres;
  genres.assign(5, 0);
  save.nRankGenre = 2;
  save.SelectRankGenre(1, 1);  // none enabled: unchanged
  EXPECT_EQ(save.nRankGenre, 2);
  genres[0] = genres[3] = 1;
  struct Case {
    int from, steps, to;
  } cases[] = {{2, 0, 3}, {3, 0, 3}, {3, 1, 0}, {0, 1, 3}, {0, -1, 3}, {3, -1, 0}, {1, 2, 0}, {0, 2000000001, 3},
               {0, -2147483647 - 1, 0}};
  for (const Case& c : cases) {
    save.nRankGenre = c.from;
    save.SelectRankGenre(1, c.steps);
    EXPECT_EQ(save.nRankGenre, c.to) << c.from << " by " << c.steps;
  }
  // A category index past the ranking settings must simply return.
  save.SelectRankGenre(9, 1);  // no such category
}

}  // namespace

// Characters: rescaling with the feet kept, HP and SP, knock-back, landing and
// ceilings, set-up, copies, and removal with every link to the removed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "chara/chara_search.h"
#include "chara/jump_run.h"
#include "chara/shot.h"
#include "data/move_def.h"
#include "tests/chara/play_field.h"
#include "tests/support/temp_dir.h"

namespace {

using Characters = PlayField;

void Body(cChara& c) {
  c.m_nWidth = c.m_nBaseWidth = 32;
  c.m_nHeight = c.m_nBaseHeight = 32;
  c.m_nDrawOffsetX = c.m_nBaseDrawOffsetX = 0;
  c.m_nDrawOffsetY = c.m_nBaseDrawOffsetY = 4;
  c.m_nDrawWidth = c.m_nBaseDrawWidth = 32;
  c.m_nDrawHeight = c.m_nBaseDrawHeight = 32;
  c.m_BodyBox = cHitBox{0, 0, 0, 0, 5, 6, 20, 24, 5, 6, 20, 24};
  c.m_dX = 600;
  c.m_dY = 600;
  c.m_nKind = 1;
}

TEST_F(Characters, RescaleKeepsTheCentreAndTheFeet) {
  struct Case {
    const char* what;
    int scale, oldScale, feetByBody, blockChara;
    double x, y;
    int width, bodyOffsetY, bodyWidth;
  } cases[] = {
      {"1 to 2, feet by the drawing", 2, 1, 0, 0, 584, 572, 64, 12, 40},
      {"1 to 2, feet by the body", 2, 1, 1, 0, 584, 568, 64, 12, 40},
      {"block character: boxes cover the body", 2, 1, 0, 1, 584, 572, 64, 0, 64},
      {"2 to 1", 1, 2, 0, 0, 616, 628, 32, 6, 20},
      {"equal scales change nothing", 2, 2, 0, 0, 600, 600, 32, 6, 20},
      {"scale 0 counts as 1", 0, 1, 0, 0, 600, 600, 32, 6, 20},
      {"negative scale counts as 1", -3, 2, 0, 0, 616, 628, 32, 6, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SystemData.bCompat261 = c.feetByBody;
    cStageChara o;
    o.m_Def.bFullCell = static_cast<int8_t>(c.blockChara);
    Body(o);
    if (c.oldScale == 2 && c.scale != c.oldScale) {
      // Start from a body already at scale 2.
      o.m_nWidth = 64;
      o.m_BodyBox.nOffsetY = 12;
    }
    o.SetScale(c.scale, c.oldScale);
    EXPECT_EQ(o.m_dX, c.x);
    EXPECT_EQ(o.m_dY, c.y);
    EXPECT_EQ(o.m_nWidth, c.width);
    EXPECT_EQ(o.m_BodyBox.nOffsetY, c.bodyOffsetY);
    EXPECT_EQ(o.m_BodyBox.nWidth, c.bodyWidth);
  }
  SystemData.bCompat261 = 0;
}

TEST_F(Characters, HPChanges) {
  struct Case {
    const char* what;
    int mhp, hp, invincible, amount, forced;
    int result, after;
    int gaugeLength;
    double gaugeChange;
  } cases[] = {
      {"damage on an invincible character does nothing", 100, 50, 1, -10, 0, 0, 50, 0, 0},
      {"forced damage applies", 100, 50, 1, -10, 1, 0, 40, 20, -5},
      {"a heal fills to the maximum and shows the capped amount", 100, 50, 0, 80, 0, 0, 100, 50, 25},
      {"damage to 0", 100, 50, 0, -200, 0, 1, 0, 0, 0},
      {"maximum 0", 0, 0, 0, 5, 0, 1, 0, 0, 0},
      {"negative maximum", -5, 0, 0, -1, 0, 1, 0, 0, 0},
      {"heal at the int limits", INT_MAX, INT_MAX - 1, 0, INT_MAX, 0, 0, INT_MAX, 50, 50.0 / INT_MAX},
      {"damage at the int limit", INT_MAX, 7, 0, INT_MIN, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cStageChara o;
    o.m_Def.mhp = c.mhp;
    o.m_Def.nInvincible = static_cast<int8_t>(c.invincible);
    o.m_nHP = c.hp;
    EXPECT_EQ(o.ChangeHP(c.amount, c.forced, 1), c.result);
    EXPECT_EQ(o.m_nHP, c.after);
    EXPECT_EQ(o.m_HPGauge.nLength, c.gaugeLength);
    EXPECT_DOUBLE_EQ(o.m_HPGauge.dChange, c.gaugeChange);
    EXPECT_EQ(o.m_HPGauge.nFrames, c.gaugeLength || c.gaugeChange ? 120 : 0);
  }
}

TEST_F(Characters, SPChanges) {
  cStageChara o;
  o.m_Def.msp = 0;
  o.m_nSP = 3;
  EXPECT_EQ(o.ChangeSP(4, 1), 1);  // no maximum: no gauge, SP 0
  EXPECT_EQ(o.m_nSP, 0);
  EXPECT_EQ(o.m_SPGauge.nFrames, 0);
  o.m_Def.msp = -7;
  EXPECT_EQ(o.ChangeSP(-1, 1), 1);
  o.m_Def.msp = 10;
  o.m_nSP = 5;
  EXPECT_EQ(o.ChangeSP(10, 1), 0);
  EXPECT_EQ(o.m_nSP, 10);
  EXPECT_EQ(o.m_SPGauge.nLength, 50);
  EXPECT_DOUBLE_EQ(o.m_SPGauge.dChange, 25);
  EXPECT_EQ(o.ChangeSP(-20, 0), 0);  // SP at 0 has no effect of its own
  EXPECT_EQ(o.m_nSP, 0);
}

TEST_F(Characters, ImpactStrengthAgainstResistance) {
  const double n = 5;
  auto speed = [n](double d) {
    return d > 0 ? (std::sqrt(1 + 128 * n * d) - 1) / (2 * n) : -(std::sqrt(1 - 128 * n * d) - 1) / (2 * n);
  };
  struct Case {
    int strength, resistance;
    double impactX;
  } cases[] = {
      {15, 20, 0},   {-30, 5, speed(-20)}, {30, 5, speed(20)},   {12, 2, speed(10)},  {-12, 2, speed(-10)},
      {-128, -128, speed(-20)}, {127, -128, speed(20)}, {127, 127, 0}, {-128, 127, speed(-1)}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strength << " against " << c.resistance);
    cStageChara o;
    o.m_Def.impd = static_cast<int8_t>(c.resistance);
    o.ApplyImpact(static_cast<int8_t>(c.strength), 1, 0);
    EXPECT_DOUBLE_EQ(o.m_dImpactX, c.impactX);
    EXPECT_EQ(o.m_dImpactY, 0);
    EXPECT_EQ(o.m_bImpact, c.strength != 0 ? 1 : 0);
    EXPECT_TRUE(std::isfinite(o.m_dImpactX));
  }
  // A move against the impact stops; one along it stays.
  cStageChara o;
  o.m_dMoveX = 2;
  o.m_dMoveY = -1;
  o.m_dSpeedY = -3;
  o.ApplyImpact(10, -1, 1);
  EXPECT_EQ(o.m_dMoveX, 0);
  EXPECT_EQ(o.m_dMoveY, 0);
  EXPECT_EQ(o.m_dSpeedY, 0);
  o.m_dMoveX = -2;
  o.ApplyImpact(10, -1, 0);
  EXPECT_EQ(o.m_dMoveX, -2);

  // The knock-back decays by 1/N a step and stops at 0.
  o.m_dImpactX = 0.3;
  o.m_dImpactY = -0.3;
  o.DecayImpactX();
  o.DecayImpactY();
  EXPECT_DOUBLE_EQ(o.m_dImpactX, 0.3 - 0.2);
  EXPECT_DOUBLE_EQ(o.m_dImpactY, -0.3 + 0.2);
  o.DecayImpactX();
  o.DecayImpactY();
  EXPECT_EQ(o.m_dImpactX, 0);
  EXPECT_EQ(o.m_dImpactY, 0);
}

// A body impact of strength 10 splits along the attacker's move (its drift speed
// x, speed y); the y part counts only for a flying attacker or a walking one that
// falls at 8N x g or faster (N = 5, g = 0.4 / 25 at level 15: 0.64 a step). A
// launched shot pushes along its flight, a sword stroke along its facing.
TEST_F(Characters, BodyAndShotImpactsTakeTheirDirection) {
  const double n = 5, g = 0.4 / 25, fall = 8 * n * g;
  ASSERT_DOUBLE_EQ(StageData.Timing().dSteps, n);
  ASSERT_DOUBLE_EQ(StageData.Timing().dGravityPerStep, g);
  auto speed = [n](double d) {
    return d > 0 ? (std::sqrt(1 + 128 * n * d) - 1) / (2 * n) : -(std::sqrt(1 - 128 * n * d) - 1) / (2 * n);
  };
  const struct {
    const char* what;
    int flying;
    double vx, vy, impactX, impactY;
  } cases[] = {
      {"walking, falling slower than 8Ng", 0, 2, fall - 0.01, speed(10), 0},
      {"walking, rising", 0, 2, -3, speed(10), 0},
      {"walking, falling at 8Ng", 0, 2, fall, speed(10 * 2 / (2 + fall)), speed(10 * fall / (2 + fall))},
      {"flying, drifting down slowly", 1, 3, 1, speed(7.5), speed(2.5)},
      {"flying, rising", 1, -3, -1, speed(-7.5), speed(-2.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cStageChara attacker, target;
    attacker.m_Def.imp = 10;
    attacker.m_bFlying = c.flying;
    attacker.m_dSpeedX = c.vx;
    attacker.m_dSpeedY = c.vy;
    target.ApplyBodyImpact(attacker);
    EXPECT_DOUBLE_EQ(target.m_dImpactX, c.impactX);
    EXPECT_DOUBLE_EQ(target.m_dImpactY, c.impactY);
  }
  cStageChara target;
  cShot shot;
  shot.m_Def.nImpact = 10;
  shot.m_dSpeedX = 3;
  shot.m_dSpeedY = -1;
  target.ApplyShotImpact(shot);
  EXPECT_DOUBLE_EQ(target.m_dImpactX, speed(7.5));
  EXPECT_DOUBLE_EQ(target.m_dImpactY, speed(-2.5));
  cShot sword;
  sword.m_Def.nImpact = 10;
  sword.m_dSpeedX = 3;  // a stroke's speed does not count
  sword.m_bSword = 1;
  sword.m_nFacing = 0;
  target.ApplyShotImpact(sword);
  EXPECT_DOUBLE_EQ(target.m_dImpactX, -speed(10));
  EXPECT_EQ(target.m_dImpactY, 0);
}

TEST_F(Characters, GravityLandingAndCeiling) {
  cStageChara o;
  Body(o);
  o.m_dSpeedY = 0;
  o.ApplyGravity();
  EXPECT_DOUBLE_EQ(o.m_dSpeedY, 0.016);
  for (int which = 0; which < 4; ++which) {
    cStageChara held;
    held.m_bFlying = which == 0;
    held.m_bRiding = which == 1;
    held.m_bMoveDisabled = which == 2;
    held.m_dImpactY = which == 3 ? -0.5 : 0;
    held.ApplyGravity();
    EXPECT_EQ(held.m_dSpeedY, 0) << which;
  }

  o.m_dY = 64.7;
  o.m_dBottom = 95.7;
  o.m_dSpeedY = 3;
  o.m_bFalling = o.m_bJumped = o.m_bRising = o.m_bCeiling = o.m_bImpact = 1;
  o.m_nAirSteps = 9;
  o.LandOnBlock();
  EXPECT_DOUBLE_EQ(o.m_dY, 32.7);  // the bottom becomes 63.7
  EXPECT_EQ(o.m_dSpeedY, 0);
  EXPECT_EQ(o.LRUD[3], 1);
  EXPECT_EQ(o.m_bFalling + o.m_bJumped + o.m_bRising + o.m_bCeiling + o.m_bImpact + o.m_nAirSteps, 0);
  cPlayer& p = Player.emplace_back();
  p.m_bCeiling = 1;
  p.LandOnBlock();
  EXPECT_EQ(p.m_bCeiling, 1);  // the player keeps its ceiling flag

  o.m_dY = 70.3;
  o.m_dSpeedY = -4;
  o.HitCeiling();
  EXPECT_DOUBLE_EQ(o.m_dY, 96.3);
  EXPECT_EQ(o.m_bCeiling + o.m_bJumped + o.m_bRising + o.LRUD[2], 4);
  EXPECT_EQ(o.m_dSpeedY, 0);

  // A downward impact on the ground is lost; in the air it becomes speed.
  cEdBlock floor;
  floor.nHitKind = 1;
  ResetBlockMap(1);
  AddCellBlock(0, floor);
  o.m_nCellUnder = 0;
  o.m_dImpactY = 0.5;
  o.ApplyVerticalImpact();
  EXPECT_EQ(o.m_dImpactY, 0);
  o.m_nCellUnder = -1;
  o.m_dImpactY = 0.5;
  o.m_dSpeedY = 1;
  o.ApplyVerticalImpact();
  EXPECT_DOUBLE_EQ(o.m_dSpeedY, 1.5);
  EXPECT_DOUBLE_EQ(o.m_dPrevImpactY, 0.5);

  o.m_dX = 1;
  o.SavePosition();
  o.m_dX = 2;
  o.RestorePosition();
  EXPECT_EQ(o.m_dX, 1);
}

TEST_F(Characters, ResetLinksToThePlayerAndSetsUp) {
  cPlayer& p = Player.emplace_back();
  cEdChara def;
  def.mhp = 30;
  def.msp = 4;
  def.sight = -2;
  def.stop = 50;
  cStageChara& c = StageChara.emplace_back();
  c.Reset(&def, 100, 200, 2);
  EXPECT_EQ(c.m_pTarget, &p);
  EXPECT_EQ(c.m_nHP, 30);
  EXPECT_EQ(c.m_nSP, 4);
  EXPECT_EQ(c.m_nSightDots, -32);
  EXPECT_DOUBLE_EQ(c.m_dFriction, 50 * 0.01 / 25);
  EXPECT_EQ(c.m_nWallSide, -1);
  EXPECT_EQ(c.m_bFalling, 1);
  EXPECT_EQ(c.m_Vars.Count(), 9);
  EXPECT_EQ(c.m_nClone, 2);
  c.Reset(nullptr, 0, 0, 0);  // without a definition: the copy stays, HP and SP 0
  EXPECT_EQ(c.m_Def.mhp, 30);
  EXPECT_EQ(c.m_nHP, 0);
  EXPECT_EQ(c.m_nSP, 0);
  // Listed once however often it is set up.
  EXPECT_EQ(std::count(p.m_TargetedBy.begin(), p.m_TargetedBy.end(), &c), 1);
  // A character set up again lets go of those that aimed at it, characters and
  // shots: it no longer knows them, and they would keep pointing at it when it goes.
  cStageChara& follower = StageChara.emplace_back();
  follower.Reset(nullptr, 0, 0, 0);
  follower.SetTarget(&c);
  cShot shot;
  shot.SetTarget(&c);
  c.Reset(nullptr, 0, 0, 0);
  EXPECT_EQ(follower.m_pTarget, nullptr);
  EXPECT_EQ(shot.m_pTarget, nullptr);
  EXPECT_EQ(c.m_TargetedBy.Count(), 0);
  EXPECT_EQ(c.m_ShotsAiming.Count(), 0);
  c.SetTarget(&p);
  EXPECT_EQ(std::count(p.m_TargetedBy.begin(), p.m_TargetedBy.end(), &c), 1);

  c.m_nDrawOffsetX = 2;
  c.m_nDrawOffsetY = 4;
  c.SetBodyHitBox(true, 20, 24);
  EXPECT_EQ(c.m_BodyBox.nOffsetX, 16 - 2 - 10);
  EXPECT_EQ(c.m_BodyBox.nOffsetY, 32 - 4 - 24);
  c.SetBodyHitBox(false, 21, 25);
  EXPECT_EQ(c.m_BodyBox.nOffsetX, 16 - 2 - 10);
  EXPECT_EQ(c.m_BodyBox.nOffsetY, 16 - 4 - 12);
  EXPECT_EQ(c.m_BodyBox.nBaseHeight, 25);
}

TEST_F(Characters, AnimationSetsFromTheDatabase) {
  Database.AnimeSetList.resize(2);
  cEdAnime walk;
  walk.Frames.resize(2);
  walk.Frames[0].nPicture = 3;
  walk.Frames[0].nDuration = 2;
  walk.Frames[1].nPicture = 4;
  walk.Frames[1].nDuration = INT_MAX;
  Database.AnimeSetList[1].Motions.assign(1, walk);
  Database.AnimeSetList[0].Motions.assign(2, walk);  // entry 0 told apart by its two animations
  cTempDir dir;
  cStageChara c;
  c.SetAnimeSet(1, 1);
  ASSERT_EQ(c.m_Anime.m_Sequences.Count(), 1);
  const cVector<ANIMESTEP>& s = c.m_Anime.m_Sequences[0];
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s[0], (ANIMESTEP{3, 12, 1}));
  EXPECT_EQ(s[1], (ANIMESTEP{4, INT_MAX, 1}));
  EXPECT_EQ(s[2].nValue, kAnimeLoop);
  c.m_Anime.m_nStep = 1;
  c.SetAnimeSet(1, 0);  // the current set, not forced: nothing
  EXPECT_EQ(c.m_Anime.m_nStep, 1);
  // A set beyond the list is reported and entry 0 is read; an empty list gives an
  // empty set: neither reads outside the list.
  c.SetAnimeSet(9, 1);
  EXPECT_EQ(c.m_Anime.m_Sequences.Count(), Database.AnimeSetList[0].Motions.Count());
  EXPECT_TRUE(dir.ReportContains("err V[9]"));
  c.SetAnimeSet(1, 1);
  c.SetAnimeSet(-1, 1);
  EXPECT_EQ(c.m_Def.nAnimeSet, -1);
  EXPECT_EQ(c.m_Anime.m_Sequences.Count(), 2);
  EXPECT_TRUE(dir.ReportContains("err V[-1]"));
  Database.AnimeSetList.clear();
  c.SetAnimeSet(3, 1);
  EXPECT_EQ(c.m_Anime.m_nStep, 0);
  Database.AnimeSetList.resize(1);
}

// The graphic row: the graphic sub plus the set's row of each state the
// character is in (flying, full cell, invincible), any of them at the ends of
// the int range held there instead of wrapping.
TEST_F(Characters, TheGraphicRowAddsTheSetsRowOfEachState) {
  struct Case {
    int sub, flight, fullCell, invincible;
    int flightRow, fullCellRow, invincibleRow;
    int row;
  };
  const Case cases[] = {
      {3, 0, 0, 0, 100, 200, 400, 3},
      {3, 1, 0, 0, 100, 200, 400, 103},
      {3, 0, 1, 0, 100, 200, 400, 203},
      {3, 0, 0, 2, 100, 200, 400, 403},
      {3, 3, 1, 1, 100, 200, 400, 703},
      {1, 1, 1, 1, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {0, 1, 0, 0, INT_MAX, 0, 0, INT_MAX},
      {-1, 1, 1, 1, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {32767, 1, 1, 0, INT_MAX, INT_MIN, 0, 32766},
  };
  Database.AnimeSetList.resize(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << " " << c.flight << c.fullCell << c.invincible);
    cEdAnimeSet& set = Database.AnimeSetList[1];
    set.nFlightRow = c.flightRow;
    set.nFullCellRow = c.fullCellRow;
    set.nInvincibleRow = c.invincibleRow;
    cStageChara ch;
    ch.m_Def.nAnimeSet = 1;
    ch.m_Def.nGraphicSub = static_cast<int16_t>(c.sub);
    ch.m_Def.nFlight = static_cast<int8_t>(c.flight);
    ch.m_Def.bFullCell = static_cast<int8_t>(c.fullCell);
    ch.m_Def.nInvincible = static_cast<int8_t>(c.invincible);
    GRAPHICSOURCE source;
    EXPECT_EQ(ch.GetGraphicBase(source), c.row);
  }
  Database.AnimeSetList.resize(1);
}

// The activity modes tell which axes must meet the view (400..1039 x 400..879):
// both, x only, y only or none. Placed in view, right of it, below it and both.
TEST_F(Characters, ActivityModesTellWhichAxesMustMeetTheView) {
  const double places[4][2] = {{600, 600}, {1100, 600}, {600, 1000}, {1100, 1000}};
  const struct {
    int mode;
    bool acts[4];
  } cases[] = {{0, {true, false, false, false}},
               {1, {true, false, true, false}},
               {2, {true, true, false, false}},
               {3, {true, true, true, true}}};
  cVector<uint8_t> groups(100);
  for (const auto& k : cases)
    for (int at = 0; at < 4; ++at) {
      SCOPED_TRACE(testing::Message() << "mode " << k.mode << " place " << at);
      cEdChara d;
      d.nActivityRange = static_cast<int8_t>(k.mode);
      d.nFlight = 1;  // no jump or fall under way
      cStageChara c;
      c.Setup(1, d, nullptr, 0, 0, 0);
      Place(c, places[at][0], places[at][1]);
      EXPECT_EQ(c.CheckRange(groups), k.acts[at]);
      EXPECT_EQ(c.CheckActivation(groups), k.acts[at]);
    }
}

// Once-and-for-all activation: a character that has acted once acts everywhere
// afterwards; without it, it stops on leaving the view. A character of a linked
// group acts while any of its group is in range.
TEST_F(Characters, ActivationOnceForAllAndByGroup) {
  cVector<uint8_t> groups(100);
  for (int once : {0, 1}) {
    cEdChara d;
    d.nActivation = static_cast<int8_t>(once);
    d.nFlight = 1;
    cStageChara c;
    c.Setup(1, d, nullptr, 0, 0, 0);
    Place(c, 600, 600);
    ASSERT_TRUE(c.CheckRange(groups) && c.CheckActivation(groups));
    Place(c, 1500, 1200);
    EXPECT_EQ(c.CheckRange(groups), once == 1) << once;
    EXPECT_EQ(c.CheckActivation(groups), once == 1) << once;
  }
  cEdChara linked;
  linked.bGroupLink = 1;
  linked.nGroup = 7;
  linked.nFlight = 1;
  cStageChara seen, unseen;
  seen.Setup(1, linked, nullptr, 0, 0, 0);
  unseen.Setup(2, linked, nullptr, 0, 0, 0);
  Place(seen, 600, 600);
  Place(unseen, 1500, 1200);
  EXPECT_FALSE(unseen.CheckRange(groups));
  EXPECT_FALSE(unseen.CheckActivation(groups));
  EXPECT_TRUE(seen.CheckRange(groups));
  EXPECT_EQ(groups[7], 1);
  EXPECT_TRUE(unseen.CheckActivation(groups));
}

// The body hit box by size mode, centred on the 32 x 32 cell (mode 0 of a walker
// keeps its feet on the cell's bottom): the stage's walking character-against-
// character size, its character-against-shot size, its shot-against-character
// size, or the drawn 32 x 32.
TEST_F(Characters, SizeModesPickTheBodyHitBox) {
  StageData.nCharaBodyW1 = 20;
  StageData.nCharaBodyH1 = 28;  // drawing offset (6, 4)
  StageData.nCharaHitW1 = 10;
  StageData.nCharaHitH1 = 22;
  StageData.nCharaBox2W = 18;
  StageData.nCharaBox2H = 14;
  StageData.nOtherShotW = 8;
  StageData.nOtherShotH = 6;
  const struct {
    int mode, w, h, x, y;  // the box's size and its offset from the body
  } cases[] = {{0, 10, 22, 16 - 6 - 5, 32 - 4 - 22},
               {1, 18, 14, 16 - 6 - 9, 16 - 4 - 7},
               {2, 8, 6, 16 - 6 - 4, 16 - 4 - 3},
               {3, 32, 32, 16 - 6 - 16, 16 - 4 - 16}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.mode);
    cEdChara d;
    d.nBoxKind = static_cast<int8_t>(k.mode);
    cStageChara c;
    c.Setup(1, d, nullptr, 0, 0, 0);
    EXPECT_EQ(c.m_nDrawOffsetX, 6);
    EXPECT_EQ(c.m_nDrawOffsetY, 4);
    EXPECT_EQ(c.m_BodyBox.nWidth, k.w);
    EXPECT_EQ(c.m_BodyBox.nHeight, k.h);
    EXPECT_EQ(c.m_BodyBox.nOffsetX, k.x);
    EXPECT_EQ(c.m_BodyBox.nOffsetY, k.y);
  }
}

// The stage's body size puts the drawing offset of a giant beyond the int range,
// and so its screen rectangle at an end of it: the centre that searches and aims
// read is that end plus half the drawing, never wrapped round to the other end.
// The character stands at (600, 600) under the view at (400, 400).
TEST_F(Characters, AScreenRectangleAtAnEndOfTheIntRangeKeepsItsCentre) {
  const struct {
    int body, giant;
    int64_t centre;  // on both axes
    int search;      // the centre as the searches read it
    double towardScreenMiddle;
  } cases[] = {
      {20, 1, 194 + 16, 210, 1.0},                                   // drawing offset 6
      {INT_MAX, 3, int64_t{INT_MAX} + 48, INT_MAX, -1.0},            // offset INT_MIN: the left at INT_MAX
      {INT_MIN, 3, 200 - int64_t{INT_MAX} + 48, INT_MIN + 249, 1.0},  // offset INT_MAX
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "body " << k.body << ", giant " << k.giant);
    StageData.nCharaBodyW1 = StageData.nCharaBodyH1 = k.body;
    StageData.nCharaBodyAlign1 = 0;  // centred on the cell both ways
    cEdChara d;
    d.nGiant = static_cast<int8_t>(k.giant);
    cStageChara c;
    c.Setup(1, d, nullptr, 0, 0, 0);
    c.m_dX = c.m_dY = 600;
    c.CalcScreenRect();
    EXPECT_EQ(c.ScreenCentreX(), k.centre);
    EXPECT_EQ(c.ScreenCentreY(), k.centre);
    const cSearchFacts facts = SearchFactsOf(c);
    EXPECT_EQ(facts.nCentreX, k.search);
    EXPECT_EQ(facts.nCentreY, k.search);
    // A move toward the middle of the screen heads for it from that centre.
    cEdMove m;
    m.nCoordRef = 3;
    double x = 0, y = 0;
    int facing = 0;
    c.VelocityToPoint(x, y, facing, 1.0, 320 - 16, 240 - 16, m, nullptr);
    EXPECT_EQ(std::copysign(1.0, x), k.towardScreenMiddle);
    EXPECT_EQ(std::copysign(1.0, y), k.towardScreenMiddle);
  }
}

// A jump off a ridden character starts only in the last logic step of a frame
// (five a frame here), at 1.0199999809265137 times the jump speed; from the
// ground it starts in the first step at the jump speed itself.
TEST_F(Characters, ARidingJumpStartsInTheFramesLastStepALittleStronger) {
  for (int riding : {1, 0}) {
    SCOPED_TRACE(riding);
    cPlayer& p = Player.emplace_back();
    p.m_bRiding = riding;
    p.m_bFalling = 0;  // standing on the ridden character or the ground
    p.m_bMayRaise = 1;
    cJumpRun run;
    run.nTime = 100;
    run.dSpeed = -5;
    int started = 0;
    for (int step = 1; step <= 5 && !started; ++step) {
      m_Scene->m_nStepIndex = step;
      p.m_bJumpStepDone = 0;
      p.StepJump(run);
      if (run.bStarted) started = step;
    }
    EXPECT_EQ(started, riding ? 5 : 1);
    EXPECT_DOUBLE_EQ(p.m_dSpeedY, riding ? -5 * 1.0199999809265137 : -5.0);
    EXPECT_EQ(p.m_bRising, 1);
    EXPECT_EQ(p.m_bRiding, 0);
    Player.clear();
  }
  m_Scene->m_nStepIndex = 0;
}

TEST_F(Characters, ACopyInheritsNoLinks) {
  cPlayer& p = Player.emplace_back();
  cStageChara& a = StageChara.emplace_back();
  cStageChara& b = StageChara.emplace_back();
  a.Reset(nullptr, 0, 0, 0);
  b.Reset(nullptr, 0, 0, 0);
  b.SetTarget(&a);
  a.m_nHP = 17;
  a.m_Vars[3] = 5;
  a.m_Item.m_nCount = 9;
  cStageChara& copy = StageChara.emplace_back();
  copy.Assign(a);
  EXPECT_EQ(copy.m_nHP, 17);
  EXPECT_EQ(copy.m_Vars[3], 5);
  EXPECT_EQ(copy.m_Item.m_nCount, 9);
  EXPECT_EQ(copy.m_pTarget, nullptr);
  EXPECT_TRUE(copy.m_TargetedBy.empty());
  EXPECT_EQ(a.m_TargetedBy.Count(), 1);
  EXPECT_EQ(std::count(p.m_TargetedBy.begin(), p.m_TargetedBy.end(), &copy), 0);
  copy.SetTarget(&p);  // registered once stored
  EXPECT_EQ(std::count(p.m_TargetedBy.begin(), p.m_TargetedBy.end(), &copy), 1);
}

// The removed character is aimed at by others, by shots, is listed in its force
// list and aims at someone itself; afterwards nothing anywhere points at it.
TEST_F(Characters, RemovalClearsEveryPointerToTheRemoved) {
  cPlayer& p = Player.emplace_back();
  p.Reset(nullptr, 0, 0, 0);
  cStageChara& a = StageChara.emplace_back();
  cStageChara& victim = StageChara.emplace_back();
  cStageChara& c = StageChara.emplace_back();
  for (cStageChara* s : {&a, &victim, &c}) {
    s->Reset(nullptr, 0, 0, 0);
    s->m_nPass = 2;
    m_Scene->m_CharaGroups.At(2).push_back(s);
  }
  a.SetTarget(&victim);
  c.SetTarget(&victim);
  victim.SetTarget(&a);
  cShot& s1 = m_Scene->m_Shots.emplace_back();
  cShot& s2 = m_Scene->m_Shots.emplace_back();
  s1.SetTarget(&victim);
  s2.SetTarget(&victim);
  ASSERT_EQ(victim.m_TargetedBy.Count(), 2);
  ASSERT_EQ(victim.m_ShotsAiming.Count(), 2);

  const cChara* gone = &victim;
  auto next = RemoveStageChara(std::next(StageChara.begin()));
  EXPECT_EQ(&*next, &c);
  EXPECT_EQ(StageChara.Count(), 2);
  EXPECT_EQ(a.m_pTarget, nullptr);
  EXPECT_EQ(c.m_pTarget, nullptr);
  EXPECT_EQ(s1.m_pTarget, nullptr);
  EXPECT_EQ(s2.m_pTarget, nullptr);
  for (const cChara* ch : {static_cast<const cChara*>(&p), static_cast<const cChara*>(&a),
                           static_cast<const cChara*>(&c)}) {
    EXPECT_EQ(std::count(ch->m_TargetedBy.begin(), ch->m_TargetedBy.end(), gone), 0);
  }
  for (const auto& group : m_Scene->m_CharaGroups)
    EXPECT_EQ(std::count(group.begin(), group.end(), gone), 0);
  // The shots keep flying with no target, and may be removed after it.
  m_Scene->m_Shots.clear();
  EXPECT_TRUE(a.m_ShotsAiming.empty());
  // A shot removed before its target leaves the target's list.
  cShot& s3 = m_Scene->m_Shots.emplace_back();
  s3.SetTarget(&a);
  m_Scene->m_Shots.clear();
  EXPECT_TRUE(a.m_ShotsAiming.empty());
  // The end position removes nothing.
  EXPECT_EQ(RemoveStageChara(StageChara.end()), StageChara.end());
}

}  // namespace

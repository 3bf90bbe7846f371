// Damage of body and shot hits, the two kinds of invincibility, and death.
#include <climits>

#include "app/svc/mode_manager.h"
#include "chara/shot.h"
#include "draw/dd_globals.h"
#include "tests/support/effect_def.h"
#include "tests/support/temp_dir.h"
#include "tests/chara/status_fixture.h"

namespace {

using DamageTest = StatusField;

// The hit effect, the knock-back and the triggers of a hit come whatever the
// damage: after a defence that takes all of it and on a target whose
// invincibility option keeps its HP. Trigger 1 runs for a power that is not 0,
// trigger 2 for an impact that is not 0.
class HitConsequences : public StatusField {
 protected:
  void SetUp() override {
    StatusField::SetUp();
    Database.EffectList.resize(2);
  }
  void TearDown() override {
    Database.EffectList.clear();
    StatusField::TearDown();
  }
  // Self with a flow of trigger 1 and one of trigger 2, neither running.
  void WatchTriggers() {
    m_Self->m_Def.Flows = {MakeTriggerFlow(1), MakeTriggerFlow(2)};
    m_Self->BuildFlowStates(m_Self->m_Def.Flows, 0, -1);
    m_Self->ResetFlowLatches();
    m_Self->m_dImpactX = m_Self->m_dImpactY = 0;
    m_Self->m_bImpact = 0;
    m_Scene->m_Effects.clear();
  }
  static cEdFlow MakeTriggerFlow(int trigger) {
    cEdCommand wait;
    wait.nType = 1;
    wait.nTime = 10;
    cEdFlow f;
    f.nTrigger = static_cast<int8_t>(trigger);
    f.Commands.push_back(wait);
    return f;
  }
  void ExpectConsequences(bool trigger1, bool trigger2, bool effect, bool impact) {
    EXPECT_EQ(m_Self->m_FlowStates[0].bRunning, trigger1 ? 1 : 0) << "trigger 1";
    EXPECT_EQ(m_Self->m_FlowStates[1].bRunning, trigger2 ? 1 : 0) << "trigger 2";
    EXPECT_EQ(m_Scene->m_Effects.size(), effect ? 1u : 0u) << "hit effect";
    EXPECT_EQ(m_Self->m_bImpact, impact ? 1 : 0) << "impact";
    EXPECT_EQ(m_Self->m_dImpactX > 0, impact) << "knock-back along the attacker's move";
  }
};

TEST_F(HitConsequences, BodyHitDamageTable) {
  struct {
    int power, imp, effect, def, hp, mhp, invincible;
    int hpAfter, died;
    bool trigger1, trigger2;
  } cases[] = {
      {30, 0, 1, 10, 100, 100, 0, 80, 0, true, false},
      {5, 4, 1, 10, 100, 100, 0, 100, 0, true, true},   // all taken by the defence
      {-3, 0, 0, 0, 98, 100, 0, 100, 0, true, false},   // a negative power heals, never past mhp
      {-3, 0, 0, 0, 50, 100, 0, 53, 0, true, false},
      {30, 4, 1, 0, 100, 100, 1, 100, 0, true, true},   // invincible: no HP lost, the rest comes
      {30, 0, 0, 0, 100, 100, 2, 100, 0, true, false},
      {0, 4, 1, 0, 100, 100, 0, 100, 0, false, true},   // an impact alone
      {0, 0, 1, 0, 0, 100, 0, 0, 1, false, false},      // already at 0: a hit of 0 reports the death
      {0, 0, 0, 0, 0, 100, 1, 0, 0, false, false},
      {INT_MAX, 0, 0, 0, 999999, 999999, 0, 0, 1, true, false},
      {INT_MAX, 0, 0, INT_MAX, 100, 100, 0, 100, 0, true, false},
      {INT_MIN, 0, 0, 0, 10, 100, 0, 100, 0, true, false},
      {100, 0, 0, -999999, 2000000, 2000000, 0, 1000001, 0, true, false},  // damage above 999999 is cut
  };
  m_Other->m_dSpeedX = 2;  // walking right
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "power " << c.power << " imp " << c.imp << " def " << c.def << " hp "
                                    << c.hp << " invincible " << c.invincible);
    WatchTriggers();
    m_Other->m_Def.power = c.power;
    m_Other->m_Def.imp = static_cast<int8_t>(c.imp);
    m_Other->m_Def.nHitEffect = static_cast<int16_t>(c.effect);
    m_Self->m_Def.def = c.def;
    m_Self->m_Def.mhp = c.mhp;
    m_Self->m_nHP = c.hp;
    m_Self->m_Def.nInvincible = static_cast<int8_t>(c.invincible);
    EXPECT_EQ(m_Self->TakeBodyHit(*m_Other), c.died);
    EXPECT_EQ(m_Self->m_nHP, c.hpAfter);
    ExpectConsequences(c.trigger1, c.trigger2, c.effect != 0, c.imp != 0);
  }
}

TEST_F(HitConsequences, ShotHitUsesTheShotsPower) {
  cShot s;
  s.m_Def.nPower = 40;
  s.m_dSpeedX = 3;
  m_Self->m_Def.def = 15;
  WatchTriggers();
  EXPECT_EQ(m_Self->TakeShotHit(s), 0);
  EXPECT_EQ(m_Self->m_nHP, 75);
  ExpectConsequences(true, false, false, false);
  // A shot whose power the defence takes whole still shows its effect, knocks
  // back and runs both triggers.
  s.m_Def.nPower = 10;
  s.m_Def.nImpact = 4;
  s.m_Def.nEffect = 1;
  WatchTriggers();
  EXPECT_EQ(m_Self->TakeShotHit(s), 0);
  EXPECT_EQ(m_Self->m_nHP, 75);
  ExpectConsequences(true, true, true, true);
  s.m_Def.nPower = 1000;
  s.m_Def.nImpact = 0;
  s.m_Def.nEffect = 0;
  WatchTriggers();
  EXPECT_EQ(m_Self->TakeShotHit(s), 1);
  EXPECT_EQ(m_Self->m_nHP, 0);
}

TEST_F(DamageTest, InvincibilityCountdowns) {
  StageData.SetHitLevel(12);  // two logic steps a frame
  StageData.nOtherDamageInvincible = 3;
  StageData.nOtherHitInvincible = 2;
  m_Self->StartInvincibilityAgainst(7);
  EXPECT_EQ(m_Self->m_nInvincible, 6);
  for (int step = 0; step < 6; ++step) {
    EXPECT_TRUE(m_Self->IsInvincible()) << step;
    m_Self->UpdateInvincibility();
  }
  EXPECT_FALSE(m_Self->IsInvincible());
  // The per-attacker entry was made with 4 steps: it has run out too.
  EXPECT_FALSE(m_Self->IsInvincibleAgainst(7));
  StageData.nOtherDamageInvincible = 0;
  m_Self->StartInvincibilityAgainst(7);
  m_Self->StartInvincibilityAgainst(7);  // a second entry for the same attacker
  EXPECT_EQ(m_Self->m_AttackerInvincible.Count(), 2);
  EXPECT_TRUE(m_Self->IsInvincibleAgainst(7));
  EXPECT_FALSE(m_Self->IsInvincibleAgainst(8));
  for (int step = 0; step < 4; ++step) m_Self->UpdateInvincibility();
  EXPECT_FALSE(m_Self->IsInvincibleAgainst(7));
  // A per-attacker time of 0 is gone at the next countdown step.
  StageData.nOtherHitInvincible = 0;
  m_Self->StartInvincibilityAgainst(7);
  EXPECT_TRUE(m_Self->IsInvincibleAgainst(7));
  m_Self->UpdateInvincibility();
  EXPECT_FALSE(m_Self->IsInvincibleAgainst(7));
  // The player takes the player's settings.
  StageData.nPlayerDamageInvincible = 5;
  m_Player->StartInvincibility();
  EXPECT_EQ(m_Player->m_nInvincible, 10);
  // A huge setting holds to the int range.
  StageData.nPlayerDamageInvincible = INT_MAX;
  m_Player->StartInvincibility();
  EXPECT_EQ(m_Player->m_nInvincible, INT_MAX);
}

TEST_F(DamageTest, DieScoresUnlinksAndMarks) {
  m_Self->SetTarget(m_Other);
  m_Other->SetTarget(m_Self);
  m_Self->m_Def.getsc = 250;
  SaveData.nStageScore = 999900;
  EXPECT_EQ(m_Self->Die(), 0);
  EXPECT_EQ(m_Self->m_bDead, 1);
  EXPECT_EQ(SaveData.nStageScore, 999999);
  EXPECT_EQ(m_Self->m_pTarget, nullptr);
  EXPECT_EQ(m_Other->m_pTarget, nullptr);
  EXPECT_TRUE(m_Other->m_TargetedBy.empty());
  m_Other->m_Def.getsc = -5000000;
  EXPECT_EQ(m_Other->Die(), 0);
  EXPECT_EQ(SaveData.nStageScore, 0);
}

// A death effect that no drawer ends (kind 0 draws plainly for ever; kinds below
// 0 and from 17 on, to the ends of the int range, have no drawer; only a damaged
// effect file holds them) ends at once with a report line: the character goes at
// its first drawing, and the player's miss comes after its second of frames (60 at
// 60 frames a second), in its 61st frame of dying, as without an effect, whatever
// the kind.
TEST_F(DamageTest, ADeathEffectOfAKindWithoutAnEndEndsWithAReportLine) {
  cTempDir dir;
  Database.CharaEffectList.assign(1, CharaEffectDef(0, {0, 0, 0, 0, 0}));
  const int kinds[] = {0, -1, 17, INT_MIN, INT_MAX};
  for (int kind : kinds) Database.CharaEffectList.push_back(CharaEffectDef(kind, {10, 0, 0, 0, 0}));
  Database.MakeWorkingCopies();
  PrepareCharaEffects(CharaEffectTable, CharaEffectTableRev);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(kinds[k]);
    cStageChara& c = StageChara.emplace_back();
    Make(c, 4);
    c.m_nKind = 1;
    c.m_Def.nDeathEffect = static_cast<int16_t>(k + 1);
    EXPECT_EQ(c.Die(), 0);
    EXPECT_EQ(c.DrawDying(&BackBuffer, 0), 1);
    EXPECT_TRUE(dir.ReportContains("character effect " + std::to_string(k + 1) + ": kind " +
                                   std::to_string(kinds[k])));
  }
  const int rate = ModeManager.m_nFrameRate;
  ModeManager.m_nFrameRate = 60;
  for (int k = -1; k < 5; ++k) {
    SCOPED_TRACE(k < 0 ? "no death effect" : "kind " + std::to_string(kinds[k]));
    m_Player->m_bDead = 0;
    m_Player->m_nDeathFrames = 0;
    m_Player->m_Def.nDeathEffect = static_cast<int16_t>(k + 1);
    EXPECT_EQ(m_Player->Die(), 0);
    int frames = 1;
    while (frames < 200 && !m_Player->DrawDying(&BackBuffer, 0)) ++frames;
    EXPECT_EQ(frames, 61);
  }
  ModeManager.m_nFrameRate = rate;
}

// A death that clears the stage, by a stage-clear command of the dying one's
// flows or of the item it carries (taken by the player), leaves the character
// alive and linked; a carried item that does not clear the stage is taken and the
// character dies.
TEST_F(DamageTest, DieDuringAStageClearLeavesTheCharacterAlive) {
  cEdCommand clear;
  clear.nSet = cEdCommand::kItemSet;
  clear.nType = 2;
  clear.Values.assign(9, 0);
  clear.Values[0] = 3;
  cEdCommand nothing;
  nothing.nSet = cEdCommand::kItemSet;
  nothing.nType = 24;
  const struct {
    const char* what;
    int resultRequest;
    bool carries;
    cEdCommand command;
    int result;
  } cases[] = {
      {"a clear asked for already", 1, false, nothing, 1},
      {"a carried item that clears the stage", 0, true, clear, 1},
      {"a carried item that does not", 0, true, nothing, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_Scene->m_nResultRequest = c.resultRequest;
    m_Self->m_bDead = 0;
    m_Self->SetTarget(m_Other);
    m_Self->m_Item = cItem();
    if (c.carries) {
      m_Self->m_Item.m_nGraphic = 1;
      m_Self->m_Item.m_Def.nGraphic = 1;
      m_Self->m_Item.m_bActive = 1;
      m_Self->m_Item.m_Def.Commands = {c.command};
    }
    EXPECT_EQ(m_Self->Die(), c.result);
    EXPECT_EQ(m_Self->m_bDead, c.result == 1 ? 0 : 1);
    EXPECT_EQ(m_Self->m_pTarget, c.result == 1 ? m_Other : nullptr);
  }
}

TEST_F(DamageTest, FlowAnimesPauseResumeAndEnd) {
  cAnimeOverlay running, spent, other;
  running.nFlowKey = spent.nFlowKey = 4;
  other.nFlowKey = 5;
  running.nCountdown = 3;
  spent.nCountdown = -2;
  spent.nFrames = 1;
  m_Self->m_Overlays = {running, spent, other};
  m_Self->PauseFlowAnimes(4);
  ASSERT_EQ(m_Self->m_Overlays.Count(), 2);
  EXPECT_EQ(m_Self->m_Overlays[0].bPaused, 1);
  EXPECT_EQ(m_Self->m_Overlays[1].bPaused, 0);
  m_Self->ResumeFlowAnimes(4);
  EXPECT_EQ(m_Self->m_Overlays[0].bPaused, 0);
  m_Self->EndFlowAnimes(4);
  ASSERT_EQ(m_Self->m_Overlays.Count(), 1);
  EXPECT_EQ(m_Self->m_Overlays[0].nFlowKey, 5);
}

}  // namespace

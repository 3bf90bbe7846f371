// Condition lists with their comparisons, modes and latches, the activity of
// characters under conditions, conditional blocks, and the stage clock.
#include <climits>

#include "app/base/timing.h"
#include "tests/stage/play_step_fixture.h"

namespace {

using Rows = std::vector<std::string>;

cEdCondition StageVar(int index, int compare, int value, int kind = cEdCondition::kStageVar) {
  cEdCondition c;
  c.nKind = static_cast<int8_t>(kind);
  c.nVarIndex = static_cast<int16_t>(index);
  c.nCompare = static_cast<int8_t>(compare);
  c.nValue = value;
  return c;
}

TEST_F(PlayStepTest, ConditionComparisonsKindsAndModes) {
  Load(Stage(FloorRows("..P")).Build());
  struct Case {
    int value, compare, against;
    bool holds;
  };
  const Case cases[] = {
      {5, 0, 5, true},   {5, 0, 4, false},  {5, 1, 4, true},   {5, 1, 5, false},  {5, 2, 5, true},
      {4, 2, 5, false},  {5, 3, 5, true},   {6, 3, 5, false},  {6, 4, 5, true},   {5, 4, 5, false},
      {4, 5, 5, true},   {5, 5, 5, false},  {-6, 6, 3, true},  {7, 6, 3, false},  {7, 6, 0, true},
      {0, 6, 0, true},   {7, 7, 3, true},   {-6, 7, 3, false}, {7, 7, 0, false},  {5, 8, 5, false},
      {5, -1, 5, false}, {INT_MIN + 1, 6, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " op " + std::to_string(c.compare) + " " + std::to_string(c.against));
    m_Scene->m_StageVars.At(3) = c.value;
    EXPECT_EQ(m_Scene->CheckCondition(StageVar(3, c.compare, c.against), &P()), c.holds);
  }
  // Common and character variables; kinds outside the list never hold.
  SaveData.CommonVars.At(7) = 9;
  P().m_Vars.At(2) = -4;
  EXPECT_TRUE(m_Scene->CheckCondition(StageVar(7, 0, 9, cEdCondition::kCommonVar), &P()));
  EXPECT_TRUE(m_Scene->CheckCondition(StageVar(2, 5, 0, cEdCondition::kCharaVar), &P()));
  EXPECT_FALSE(m_Scene->CheckCondition(StageVar(2, 5, 0, cEdCondition::kCharaVar), nullptr));
  for (int kind : {0, 8, 100, -3}) EXPECT_FALSE(m_Scene->CheckCondition(StageVar(3, 0, 0, kind), &P())) << kind;

  // Modes: all, any; the empty list holds in both; other modes never hold.
  m_Scene->m_StageVars.At(3) = 5;
  const cVector<cEdCondition> mixed = {StageVar(3, 0, 5), StageVar(3, 0, 6)};
  EXPECT_FALSE(m_Scene->CheckConditionList(mixed, 0, &P()));
  EXPECT_TRUE(m_Scene->CheckConditionList(mixed, 1, &P()));
  EXPECT_FALSE(m_Scene->CheckConditionList(mixed, 2, &P()));
  EXPECT_FALSE(m_Scene->CheckConditionList(mixed, -1, &P()));
  const cVector<cEdCondition> none;
  EXPECT_TRUE(m_Scene->CheckConditionList(none, 0, &P()));
  EXPECT_TRUE(m_Scene->CheckConditionList(none, 1, &P()));
  SaveData.CommonVars.At(7) = 0;
}

TEST_F(PlayStepTest, AConditionalCharacterIsActiveWhileItsConditionHoldsOrOnceLatched) {
  for (int latch : {0, 1}) {
    SCOPED_TRACE(latch);
    cEdStage s = Stage(FloorRows("..P.E")).Build();
    cEdChara& e = PlacedAt(s, 4, 8);
    e.Conditions = {StageVar(3, 2, 5)};  // stage variable 3 at least 5
    e.bCondLatch = static_cast<int8_t>(latch);
    Load(s);
    cStageChara& c = StageChara.front();
    m_Scene->UpdateActivity();
    EXPECT_FALSE(c.m_bActive);
    m_Scene->m_StageVars.At(3) = 5;
    m_Scene->UpdateActivity();
    EXPECT_TRUE(c.m_bActive);
    EXPECT_TRUE(c.m_bActivated);
    m_Scene->m_StageVars.At(3) = 4;
    m_Scene->UpdateActivity();
    EXPECT_EQ(c.m_bActive, latch);
  }
}

TEST_F(PlayStepTest, AConditionalBlockCollidesOnlyWhileItsConditionsHold) {
  cEdBlock gate;
  gate.nGraphic = 3;
  gate.nHitKind = 1;
  gate.Conditions = {StageVar(3, 0, 1)};
  cPlayStage stage = Stage(FloorRows("..P.....")).Kind('G', gate);
  Rows rows = FloorRows("..P");
  rows[9] = "GGGGGGGGGG";
  stage.Map(rows);
  Load(stage.Build());
  const int cell = CellIndexAt(12, 19, m_Scene->m_ScrollX.m_nStrideShift);
  EXPECT_EQ(CellHitKind(cell, P().m_nPass), 0);
  m_Scene->m_StageVars.At(3) = 1;
  EXPECT_EQ(CellHitKind(cell, P().m_nPass), 1);
  // The player stands on it only while it exists.
  Steps(30);
  EXPECT_TRUE(P().LRUD[3]);
  m_Scene->m_StageVars.At(3) = 0;
  Steps(60);
  EXPECT_GT(P().m_dY, CellTop(9));
}

TEST_F(PlayStepTest, TheTimeLimitTicksOnceASecondAndRunsOut) {
  cPlayStage st = Stage(FloorRows("..P"));
  st.Settings().bTimeLimit = 1;
  st.Settings().nTimeLimit = 1;
  Load(st.Build());
  for (int f = 1; f < 60; ++f) ASSERT_EQ(m_Scene->CountDownTime(-1), 0) << f;
  EXPECT_EQ(m_Scene->CountDownTime(-1), 1);
  EXPECT_EQ(m_Scene->m_nTimeLeft, 0);
  // A setting above 999 shows 999 after the first tick.
  m_Scene->m_nTimeLeft = 1500;
  CountGate(0, 0);
  for (int f = 1; f < 60; ++f) m_Scene->CountDownTime(-1);
  EXPECT_EQ(m_Scene->m_nTimeLeft, 1500);
  m_Scene->CountDownTime(-1);
  EXPECT_EQ(m_Scene->m_nTimeLeft, 999);
  // Without a time limit nothing counts.
  m_Scene->m_bNoTimeLimit = 1;
  for (int f = 0; f < 200; ++f) EXPECT_EQ(m_Scene->CountDownTime(-1), 0);
  EXPECT_EQ(m_Scene->m_nTimeLeft, 999);
}

// A time limit may be any int, from the stage or carried from the stage before (a
// story slot holds it): at 0 or below the player dies of the time at the first
// second, and above 999 the time shows 999 from the first second on. The frames
// are counted from the stage's start, one clock call each, as the play step makes
// them; the first second shows the limit as it is (the display draws no negative
// number).
TEST_F(PlayStepTest, ATimeLimitAtAnyIntRunsOutAtZeroOrCountsDownFrom999) {
  struct Case {
    int limit;
    bool carried;
    int afterASecond;  // the time shown from frame 60
    int outAt;         // the frame whose clock call says the time ran out
  };
  const Case cases[] = {
      {INT_MIN, false, 0, 60},    {INT_MIN + 1, false, 0, 60}, {-5, false, 0, 60},        {-1, false, 0, 60},
      {0, false, 0, 60},          {1, false, 0, 60},           {2, false, 1, 120},        {999, false, 998, 59940},
      {1000, false, 999, 60000},  {INT_MAX, false, 999, 60000}, {INT_MIN, true, 0, 60},   {-5, true, 0, 60},
      {INT_MAX, true, 999, 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + (c.carried ? " carried" : ""));
    SaveData.Reset();
    SystemData.CarryFlags.assign(cEdSystem::kCarryFlags, 0);
    if (c.carried) {
      SystemData.CarryFlags[22] = 1;  // the remaining time
      SaveData.StoreCarriedStatus(0, cEdChara(), 10, 0, 0, 0, 0, c.limit, 3, 0);
    }
    cPlayStage st = Stage(FloorRows("..P"));
    st.Settings().bTimeLimit = 1;
    st.Settings().nTimeLimit = c.carried ? 30 : c.limit;
    st.Settings().bTakeCarry = c.carried ? 1 : 0;
    Load(st.Build());
    EXPECT_EQ(m_Scene->m_nTimeLeft, c.limit);
    int outAt = 0;
    for (int f = 1; f <= 61000 && outAt == 0; ++f) {
      if (m_Scene->CountDownTime(-1)) outAt = f;
      if (f == 60) {
        EXPECT_EQ(m_Scene->m_nTimeLeft, c.afterASecond);
      }
      if (f >= 60) {
        ASSERT_TRUE(m_Scene->m_nTimeLeft >= 0 && m_Scene->m_nTimeLeft <= 999) << "frame " << f;
      }
    }
    EXPECT_EQ(outAt, c.outAt);
    EXPECT_EQ(m_Scene->m_nTimeLeft, 0);
  }
}

TEST_F(PlayStepTest, PlayTimeCountsHundredthsAndStopsAt99m59s99) {
  Load(Stage(FloorRows("..P")).Build());
  for (int f = 0; f < 60; ++f) m_Scene->CountPlayTime();
  EXPECT_EQ(m_Scene->m_nPlayTime, 100);
  m_Scene->m_nPlayFrames = 359999;
  m_Scene->CountPlayTime();
  EXPECT_EQ(m_Scene->m_nPlayTime, 599999);
  m_Scene->CountPlayTime();
  EXPECT_EQ(m_Scene->m_nPlayTime, 599999);
  EXPECT_EQ(m_Scene->m_nPlayFrames, 360000);
}

}  // namespace

/*
 * Tests cAnimePlayer against small step tables, where each step holds a value, a frame count and a
 * no-interrupt flag, and a negative value is a control step. The fixture creates the player from
 * five tables listed up to a null pointer. The tests then drive it through Set, Change and Update
 * and read its sequence, step and timer fields. They cover timers near INT_MAX, copying and
 * clearing, and a jump to a sequence that does not exist.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/base/shell_globals.h"
#include "app/svc/anime_player.h"
#include "tests/support/temp_dir.h"

namespace {

// Returns the value from each of `calls` updates, in call order.
std::vector<int> Updates(cAnimePlayer& p, int calls) {
  std::vector<int> out;
  for (int i = 0; i < calls; ++i) out.push_back(p.Update());
  return out;
}

// Sequences: 0 loops 5,6; 1 holds on 8; 2 jumps to 4; 3 ends with -4; 4 is 9 forever.
const ANIMETABLESTEP kLoop[] = {{5, 3, 0}, {6, 2, 0}, {-2, 0, 0}};
// The step after the -1 control step is not copied by Create (see the count test).
const ANIMETABLESTEP kHold[] = {{7, 1, 0}, {8, 2, 0}, {-1, 0, 0}, {99, 1, 0}};
// The first step carries the no-interrupt flag, and the -3 step's second field names sequence 4
// (kNine) as its target.
const ANIMETABLESTEP kJump[] = {{3, 2, 1}, {-3, 4, 0}};
const ANIMETABLESTEP kEnd[] = {{1, 1, 0}, {-4, 0, 0}};
const ANIMETABLESTEP kNine[] = {{9, 0, 0}, {-2, 0, 0}};
// The null pointer ends the list, so Create makes five sequences.
const ANIMETABLESTEP* const kTables[] = {kLoop, kHold, kJump, kEnd, kNine, nullptr};

struct AnimePlayer : ::testing::Test {
  cAnimePlayer p;
  void SetUp() override { p.Create(kTables); }
};

TEST_F(AnimePlayer, CreateCopiesEachTableUpToItsFirstControlStep) {
  ASSERT_EQ(p.m_Sequences.Count(), 5);
  EXPECT_EQ(p.m_Sequences[0].Count(), 3);
  EXPECT_EQ(p.m_Sequences[1].Count(), 3);  // the step after the hold is not part of it
  EXPECT_EQ(p.m_Sequences[2][0].bNoInterrupt, 1);
  const ANIMETABLESTEP onlyControl[] = {{-1, 0, 0}};
  const ANIMETABLESTEP* const one[] = {onlyControl, nullptr};
  cAnimePlayer q;
  q.Create(one);
  ASSERT_EQ(q.m_Sequences.Count(), 1);
  EXPECT_EQ(q.m_Sequences[0].Count(), 1);
}

// The step showing 5 lasts three frames, but Set counts the first one, so only the first pass
// shows 5 twice; after that each pass shows 5, 5, 5, 6, 6.
TEST_F(AnimePlayer, LoopCountsTheFirstFrameAtOnce) {
  ASSERT_EQ(p.Set(0, 0), 1);
  EXPECT_EQ(Updates(p, 12), (std::vector<int>{5, 5, 6, 6, 5, 5, 5, 6, 6, 5, 5, 5}));
}

TEST_F(AnimePlayer, HoldKeepsTheLastValue) {
  p.Set(1, 0);
  EXPECT_EQ(Updates(p, 8), (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 8}));
  EXPECT_EQ(p.GetValue(), 8);
}

TEST_F(AnimePlayer, JumpStartsTheNamedSequenceDespiteTheNoInterruptFlag) {
  p.Set(2, 0);
  EXPECT_EQ(p.Update(), 3);
  // Set returns 0 and leaves sequence 2 current, yet the next Update still follows the jump into
  // sequence 4.
  EXPECT_EQ(p.Set(0, 0), 0);  // a no-interrupt step is current
  EXPECT_EQ(p.m_nSequence, 2);
  EXPECT_EQ(p.Update(), 9);
  EXPECT_EQ(p.m_nSequence, 4);
  EXPECT_EQ(p.m_nStep, 0);
  EXPECT_EQ(p.Update(), 9);
}

TEST_F(AnimePlayer, SetAndChangeWithTheNoInterruptFlag) {
  p.Set(2, 1);
  EXPECT_EQ(p.Set(0, 0), 0);
  EXPECT_EQ(p.Change(0, 0), 0);
  // Change of the current sequence returns 1 without touching the timer, while Set with 1 forces a
  // restart with the timer at 0.
  EXPECT_EQ(p.Change(2, 0), 1);  // already current: no restart
  p.Update();
  EXPECT_EQ(p.m_nTimer, 1);
  EXPECT_EQ(p.Change(2, 0), 1);
  EXPECT_EQ(p.m_nTimer, 1);
  EXPECT_EQ(p.Set(0, 1), 1);  // forced
  EXPECT_EQ(p.m_nSequence, 0);
  EXPECT_EQ(p.m_nTimer, 0);
}

// A step as long as an int can count still ends, however close to the end of the
// int range its timer already stands (a lead-in can start it there).
TEST(AnimePlayerLongSteps, TheTimerEndsAStepAtTheTopOfTheIntRange) {
  const ANIMETABLESTEP kLong[] = {{1, INT_MAX, 0}, {2, 2, 0}, {-4, 0, 0}};
  const ANIMETABLESTEP* const tables[] = {kLong, nullptr};
  const struct {
    int timer, shown;
  } cases[] = {{0, 1}, {INT_MAX - 2, 1}, {INT_MAX - 1, 2}, {INT_MAX, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    cAnimePlayer p;
    p.Create(tables);
    p.Set(0, 1);
    p.m_nTimer = c.timer;
    EXPECT_EQ(p.Update(), c.shown);
  }
}

TEST_F(AnimePlayer, EndValueIsReturnedAndStaysWhenCalledAgain) {
  p.Set(3, 0);
  // The -4 end value comes back on every call, and the step index stays on the control step.
  EXPECT_EQ(Updates(p, 4), (std::vector<int>{-4, -4, -4, -4}));
  EXPECT_EQ(p.m_nStep, 1);
}

TEST_F(AnimePlayer, CopyAndClear) {
  p.Set(0, 0);
  Updates(p, 4);
  cAnimePlayer q;
  q = p;
  EXPECT_EQ(q.m_Sequences.Count(), 5);
  EXPECT_EQ(q.m_nStep, p.m_nStep);
  EXPECT_EQ(q.m_nTimer, p.m_nTimer);
  EXPECT_EQ(Updates(q, 6), Updates(p, 6));
  p.Clear();
  EXPECT_TRUE(p.m_Sequences.empty());
  EXPECT_EQ(p.m_nSequence + p.m_nStep + p.m_nTimer, 0);
  // After Clear, Update and GetValue give 0, and Set on no sequences still returns 1.
  EXPECT_EQ(p.Update(), 0);
  EXPECT_EQ(p.GetValue(), 0);
  EXPECT_EQ(p.Set(1, 0), 1);
  EXPECT_EQ(p.Update(), 0);
  EXPECT_EQ(q.m_Sequences.Count(), 5);  // the copy keeps its own sequences
}

TEST_F(AnimePlayer, JumpToAMissingSequenceGoesThroughTheCheckedAccess) {
  cTempDir dir;
  const ANIMETABLESTEP bad[] = {{2, 1, 0}, {-3, 40, 0}};
  const ANIMETABLESTEP* const tables[] = {bad, nullptr};
  cAnimePlayer q;
  q.Create(tables);
  q.Set(0, 0);
  // The checked access writes "err V[40]" to the report and uses sequence 0, so the value shown
  // stays 2.
  EXPECT_EQ(q.Update(), 2);  // sequence 40 does not exist: element 0 stands in
  EXPECT_TRUE(dir.ReportContains("err V[40]"));
}

}  // namespace

// The flow runtime: how commands of a flow are scheduled step by step (instant
// chains, holding back, the last-finish rule, waiting for a message, the set-up
// trigger), loop unrolling with its cap, the dispatch of command types beyond the
// table, arranges, and the flow operation on the character's own flows.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "chara/arrange.h"
#include "chara/command_handlers.h"
#include "chara/flow_trace.h"
#include "data/anime_sequences.h"
#include "data/save_data.h"
#include "data/shot_kinds.h"
#include "tests/chara/flow_fixture.h"

namespace {

using FlowSchedule = FlowField;

// The trace of a flow started and stepped until it finishes (at most `steps`).
std::vector<std::string> Trace(cChara& c, int flow, int steps) {
  cFlowRun& run = c.m_FlowStates[static_cast<size_t>(flow)];
  SetCurrentActor(&c);
  run.Start();
  std::vector<std::string> lines;
  for (int i = 0; i < steps && run.bRunning; ++i) {
    const cFlowStepTrace t = TraceFlowStep(run);
    lines.push_back(t.Text());
    if (t.bFlowFinished) run.Stop(c);
  }
  SetCurrentActor(nullptr);
  return lines;
}

TEST_F(FlowSchedule, TracesOfInstantAndHeldBackCommands) {
  struct Case {
    const char* what;
    cEdFlow flow;
    std::vector<std::string> trace;
  } cases[] = {
      {"time 0 finishes in the step it starts", MakeFlow(0, {MakeCommand(1, 0)}), {"started=0 running=0 finished=0 end"}},
      {"instant A (2 tenths) and B (1 tenth): B's end ends the flow",
       MakeFlow(0, {MakeCommand(1, 2, true), MakeCommand(1, 1)}),
       {"started=0,1 running=0,1 finished=-", "started=- running=0,1 finished=-", "started=- running=0,1 finished=-",
        "started=- running=0,1 finished=-", "started=- running=0,1 finished=-",
        "started=- running=0,1 finished=1 end"}},
      {"a non-instant command holds the next back",
       MakeFlow(0, {MakeCommand(1, 0), MakeCommand(1, 0, true), MakeCommand(1, 0)}),
       {"started=0 running=0 finished=0", "started=1,2 running=1,2 finished=1,2 end"}},
      {"an instant chain runs side by side, then the held command",
       MakeFlow(0, {MakeCommand(1, 0, true), MakeCommand(1, 0, true), MakeCommand(1, 0), MakeCommand(1, 0)}),
       {"started=0,1,2 running=0,1,2 finished=0,1,2", "started=3 running=3 finished=3 end"}},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    cStageChara& c = Chara({k.flow});
    EXPECT_EQ(Trace(c, 0, 20), k.trace);
    StageChara.clear();
  }
}

// A command's animation is led in so that it ends as its command starts: an
// animation of 12 frames before its hold (24 steps at two a frame) starts 24 steps
// before its command, counted over the held-back commands before it (an instant
// one takes no time); one whose command starts sooner starts with the flow,
// skipping the frames it has no time for.
TEST_F(FlowSchedule, AnimationLeadInsEndAsTheirCommandStarts) {
  StageData.SetHitLevel(12);
  ASSERT_EQ(StageData.Timing().nSteps, 2);
  cEdAnime anime;
  anime.Frames.resize(3);
  for (cEdAnimeFrame& f : anime.Frames) f.nDuration = 1;
  anime.Frames[2].bNoInterrupt = 1;  // the hold: not led in
  Database.AnimeList.assign(2, anime);
  BuildAnimeSequences(AnimeSequences);
  auto animated = [](int type, int tenths, bool instant) {
    cEdCommand c = MakeCommand(type, tenths, instant);
    c.nAnime = 1;
    return c;
  };
  cStageChara& c = Chara({MakeFlow(0, {MakeCommand(1, 3), animated(1, 1, true), animated(1, 1, false),
                                       animated(1, 1, false)}),
                          MakeFlow(0, {MakeCommand(1, 1), animated(1, 1, false)})});
  // (start step, skip, length in frames, the command's frames, hold)
  auto entries = [](const cFlowRun& run) {
    std::vector<std::array<int, 5>> v;
    for (const cFlowRun::cLeadIn& e : run.LeadIns)
      v.push_back({e.nStartStep, e.nSkip, e.nLength, e.nCommandFrames, e.bHold});
    return v;
  };
  using Rows = std::vector<std::array<int, 5>>;
  EXPECT_EQ(entries(c.m_FlowStates[0]), (Rows{{12, 0, 12, 6, 1}, {12, 0, 12, 6, 1}, {24, 0, 12, 6, 1}}));
  EXPECT_EQ(entries(c.m_FlowStates[1]), (Rows{{0, 6, 6, 6, 1}}));
  // The overlays come when their flow has run that many steps.
  SetCurrentActor(&c);
  c.m_FlowStates[0].Start();
  std::vector<int> counts;
  for (int step = 0; step <= 24; ++step) {
    c.StartFlowAnimes();
    counts.push_back(c.m_Overlays.Count());
    c.m_FlowStates[0].Step();
  }
  SetCurrentActor(nullptr);
  EXPECT_EQ(counts[11], 0);
  EXPECT_EQ(counts[12], 2);
  EXPECT_EQ(counts[23], 2);
  EXPECT_EQ(counts[24], 3);
  EXPECT_EQ(c.m_Overlays[0].bLeadIn, 1);
  EXPECT_EQ(c.m_Overlays[0].nCountdown, 12);
  Database.AnimeList.clear();
  BuildAnimeSequences(AnimeSequences);
}

// Durations at the top of a frame count's range: a lead-in that skips a first
// picture of 357,913,942 tenths (2,147,483,652 frames, more than an int holds)
// shows the second picture after its first frame, and the hold frame lengthened by
// its command's frames stays the longest a step can be.
TEST_F(FlowSchedule, ALeadInPastAPictureTooLongForAnIntMovesOn) {
  StageData.SetHitLevel(12);
  ASSERT_EQ(StageData.Timing().nSteps, 2);
  cEdAnime anime;
  anime.Frames.resize(3);
  for (int i = 0; i < 3; ++i) anime.Frames[static_cast<size_t>(i)].nPicture = i + 1;
  anime.Frames[0].nDuration = 357913942;
  anime.Frames[1].nDuration = 1;
  anime.Frames[2].nDuration = 357913942;
  anime.Frames[2].bNoInterrupt = 1;
  Database.AnimeList.assign(2, anime);
  BuildAnimeSequences(AnimeSequences);
  cEdCommand animated = MakeCommand(1, 5, false);
  animated.nAnime = 1;
  cStageChara& c = Chara({MakeFlow(0, {MakeCommand(1, 1), animated})});
  SetCurrentActor(&c);
  c.m_FlowStates[0].Start();
  c.StartFlowAnimes();
  SetCurrentActor(nullptr);
  ASSERT_EQ(c.m_Overlays.Count(), 1);
  EXPECT_EQ(c.m_Overlays[0].Anime.m_Sequences[0][2].nFrames, INT_MAX);
  std::vector<int> shown;
  for (int frame = 0; frame < 8; ++frame) shown.push_back(c.AnimateFrame(0));
  EXPECT_EQ(shown, (std::vector<int>{2, 2, 2, 2, 2, 2, 3, 3}));
  Database.AnimeList.clear();
  BuildAnimeSequences(AnimeSequences);
}

TEST_F(FlowSchedule, CommandTimesScaleWithTheStepsOfAFrame) {
  for (int level : {1, 15}) {
    StageData.SetHitLevel(level);
    const int n = StageData.Timing().nSteps;
    cStageChara& c = Chara({MakeFlow(0, {MakeCommand(1, 1)})});
    EXPECT_EQ(Trace(c, 0, 100).size(), static_cast<size_t>(6 * n));
    StageChara.clear();
  }
}

// An older project keeps a move's negative time (time from distance and speed),
// and such a move ends in the step it starts, down to the lowest int: 16 ten-
// thousand-dot half-blocks for the clone value 127 at a hundredth of a dot a step.
TEST_F(FlowSchedule, AnOlderProjectsMoveOfNegativeTimeEndsInItsFirstStep) {
  SystemData.bCompat695 = 1;
  const struct {
    int level, distance, distanceClone, speed;
    int time;
  } cases[] = {
      {1, 1, 0, -10, -16},
      {10, 32767, 32767, -1, INT_MIN},  // (32767 + 127 x 32767) x 16 / -0.01
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.time);
    StageData.SetHitLevel(k.level);
    cEdCommand move = MakeMove(2, 0, k.speed, 3);
    move.pMove->nTimeSpeedMode = 2;
    move.pMove->nDistance = static_cast<int16_t>(k.distance);
    move.pMove->nDistanceClone = static_cast<int16_t>(k.distanceClone);
    cStageChara& c = Chara({MakeFlow(0, {move})});
    c.m_nClone = 127;
    c.BuildFlowStates(c.m_Def.Flows, 0, -1);
    EXPECT_EQ(c.m_FlowStates[0].Commands[0].nTime, k.time);
    EXPECT_EQ(Trace(c, 0, 3), (std::vector<std::string>{"started=0 running=0 finished=0 end"}));
    StageChara.clear();
  }
  SystemData.bCompat695 = 0;
}

TEST_F(FlowSchedule, AWaitlessMessageMarksTheFlowUntilTheNextHeldCommandStarts) {
  cStageChara& c = Chara({MakeFlow(0, {MakeCommand(19, 0, false, std::vector<int32_t>(16, 0)), MakeCommand(1, 1)})});
  cFlowRun& run = c.m_FlowStates[0];
  SetCurrentActor(&c);
  run.Start();
  run.Step();
  EXPECT_EQ(run.bMessageWait, 1);
  run.Step();
  EXPECT_EQ(run.bMessageWait, 0);
  SetCurrentActor(nullptr);
}

TEST_F(FlowSchedule, TheSetUpTriggerRunsOnlyInstantCommandsOfTheLaterTypesOnce) {
  const cEdCommand arrange = MakeCommand(38, 0, true, {2, 0, 0, 2, 1});
  cStageChara& c = Chara({MakeFlow(18, {MakeMove(2, 1, 10, 3), arrange, MakeCommand(22, 1), MakeCommand(1, 0, true)})});
  c.RunTriggeredFlows(18);
  const cFlowRun& run = c.m_FlowStates[0];
  EXPECT_EQ(run.bRunning, 0);
  EXPECT_EQ(run.Commands[0].bDone, 0);  // a movement type never runs
  EXPECT_EQ(run.Commands[1].bDone, 1);  // instant, type 38
  EXPECT_EQ(run.Commands[2].bDone, 0);  // not instant
  EXPECT_EQ(run.Commands[3].bDone, 0);  // type 1
  EXPECT_TRUE(run.Arranges.empty());    // dropped when the flow stopped
}

TEST_F(FlowSchedule, StoppedForGoodKeepsRunningButNeverStepsOrStartsAgain) {
  cStageChara& c = Chara({MakeFlow(0, {MakeCommand(1, 1)})});
  c.RunTriggeredFlows(0);
  cFlowRun& run = c.m_FlowStates[0];
  run.StopForever(c);
  EXPECT_EQ(run.bRunning, 1);
  const int32_t countdown = run.Commands[0].nCountdown;
  c.StepFlowStates(0, 1);
  EXPECT_EQ(run.Commands[0].nCountdown, countdown);
  run.bRunning = 0;
  c.ResetFlowLatches();
  c.RunTriggeredFlows(0);
  EXPECT_EQ(run.bRunning, 0);
}

// Loop unrolling: L(r, c) stands for a loop command repeating the next c commands r times.
cEdCommand Loop(int64_t r, int64_t c) { return MakeCommand(39, 0, false, {static_cast<int32_t>(r), static_cast<int32_t>(c)}); }
cEdCommand Tag(int n) { return MakeCommand(1, n); }

std::string CommandNames(const cVector<cEdCommand>& list) {
  std::string s;
  for (const cEdCommand& c : list) s += c.nType == 39 ? 'L' : static_cast<char>('A' + c.nTime);
  return s;
}

TEST(FlowLoops, UnrollingTable) {
  struct Case {
    const char* what;
    cVector<cEdCommand> list;
    std::string expected;
  } cases[] = {
      {"3 x 2", {Loop(3, 2), Tag(0), Tag(1), Tag(2)}, "ABABABC"},
      {"repeat 1 only removes the loop", {Loop(1, 2), Tag(0), Tag(1)}, "AB"},
      {"repeat 0 too", {Loop(0, 2), Tag(0), Tag(1)}, "AB"},
      {"negative repeat", {Loop(-5, 2), Tag(0), Tag(1)}, "AB"},
      {"negative cover", {Loop(3, -1), Tag(0), Tag(1)}, "AB"},
      {"cover cut to the rest", {Tag(0), Loop(2, 9), Tag(1), Tag(2)}, "ABCBC"},
      {"two loops, the first first", {Loop(2, 1), Tag(0), Loop(2, 1), Tag(1)}, "AABB"},
      {"a loop inside a copied part is unrolled in each copy", {Loop(2, 3), Tag(0), Loop(2, 1), Tag(1)}, "ABBABB"},
      {"a loop at the end covers nothing", {Tag(0), Loop(5, 1)}, "A"},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    ExpandAllLoopCommands(k.list);
    EXPECT_EQ(CommandNames(k.list), k.expected);
  }
}

TEST(FlowLoops, HugeAndNestedRepeatsStopAtTheCap) {
  cVector<cEdCommand> list = {Loop(1000000000, 1), Tag(0)};
  ExpandAllLoopCommands(list);
  EXPECT_LE(list.Count(), kMaxExpandedCommands);
  EXPECT_GE(list.Count(), kMaxExpandedCommands - 1);
  cVector<cEdCommand> nested = {Loop(1000, 2), Loop(1000, 1), Tag(0), Loop(1000, 1), Tag(1)};
  ExpandAllLoopCommands(nested);
  EXPECT_LE(nested.Count(), kMaxExpandedCommands);
  EXPECT_EQ(CommandNames(nested).find('L'), std::string::npos);
}

TEST_F(FlowSchedule, TypesBeyondTheTableDoNothing) {
  for (int type : {40, 200, 255}) {
    SCOPED_TRACE(type);
    cStageChara& c = Chara({MakeFlow(0, {MakeCommand(type, 1)})});
    const double x = c.m_dX;
    EXPECT_EQ(Trace(c, 0, 100).size(), 6u);  // the countdown still runs
    EXPECT_EQ(c.m_dX, x);
    StageChara.clear();
  }
}

// Arranges.
using Arranges = FlowField;

TEST_F(Arranges, ArithmeticSaturatesInsteadOfWrapping) {
  struct Case {
    const char* what;
    int32_t cur, x;
    int op;
    int32_t min, max, expected;
  } cases[] = {
      {"set", 5, 300, 0, 1, 127, 127},
      {"set below", 5, -5, 0, 1, 127, 1},
      {"multiply past int32", 100000, 100000, 3, -7200, 7200, 7200},
      {"multiply past int32, signs differ", -100000, 100000, 3, -7200, 7200, -7200},
      // A zero factor gives 0, whatever the other factor's sign: no limit of the range.
      {"multiply by 0", -5, 0, 3, -100, 100, 0},
      {"0 multiplied", 0, -3, 3, -100, 100, 0},
      {"divide by 0 keeps", 9, 0, 4, -100, 100, 9},
      {"remainder by 0 keeps", 9, 0, 5, -100, 100, 9},
      {"remainder takes the sign of cur", -7, 3, 5, -100, 100, -1},
      {"INT_MIN / -1 in 64 bits, clamped", INT_MIN, -1, 4, INT_MIN, INT_MAX, INT_MAX},
      {"INT_MIN % -1", INT_MIN, -1, 5, INT_MIN, INT_MAX, 0},
      {"percent rounds half away from zero", 15, 50, 6, -100, 100, 8},
      {"percent, negative", -15, 50, 6, -100, 100, -8},
      {"add past int32", INT_MAX, 10, 1, INT_MIN, INT_MAX, INT_MAX},
      {"subtract past int32", INT_MIN, 10, 2, INT_MIN, INT_MAX, INT_MIN},
      {"unknown operation keeps", 42, 7, 9, -100, 100, 42},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(ArrangeValue(k.cur, k.x, k.op, k.min, k.max), k.expected);
  }
}

TEST_F(Arranges, PendingArrangesApplyToTheNextCommandOfTheirType) {
  SaveData.CommonVars.assign(cSaveData::kCommonVars, 0);
  m_Scene->m_StageVars.assign(cStageScene::kStageVars, 0);
  cStageChara& c = Chara({});
  c.m_Vars[0] = 10;
  c.m_Vars[1] = 2;
  cEdCommand shot = MakeCommand(11);
  NewEdShot(shot.pShot);
  shot.pShot->nCount = 5;
  cFlowRun run;
  // "+" by a variable holding 10, then "x" by one holding 2: 5 becomes 30.
  run.Arranges = {{11, 5, 1, 2, 0}, {11, 5, 3, 2, 1}};
  ApplyFlowArranges(shot, c, run);
  EXPECT_EQ(shot.pShot->nCount, 30);
  // An arrange for type 2 is no arrange for type 5.
  cEdCommand charge = MakeMove(5, 1, 10, 0);
  ApplyArrange(charge, {2, 4, 0, 2, 0}, c);
  EXPECT_EQ(charge.pMove->nAngle, 0);
  ApplyArrange(charge, {5, 4, 0, 2, 0}, c);
  EXPECT_EQ(charge.pMove->nAngle, 10);
  // Common and stage variable 0 are no source; character variable 0 is.
  SaveData.CommonVars[0] = 77;
  ApplyArrange(charge, {5, 4, 0, 0, 0}, c);
  EXPECT_EQ(charge.pMove->nAngle, 10);
  ApplyArrange(charge, {5, 4, 0, 1, 0}, c);
  EXPECT_EQ(charge.pMove->nAngle, 10);
  SaveData.CommonVars[1] = 77;
  ApplyArrange(charge, {5, 4, 0, 0, 1}, c);
  EXPECT_EQ(charge.pMove->nAngle, 77);
  // An item "message" (item type 4) takes arranges of table type 19.
  cEdCommand message = MakeCommand(4, 0, false, std::vector<int32_t>(16, 0));
  message.nSet = cEdCommand::kItemSet;
  ApplyArrange(message, {19, 0, 0, 2, 0}, c);
  EXPECT_EQ(message.Values[13], 10);
}

// A formation value set by an arrange is held to the range of its pattern's own
// value: gaps and distances 0..40 hbl, the fan's angle 0..180, lightning rows
// 1..50; the explosion reads no value, so any arrange leaves 0.
TEST_F(Arranges, FormationValuesUseThePatternsOwnRange) {
  cStageChara& c = Chara({});
  cEdCommand shot = MakeCommand(11);
  NewEdShot(shot.pShot);
  const struct {
    int pattern, value, k, variable, expected;
  } cases[] = {
      {0, 1, 0, 1000000, 40}, {1, 1, 0, 1000000, 40}, {2, 1, 0, 1000000, 180}, {3, 1, 0, 1000000, 40},
      {4, 1, 0, 1000000, 0},  {5, 1, 0, 1000000, 40}, {3, 2, 1, 1000000, 50},  {3, 3, 2, 1000000, 40},
      {3, 2, 1, -1000000, 1}, {2, 1, 0, -5, 0},       {2, 1, 0, 77, 77},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << k.pattern << " value " << k.value << " from " << k.variable);
    c.m_Vars[0] = k.variable;
    shot.pShot->nFormation = static_cast<int8_t>(k.pattern);
    shot.pShot->nFormationParam[k.k] = 3;
    ApplyArrange(shot, {11, k.value + 1, 0, 2, 0}, c);
    EXPECT_EQ(shot.pShot->nFormationParam[k.k], k.expected);
  }
  // A pattern beyond the table has no range: nothing changes.
  c.m_Vars[0] = 1000000;
  shot.pShot->nFormation = 40;
  shot.pShot->nFormationParam[0] = 3;
  ApplyArrange(shot, {11, 2, 0, 2, 0}, c);
  EXPECT_EQ(shot.pShot->nFormationParam[0], 3);
}

TEST_F(Arranges, TheArrangeCommandFillsTheFlowAndTheNextCommandEmptiesIt) {
  cEdCommand move = MakeMove(2, 1, 10, 3);
  cStageChara& c = Chara({MakeFlow(0, {MakeCommand(38, 0, true, {2, 4, 0, 2, 0}), move})});
  c.m_Vars[0] = 45;
  c.RunTriggeredFlows(0);
  c.StepFlowStates(0, 1);
  EXPECT_EQ(c.m_Def.Flows[0].Commands[1].pMove->nAngle, 45);
  EXPECT_TRUE(c.m_FlowStates[0].Arranges.empty());
}

// The flow operation acting on flows of its own character, seen through what the
// characters' moves add each step (one step a frame: a tenth is 6 steps).
using FlowOperation = FlowField;

// The drift each of `steps` runs of the character's flows adds.
std::vector<double> StepDrifts(cStageChara& c, int steps) {
  std::vector<double> out;
  for (int i = 0; i < steps; ++i) {
    c.RunFlows(0);
    out.push_back(c.m_dSpeedX);
  }
  return out;
}

cEdFlow WithId(cEdFlow f, int id) {
  f.nID = static_cast<int8_t>(id);
  return f;
}

TEST_F(FlowOperation, DeletingItselfEndsItsStepAndRemovesItAfterTheStep) {
  // Flow 1 deletes itself beside a move right; flow 2 moves left.
  cStageChara& c = Chara({WithId(MakeFlow(19, {MakeCommand(16, 0, true, {4, 0, 0}), MakeMove(2, 1, 10, 3)}), 1),
                          WithId(MakeFlow(19, {MakeMove(2, 10, 10, 2)}), 2)});
  for (cFlowRun& f : c.m_FlowStates) f.Start();
  EXPECT_EQ(StepDrifts(c, 3), (std::vector<double>{-1, -1, -1}));
  ASSERT_EQ(c.m_FlowStates.size(), 1u);
  EXPECT_EQ(c.m_FlowStates.front().pFlow->nID, 2);
}

TEST_F(FlowOperation, DeletingAnotherByItsIdLeavesTheRestRunning) {
  // Flow 1 deletes the flows of ID 7, then moves right; the flow of ID 7 moves
  // left; flow 3 asks to delete ID 0, which names no flow. A flow deleted by
  // another still takes its turn in that step (its own step starts anew); it is
  // gone after the step.
  cStageChara& c = Chara({WithId(MakeFlow(19, {MakeCommand(16, 0, false, {4, 2, 7}), MakeMove(2, 1, 10, 3)}), 1),
                          WithId(MakeFlow(19, {MakeMove(2, 10, 10, 2)}), 7),
                          WithId(MakeFlow(19, {MakeCommand(16, 0, false, {4, 2, 0}), MakeCommand(1, 10)}), 0)});
  for (cFlowRun& f : c.m_FlowStates) f.Start();
  EXPECT_EQ(StepDrifts(c, 3), (std::vector<double>{-1, 1, 1}));
  ASSERT_EQ(c.m_FlowStates.size(), 2u);
  EXPECT_EQ(c.m_FlowStates[0].pFlow->nID, 1);
  EXPECT_EQ(c.m_FlowStates[1].pFlow->nID, 0);
  EXPECT_TRUE(c.m_FlowStates[1].bRunning);
}

// A flow that restarts itself runs again from its first command: the restart
// ends its step, and nothing of that step (the command counted as done, the flow
// counted as finished with its last command) carries into the fresh run.
TEST_F(FlowOperation, RestartingItselfRunsItAgainFromItsFirstCommand) {
  struct Case {
    const char* what;
    cEdCommand restart;
  } cases[] = {{"the last command", MakeCommand(16, 0, false, {0, 0, 0})},
               {"an instant last command", MakeCommand(16, 0, true, {0, 0, 0})}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A move right for a tenth, then the restart: the step of the restart moves
    // nothing, and the move comes again, round after round.
    cStageChara& c = Chara({MakeFlow(19, {MakeMove(2, 1, 10, 3), k.restart})});
    c.m_FlowStates[0].Start();
    EXPECT_EQ(StepDrifts(c, 21),
              (std::vector<double>{1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_TRUE(c.m_FlowStates[0].bRunning);
    StageChara.clear();
  }
}

// A flow run once before the stage starts that restarts itself is reset, not run
// once more from inside its own run (which would never end): the commands before
// the restart ran once, the one after it not at all, and the flow is over.
TEST_F(FlowOperation, AStageStartFlowRestartingItselfRunsOnce) {
  cEdCommand count = MakeCommand(37, 0, true);
  count.strText = "v1 = v1 + 1";
  cEdCommand after = MakeCommand(37, 0, true);
  after.strText = "v2 = 5";
  cStageChara& c = Chara({MakeFlow(18, {count, MakeCommand(16, 0, true, {0, 0, 0}), after})});
  c.RunTriggeredFlows(18);
  EXPECT_EQ(c.m_Vars[1], 1);
  EXPECT_EQ(c.m_Vars[2], 0);
  EXPECT_EQ(c.m_FlowStates[0].bRunning, 0);
}

}  // namespace

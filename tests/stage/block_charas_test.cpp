// Block characters on fixture stages (their speeds set directly): riding a moving
// platform, landing on a rising one from a fast fall, the flows its riders start,
// flyers meeting one by their flight, a crush between a descending block and the
// floor, a push against a wall, the side list and the place test, and a retry's
// start flows over its own block characters.
#include <algorithm>

#include "chara/command_handlers.h"
#include "data/command.h"
#include "tests/chara/flow_fixture.h"
#include "tests/stage/play_step_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// Ten map rows: row7 above row8 on the floor.
Rows RowsOnFloor(const std::string& row7, const std::string& row8) {
  Rows r = FloorRows(row8);
  r[7] = row7;
  return r;
}

TEST_F(PlayStepTest, ARiderIsCarriedByItsPlatformEachStep) {
  // The player above a flying platform (block character) standing on nothing.
  cEdStage s = Stage(RowsOnFloor("....P", "....E")).Build();
  cEdChara& platform = PlacedAt(s, 4, 8);
  platform.bFullCell = 1;
  platform.nFlight = 2;
  Load(s);
  cPlayer& p = P();
  cStageChara& b = StageChara.front();
  Steps(10);
  ASSERT_TRUE(p.m_bRiding);
  EXPECT_EQ(p.m_nRiddenId, b.m_nId);
  EXPECT_EQ(p.m_dBottom, b.m_dY - 1);
  // Three dots right per step: the rider moves with it.
  for (int i = 0; i < 12; ++i) {
    b.m_dMoveX = 3;
    const double px = p.m_dX, bx = b.m_dX;
    Steps(1);
    if (i > 0) {
      EXPECT_EQ(p.m_dX - px, b.m_dX - bx) << i;
    }
  }
  EXPECT_TRUE(p.m_bRiding);
  // Rising, it lifts the rider too.
  for (int i = 0; i < 10; ++i) {
    b.m_dMoveX = 0;
    b.m_dMoveY = -1;
    Steps(1);
  }
  EXPECT_TRUE(p.m_bRiding);
  EXPECT_EQ(p.m_dBottom, b.m_dY - 1);
  EXPECT_FALSE(p.m_bDead);
}

// A fast fall onto a platform rising 2 dots a step (one logic step a frame, gravity
// 0.5 a step). The fall of the second step carries the player's feet past the
// platform's top: at 40 dots a step they end 23.5 dots into the platform, where
// the overlap alone reads as a touch at its side; at 55, 12.5 dots below its
// bottom, where the overlap alone reads as a bump from below. Where the player
// was a step before tells the landing: feet on the row above the platform,
// riding, speed 0; and on the third step it rises with the platform.
TEST_F(PlayStepTest, AFastFallOntoARisingPlatformLandsAndRides) {
  struct Case {
    double fall;      // dots a step on the landing step
    double startGap;  // the feet's height above the platform's top at the start
  } cases[] = {{40, 60}, {55, 70}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.fall << " dots a step");
    Rows rows = FloorRows("");
    rows[1] = "....P";
    rows[5] = "....E";
    cEdStage s = Stage(rows).Gravity(0.5).Build();
    cEdChara& platform = PlacedAt(s, 4, 5);
    platform.bFullCell = 1;
    platform.nFlight = 2;
    Load(s);
    cPlayer& p = P();
    cStageChara& b = StageChara.front();
    const double top = CellTop(5);
    ASSERT_EQ(b.m_dY, top);
    ASSERT_EQ(p.m_nHeight, 24);
    p.m_dY = top - k.startGap - 23;  // its bottom row startGap above the top
    p.ClampY(-1);
    p.m_dSpeedY = k.fall - 1;  // plus gravity: fall - 0.5, then fall
    auto rise = [&] {
      b.m_dMoveY = -2;
      ASSERT_EQ(Steps(1), 0);
    };
    // Step 1: still above the platform (now at top - 2).
    rise();
    EXPECT_FALSE(p.m_bRiding);
    EXPECT_EQ(p.m_dSpeedY, k.fall - 0.5);
    EXPECT_EQ(p.m_dBottom, top - k.startGap + k.fall - 0.5);
    EXPECT_LT(p.m_dBottom, b.m_dY);
    // Step 2: the fall carries the feet past the platform's top (now top - 4).
    rise();
    EXPECT_TRUE(p.m_bRiding);
    EXPECT_EQ(p.m_nRiddenId, b.m_nId);
    EXPECT_EQ(p.m_dSpeedY, 0);
    EXPECT_EQ(b.m_dY, top - 4);
    EXPECT_EQ(p.m_dY, top - 28);
    EXPECT_EQ(p.m_dBottom, top - 5);
    // Step 3: carried up with the platform.
    rise();
    EXPECT_TRUE(p.m_bRiding);
    EXPECT_EQ(p.m_dY, top - 30);
    EXPECT_EQ(p.m_dBottom, b.m_dY - 1);
    EXPECT_EQ(p.m_dX, CellLeft(4) + 8.5);  // never pushed aside
    StageChara.clear();
    Player.clear();
  }
}

// The platform's flows of "ridden by the player" (trigger 16, here setting common
// variable 1) and "ridden by a character" (trigger 17, common variable 2): the
// player riding it starts both, a stage character riding it only the second.
TEST_F(PlayStepTest, APlatformRiddenByThePlayerRunsTriggers16And17AndByACharacter17Only) {
  BuildCommandParamTable();
  auto setsVariable = [](int trigger, int variable) {
    cEdCommand set;
    set.nType = 22;
    set.Values.assign({1, 0, variable, 0, 0, 0, 0, 1});  // common variable = 1
    cEdFlow f;
    f.nTrigger = static_cast<int8_t>(trigger);
    f.Commands.push_back(set);
    return f;
  };
  for (const bool player : {true, false}) {
    SCOPED_TRACE(player ? "the player rides" : "a character rides");
    cEdStage s = Stage(RowsOnFloor(player ? "....P" : "....E", player ? "....E" : "..P.E")).Build();
    cEdChara& platform = PlacedAt(s, 4, 8);
    platform.bFullCell = 1;
    platform.nFlight = 2;
    platform.Flows = {setsVariable(16, 1), setsVariable(17, 2)};
    Load(s);
    SaveData.CommonVars.assign(cSaveData::kCommonVars, 0);
    for (int& on : m_Scene->m_bRemoveOutOfRange) on = 0;
    cChara& rider = player ? static_cast<cChara&>(P()) : static_cast<cChara&>(StageChara.front());
    Steps(20);
    ASSERT_TRUE(rider.m_bRiding);
    EXPECT_EQ(SaveData.CommonVars.At(1), player ? 1 : 0);
    EXPECT_EQ(SaveData.CommonVars.At(2), 1);
    StageChara.clear();
    Player.clear();
  }
}

// A flying character meeting a block character by its flight option: 1 (through
// blocks) passes through it, 2 (hits blocks) is stopped at its side, 3 (dies on
// blocks) dies on touching it; the player so dies of a block character ("Dead 6").
// The flyer moves 2 dots a step from column 3 toward the block character at
// column 6.
TEST_F(PlayStepTest, AFlyingCharacterPassesIsStoppedOrDiesAtABlockCharacterByItsFlight) {
  enum Outcome { kPasses, kStopped, kDies };
  struct Case {
    bool player;
    int flight;
    Outcome outcome;
  } cases[] = {
      {true, 1, kPasses},  {true, 2, kStopped},  {true, 3, kDies},
      {false, 1, kPasses}, {false, 2, kStopped}, {false, 3, kDies},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << (k.player ? "the player" : "a character") << ", flight " << k.flight);
    cEdStage s = Stage(RowsOnFloor("", k.player ? "...P..E" : "P..E..E")).Build();
    cEdChara& flyer = PlacedAt(s, 3, 8);
    flyer.nFlight = static_cast<int8_t>(k.flight);
    flyer.nActivityRange = 3;
    PlacedAt(s, 6, 8).bFullCell = 1;
    Load(s);
    for (int& on : m_Scene->m_bRemoveOutOfRange) on = 0;
    cChara& c = k.player ? static_cast<cChara&>(P()) : static_cast<cChara&>(StageChara.front());
    const cStageChara& block = StageChara.back();
    ASSERT_TRUE(c.m_bFlying);
    for (int i = 0; i < 120 && !c.m_bDead; ++i) {
      c.m_dMoveX = 2;
      c.m_dSpeedY = 0;
      Steps(1);
    }
    EXPECT_EQ(c.m_bDead != 0, k.outcome == kDies);
    if (k.outcome == kPasses) {
      EXPECT_GT(c.m_dX, block.m_dRight);
    }
    if (k.outcome == kStopped) {
      EXPECT_LT(c.m_dRight, block.m_dX);
    }
    if (k.outcome == kDies) {
      EXPECT_GE(c.m_dRight, block.m_dX);
      if (k.player) {
        EXPECT_EQ(PlayerDeathCode(Events()), 6);
      }
    }
    StageChara.clear();
    Player.clear();
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");
  }
}

TEST_F(PlayStepTest, ABlockCharacterDescendingOntoThePlayerCrushesItAgainstTheFloor) {
  Rows rows = RowsOnFloor("", "..P");
  rows[5] = "..E";
  cEdStage s = Stage(rows).Build();
  cEdChara& press = PlacedAt(s, 2, 5);
  press.bFullCell = 1;
  press.nFlight = 1;  // through blocks: nothing but the player stops it
  Load(s);
  cStageChara& b = StageChara.front();
  int end = 0;
  for (int i = 0; i < 200 && !end; ++i) {
    b.m_dMoveY = 1;
    end = Steps(1);
  }
  ASSERT_GT(end, 0);
  EXPECT_TRUE(P().m_bDead);
  EXPECT_EQ(PlayerDeathCode(Events()), 6);
}

// The block character's push gives the right contact; the push that leaves the
// player deeper in the wall than its 15 backing moves of 0.1 can undo, the side
// collision that follows adds the left contact, and the crush test after it takes
// the player: "Dead 9".
TEST_F(PlayStepTest, ThePlayerPushedIntoAWallByABlockCharacterDiesAtTheLastCrushTest) {
  cEdStage s = Stage(RowsOnFloor("", "#.P...E")).Build();
  PlacedAt(s, 6, 8).bFullCell = 1;
  Load(s);
  cStageChara& b = StageChara.front();
  int end = 0;
  for (int i = 0; i < 300 && !end; ++i) {
    b.m_dMoveX = -1;
    end = Steps(1);
  }
  ASSERT_GT(end, 0);
  EXPECT_TRUE(P().m_bDead);
  EXPECT_EQ(PlayerDeathCode(Events()), 9);
  // The player was never pushed more than 1.5 dots into the wall.
  EXPECT_GE(P().m_dX, CellLeft(1) - 1.5);
}

// A change of the player's flight gives it a grace of two runs of its flows against
// being crushed; each run lowers it, so the crush that would have taken the player
// in one step takes it one step later.
TEST_F(PlayStepTest, TheCrushGraceKeepsAPlayerWhoseFlyingChangedAliveForTwoRunsOfItsFlows) {
  Rows rows = RowsOnFloor("", "..P");
  rows[5] = "..E";
  cEdStage s = Stage(rows).Build();
  cEdChara& press = PlacedAt(s, 2, 5);
  press.bFullCell = 1;
  press.nFlight = 1;
  auto pressDown = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      StageChara.front().m_dMoveY = 1;
      if (Steps(1)) return i + 1;
    }
    return 0;
  };
  Load(s);
  const int crushAt = pressDown(200);
  ASSERT_GT(crushAt, 1);
  ASSERT_TRUE(P().m_bDead);

  Load(s);
  ASSERT_EQ(pressDown(crushAt - 1), 0);
  ASSERT_EQ(P().m_nCrushGrace, 0);
  // By command, the player flies through blocks and walks again: its flight
  // changed, and the grace is not touched from here on.
  cEdCommand fly, walk;
  fly.nType = walk.nType = 23;
  fly.Values.assign({0, 3, 1});
  walk.Values.assign({0, 3, 0});
  ExecStatusOperation2(P(), fly);
  ExecStatusOperation2(P(), walk);
  EXPECT_EQ(pressDown(1), 0) << "the grace's first run: still 1 when the crush comes";
  EXPECT_FALSE(P().m_bDead);
  EXPECT_EQ(P().m_nCrushGrace, 1);
  EXPECT_EQ(pressDown(1), 1) << "its second run leaves 0: crushed";
  EXPECT_TRUE(P().m_bDead);
  EXPECT_EQ(P().m_nCrushGrace, 0);
}

// A block character coming down on the player's head pushes it onto a deadly
// floor. The bump's own check of the floor does not end the resolution: it goes on
// to its triggers, and the feet check after it takes the player ("Dead 8"), not
// the crush ("Dead 6").
TEST_F(PlayStepTest, AHeadBumpOntoADeadlyFloorKillsThroughTheLaterFeetCheck) {
  cEdBlock deadly;
  deadly.nGraphic = 3;
  deadly.nHitKind = 2;
  Rows rows = FloorRows("", std::string(30, 'D'));
  rows[4] = "..P";
  rows[7] = "..E";
  cEdStage s = Stage(rows).Kind('D', deadly).Build();
  cEdChara& press = PlacedAt(s, 2, 7);
  press.bFullCell = 1;
  press.nFlight = 1;  // through blocks
  Load(s);
  cStageChara& b = StageChara.front();
  cPlayer& p = P();
  int end = 0;
  for (int i = 0; i < 100 && !end; ++i) {
    // The player hangs still three dots above the floor as the block comes down.
    p.m_dSpeedY = 0;
    p.m_dY = CellTop(9) - p.m_nHeight - 2;
    p.ClampY(-1);
    b.m_dMoveY = 1;
    end = Steps(1);
  }
  ASSERT_GT(end, 0);
  EXPECT_TRUE(p.m_bDead);
  EXPECT_EQ(PlayerDeathCode(Events()), 8);
}

TEST_F(PlayStepTest, TheSideListHoldsTheBlockCharactersInListOrderAndLosesRemovedOnes) {
  cEdStage s = Stage(RowsOnFloor("", "..P.E.E.E.E")).Build();
  PlacedAt(s, 4, 8).bFullCell = 1;
  PlacedAt(s, 8, 8).bFullCell = 1;
  PlacedAt(s, 10, 8).bFullCell = 1;
  Load(s);
  std::vector<int> ids;
  for (cStageChara* c : m_Scene->m_BlockCharas) ids.push_back(c->m_nId);
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
  EraseStageChara(std::next(StageChara.begin(), 2));  // id 3
  ids.clear();
  for (cStageChara* c : m_Scene->m_BlockCharas) ids.push_back(c->m_nId);
  EXPECT_EQ(ids, (std::vector<int>{1, 4}));
  // The place test: a block character covers its cell, the open air does not.
  cStageChara probe;
  probe.m_nId = 99;
  probe.m_Def.nGiant = 1;
  probe.m_nWidth = probe.m_nHeight = 32;
  probe.m_dX = CellLeft(4);
  probe.m_dY = CellTop(8);
  probe.ClampX(-1);
  probe.ClampY(-1);
  EXPECT_TRUE(m_Scene->IsPlaceBlocked(probe));
  probe.m_dY = CellTop(5);
  probe.ClampY(-1);
  EXPECT_FALSE(m_Scene->IsPlaceBlocked(probe));
  probe.m_dY = CellTop(9);  // the floor
  probe.ClampY(-1);
  EXPECT_TRUE(m_Scene->IsPlaceBlocked(probe));
  probe.m_bFlying = 1;
  probe.m_nBlockContact = kPassBlocks;
  EXPECT_FALSE(m_Scene->IsPlaceBlocked(probe));
}

TEST_F(PlayStepTest, APlayerSqueezedSidewaysInTheAirDropsBelowInsteadOfDying) {
  Rows rows = RowsOnFloor("", "");
  rows[4] = ".E.E";
  rows[5] = "..P";
  cEdStage s = Stage(rows).Build();
  for (int col : {1, 3}) {
    cEdChara& b = PlacedAt(s, col, 4);
    b.bFullCell = 1;
    b.nFlight = 2;
  }
  Load(s);
  cStageChara& left = StageChara.front();
  cStageChara& right = StageChara.back();
  // The player hangs still between the two as they close in.
  bool squeezed = false;
  for (int i = 0; i < 40 && !squeezed; ++i) {
    left.m_dMoveX = 1;
    right.m_dMoveX = -1;
    P().m_dSpeedY = 0;
    P().m_dY = CellTop(4) + 4;
    P().ClampY(-1);
    ASSERT_EQ(Steps(1), 0) << i << ": dead " << PlayerDeathCode(Events());
    squeezed = P().m_dY >= left.m_dBottom;
  }
  ASSERT_TRUE(squeezed);
  EXPECT_FALSE(P().m_bDead);
  EXPECT_EQ(P().m_dY, left.m_dBottom + 1);
  EXPECT_EQ(P().LRUD[0] + P().LRUD[1], 0);
}

// A retry frees the characters of the attempt before and places the stage's
// again; the flows that run before the stage starts then see only the new ones.
// A warp in such a flow asks the place test over the block characters: under the
// older projects' rule (every character's start flows, no activity pass first)
// the block character of the new attempt is not active yet, and nothing of the
// attempt before (freed) may stand in for it. The warp lands where it landed at
// the first start, under both rules.
TEST_F(PlayStepTest, ARetrysStartFlowsWarpOverItsOwnBlockCharactersOnly) {
  for (int everyone : {0, 1}) {
    SCOPED_TRACE(everyone ? "every character's start flows" : "the active characters' start flows");
    SystemData.bCompat697 = everyone;
    cEdStage s = Stage(RowsOnFloor("", "..P..EE")).Build();
    PlacedAt(s, 5, 8).bFullCell = 1;
    cEdCommand warp = MakeMove(20, 0, 0, 2);  // one block to the left, onto the block character
    warp.bWithNext = 1;
    warp.pMove->nDistance = 2;
    PlacedAt(s, 6, 8).Flows.assign(1, MakeFlow(18, {warp}));
    Load(s);
    // Active before the start flows, the block character keeps the warp out: the
    // warper stays on its cell (its middle on the cell's), else it is a block left.
    const double first = Chara(2).m_dX;
    EXPECT_EQ(first, Chara(2).m_dPlaceX - Chara(2).m_nWidth / 2 + 0.5 - (everyone ? 32 : 0));
    Steps(3);
    SetStage(1, 0);
    EXPECT_EQ(Chara(2).m_dX, first) << "the retry";
    SetStage(1, 0);
    EXPECT_EQ(Chara(2).m_dX, first) << "the retry after it";
  }
}

}  // namespace

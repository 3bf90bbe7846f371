// Block collisions on fixture stages: the snap at a wall, the probes of a giant,
// deadly blocks, the cell underfoot, landing while rising, the blocks underfoot
// (jump block, conveyor, item block), the auto-scrolling screen's bottom, and
// values from damaged files.
#include <cmath>

#include "chara/jump_rules.h"
#include "tests/stage/play_step_fixture.h"

namespace {

using Rows = std::vector<std::string>;

cEdBlock Deadly() {
  cEdBlock b;
  b.nGraphic = 3;
  b.nHitKind = 2;
  return b;
}

cEdBlock Effect(int effect, int value) {
  cEdBlock b;
  b.nGraphic = 4;
  b.nHitKind = 1;
  b.nFloorEffect = static_cast<int8_t>(effect);
  b.nFloorValue = value;
  return b;
}

void PlaceAt(cChara& c, double x, double y) {
  c.m_dX = x;
  c.m_dY = y;
  c.ClampX(-1);
  c.ClampY(-1);
}

TEST_F(PlayStepTest, ARightEdgeInsideAWallSnapsToTheDotBeforeIt) {
  Load(Stage(FloorRows("..P.E.#")).Build());
  cStageChara& e = StageChara.front();
  // Its right edge at 129.7 dots into the wall's cell row: (129 & 31) + 1 = 2 back.
  const double wall = CellLeft(6);
  PlaceAt(e, wall + 1.7 - (e.m_nWidth - 1), CellTop(8));
  ASSERT_EQ(e.m_dRight, wall + 1.7);
  EXPECT_EQ(m_Scene->CollideRight(e), 0);
  EXPECT_DOUBLE_EQ(e.m_dRight, wall - 0.3);
  EXPECT_EQ(e.LRUD[1], 1);
  EXPECT_EQ(e.m_nWallSide, 1);
}

TEST_F(PlayStepTest, AGiantProbesItsEdgeInStepsOfItsUnscaledSize) {
  // A wall cell beside the middle of a two-cell-high giant's left edge.
  Rows rows = FloorRows("..P");
  rows[6] = "...#";
  Load(Stage(rows).Build());
  cChara probe;
  probe.m_nBaseWidth = probe.m_nBaseHeight = 32;
  probe.m_nWidth = probe.m_nHeight = 64;
  probe.m_nPass = 1;
  struct Case {
    int scale;
    bool hits;
  };
  // Scale 2 probes top, top + 31, top + 62; scale 1 only the top and top + 31
  // (both above the wall); a negative scale probes nothing; 10 probes far below.
  for (const Case c : {Case{2, true}, Case{1, false}, Case{0, false}, Case{-1, false}, Case{10, true}}) {
    SCOPED_TRACE(c.scale);
    probe.m_Def.nGiant = static_cast<int8_t>(c.scale);
    probe.ClearContacts();
    PlaceAt(probe, CellLeft(3) + 20, CellTop(5));
    m_Scene->CollideLeft(probe);
    EXPECT_EQ(probe.LRUD[0], c.hits ? 1 : 0);
  }
}

TEST_F(PlayStepTest, ADeadlyBlockKillsThePlayerAndStopsOthers) {
  struct Case {
    const char* row8;
    const char* floor;
    double move;
    int code;
  };
  // A deadly wall (Dead 1) and a deadly floor (Dead 4).
  for (const Case c : {Case{"..P..D", "##############################", 2.0, 1},
                       Case{"", "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD", 0, 4}}) {
    SCOPED_TRACE(c.code);
    Rows rows = FloorRows(c.row8, c.floor);
    if (c.code == 4) rows[2] = "..P";
    Load(Stage(rows).Kind('D', Deadly()).Build());
    int end = 0;
    for (int i = 0; i < 300 && !end; ++i) {
      P().m_dMoveX = c.move;
      end = Steps(1);
    }
    EXPECT_GT(end, 0);
    EXPECT_EQ(PlayerDeathCode(Events()), c.code);
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");
  }
  // A stage character stops at a deadly wall as at any wall.
  Load(Stage(FloorRows("..P.E.D")).Kind('D', Deadly()).Build());
  cStageChara& e = StageChara.front();
  for (int i = 0; i < 100; ++i) {
    e.m_dMoveX = 2;
    ASSERT_EQ(Steps(1), 0);
  }
  EXPECT_FALSE(e.m_bDead);
  EXPECT_EQ(static_cast<int>(e.m_dRight), CellLeft(6) - 1);
}

TEST_F(PlayStepTest, TheStrongerCellAndThenTheNearerToTheMiddleIsUnderfoot) {
  // Kind 1 under the left half of the feet, kind 2 under the right half.
  Load(Stage(FloorRows("", "...##DD")).Kind('D', Deadly()).Build());
  cPlayer& p = P();
  const int shift = m_Scene->m_ScrollX.m_nStrideShift;
  PlaceAt(p, CellLeft(4) + 24, CellTop(8) + 32 - p.m_nHeight + 1);  // the feet in row 9
  EXPECT_EQ(m_Scene->FindFootCell(p), CellIndexAt(15, 19, shift));
  // Equal kinds: the cell under the middle of the feet.
  PlaceAt(p, CellLeft(3) + 20, p.m_dY);
  EXPECT_EQ(m_Scene->FindFootCell(p), CellIndexAt(13, 19, shift));
}

TEST_F(PlayStepTest, ARisingCharacterLandsOnlyWithTheRisingLandingSwitch) {
  Load(Stage(FloorRows("")).Build());
  cPlayer& p = P();
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    SystemData.bRiseLanding = on;
    PlaceAt(p, CellLeft(3), CellTop(9) + 4 - p.m_nHeight);  // the feet 4 dots into the floor
    p.m_dSpeedY = -1;
    p.ClearContacts();
    m_Scene->CollideDown(p);
    EXPECT_EQ(p.LRUD[3], on);
  }
}

// A jump block's height is a signed byte, as every jump's height is: X = 259 jumps
// as its low byte, 3 half blocks, as X = 3 does.
TEST_F(PlayStepTest, AJumpBlockLaunchesAndAConveyorCarries) {
  int launches = 0;
  for (int value : {3, 259}) {
    SCOPED_TRACE(value);
    Load(Stage(FloorRows("..P", std::string(30, 'J'))).Level(12).Kind('J', Effect(1, value)).Build());
    cPlayer& p = P();
    bool launched = false;
    for (int i = 0; i < 40 && !launched; ++i) {
      Steps(1);
      launched = p.m_dSpeedY < 0;
    }
    ASSERT_TRUE(launched);
    // A 3-hbl (48-dot) jump on every landing: at N = 2, g = G / 4, the player's
    // speed (-g - sqrt(g (g + 8 x 48))) / 2 x (0.99 - 0.025 G), and gravity adds g
    // later in the same step.
    const double G = StageData.dGravity, g = G / 4;
    const double launch = (-g - std::sqrt(g * (g + 8 * 48))) / 2 * (0.99 - 0.025 * G);
    EXPECT_DOUBLE_EQ(p.m_dSpeedY, launch + g);
    int these = 1;
    for (int i = 0; i < 400; ++i) {
      const double before = p.m_dSpeedY;
      Steps(1);
      if (before >= 0 && p.m_dSpeedY < 0) {
        ++these;
        EXPECT_DOUBLE_EQ(p.m_dSpeedY, launch + g) << "launch " << these;
      }
    }
    EXPECT_GE(these, 3);
    launches += these;
  }
  const std::vector<std::string> ev = Events();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "{\"ev\":\"se\",\"n\":10}"), launches);

  // A conveyor to the right with X = 10 at two steps a frame: half a dot a step.
  Load(Stage(FloorRows("..P", std::string(30, 'C'))).Level(12).Kind('C', Effect(5, 10)).Build());
  Steps(20);  // settled on it
  const double x0 = P().m_dX;
  Steps(40);
  EXPECT_NEAR(P().m_dX - x0, 20.0, 1.0);
  EXPECT_EQ(P().m_nBlockEffect, 5);
  EXPECT_DOUBLE_EQ(P().m_dBlockEffectAmount, 0.5);
}

// A conveyor stops a run against it, each step it carries the player: to the left
// (effect 4) a run to the right loses its speed, to the right (effect 5) a run
// to the left; a run with the conveyor keeps its speed.
TEST_F(PlayStepTest, AConveyorStopsARunAgainstIt) {
  const struct {
    int effect;
    double run, kept;
  } cases[] = {{4, 1, 0}, {4, -1, -1}, {5, -1, 0}, {5, 1, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << k.effect << ", run " << k.run);
    Load(Stage(FloorRows("..P", std::string(30, 'C'))).Level(12).Kind('C', Effect(k.effect, 10)).Build());
    cPlayer& p = P();
    Steps(20);  // settled on it
    ASSERT_EQ(p.m_nBlockEffect, k.effect);
    for (int i = 0; i < 4; ++i) {
      p.m_dMoveX = k.run;
      Steps(1);
      EXPECT_DOUBLE_EQ(p.m_dMoveX, k.kept) << "step " << i;
    }
  }
}

// A speed-change block pushes the run speed by 4/60 x (X% - 1) a step at one step
// a frame while it is stood on: X = 100 changes nothing, 200 adds 1/15 a step, 50
// takes 1/30 a step down to 0 and no further. X counts whole: 300 adds twice what
// 200 adds, and 256 is 2.56 times the speed, not its low byte 0. A speed that
// friction brings to 0 on it stays 0 (no creep back the other way), and once the
// player has left it the plain floor changes nothing.
TEST_F(PlayStepTest, ASpeedBlockPushesTheRunSpeedOnlyWhileStoodOnAndNeverAcrossZero) {
  const struct {
    int value;
    bool friction, leave;
    double start, end;
  } cases[] = {{100, false, false, 1, 1}, {200, false, false, 1, 4},  {50, false, false, 1, 0},
               {300, false, false, 1, 7}, {256, false, false, 1, 1 + 45 * 1.56 / 15},
               {200, true, false, 0.5, 0}, {200, false, true, 1, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "X " << k.value << (k.friction ? " with friction" : "")
                                    << (k.leave ? " after leaving it" : ""));
    Load(Stage(FloorRows("..P", std::string(12, 'S') + std::string(18, '#'))).Kind('S', Effect(3, k.value)).Build());
    cPlayer& p = P();
    Steps(20);  // settled on it
    ASSERT_EQ(p.m_nBlockEffect, 3);
    if (k.leave) {
      PlaceAt(p, CellLeft(20), p.m_dY);
      Steps(1);  // plain floor underfoot
    }
    if (k.friction) p.m_dFriction = StopToFriction(StageData.Timing(), p.m_Def.stop);
    p.m_dMoveX = k.start;
    for (int i = 0; i < 45; ++i) {
      const double x = p.m_dX;
      Steps(1);
      if (p.m_dMoveX < 0 || p.m_dX < x) {
        ADD_FAILURE() << "turned around at step " << i << ": move speed " << p.m_dMoveX;
        break;
      }
    }
    EXPECT_NEAR(p.m_dMoveX, k.end, 1e-9);
  }
}

// At two steps a frame a speed-change block's countdown outlives the step that
// set it; a flight that begins then ends the effect: a flying player stands on no
// block, and its run speed is left alone as at one step a frame.
TEST_F(PlayStepTest, AFlightEndsTheEffectOfTheBlockUnderfoot) {
  Load(Stage(FloorRows("..P", std::string(30, 'S')), 12).Kind('S', Effect(3, 200)).Build());
  cPlayer& p = P();
  Steps(20);  // settled on it
  for (int i = 0; i < 4 && p.m_nBlockEffectCount != 1; ++i) Steps(1);
  ASSERT_EQ(p.m_nBlockEffect, 3);
  ASSERT_EQ(p.m_nBlockEffectCount, 1);
  p.ChangeFlight(1);
  p.m_dMoveX = 1;
  Steps(10);
  EXPECT_EQ(p.m_nBlockEffect, 0);
  EXPECT_EQ(p.m_nBlockEffectCount, 0);
  EXPECT_DOUBLE_EQ(p.m_dMoveX, 1);
}

TEST_F(PlayStepTest, AnItemBlockGivesItsItemAtOnceAndThenOnceASecond) {
  cEdBlock giver = Effect(0, 0);
  giver.nItemLinkKind = 2;
  giver.nItemLinkIndex = 1;
  cEdStage s = Stage(FloorRows("..P", std::string(30, 'I'))).Kind('I', giver).Build();
  s.PaletteItems.At(1).nGraphic = 1;
  Load(s);
  cPlayer& p = P();
  int gifts = 0, last = 0;
  for (int i = 0; i < 130; ++i) {
    Steps(1);
    if (p.m_nItemBlockCount > last) ++gifts;
    last = p.m_nItemBlockCount;
  }
  // Steps 1 (or the first landing), 61 and 121.
  EXPECT_EQ(gifts, 3);
}

TEST_F(PlayStepTest, AWalkingPlayerBelowAnAutoScrollingScreenDiesAndAFlyingOneIsHeld) {
  for (int flying : {0, 1}) {
    SCOPED_TRACE(flying);
    Rows rows(30, "");
    rows[28] = "..P";
    rows[29] = std::string(30, '#');
    cPlayStage st = Stage(rows);
    st.Settings().bAutoScrollY = 1;
    st.Settings().nAutoScrollSpeedY = -40;  // upward, four dots a frame
    Load(st.Build());
    if (flying) P().ChangeFlight(2);
    int end = 0;
    for (int i = 0; i < 400 && !end; ++i) end = Steps(1);
    if (flying) {
      EXPECT_EQ(end, 0);
      EXPECT_LE(P().m_dBottom, m_Scene->m_ScrollY.m_dPos + 480);
    } else {
      EXPECT_GT(end, 0);
      EXPECT_EQ(PlayerDeathCode(Events()), 3);
    }
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");
  }
}

TEST_F(PlayStepTest, ValuesFromDamagedFilesNeitherHangNorCrash) {
  cEdBlock odd = Effect(9, 100000);  // an effect beyond the list, a value beyond a byte
  odd.nHitKind = 7;                 // a kind beyond the list collides as solid
  Load(Stage(FloorRows("..P", std::string(30, 'X'))).Level(-5).Kind('X', odd).Build());
  EXPECT_EQ(StageData.Timing().nSteps, 1);  // a level below 1 plays as 1
  cPlayer& p = P();
  for (int i = 0; i < 30; ++i) {
    p.m_dMoveX = 1e6;  // a million dots a step: held to the speed limit
    Steps(1);
  }
  EXPECT_FALSE(p.m_bDead);
  EXPECT_TRUE(std::isfinite(p.m_dX));
  EXPECT_LT(p.m_dBottom, CellTop(9));
  // A character far beyond the map's margin reads empty cells.
  cStageChara& far = StageChara.emplace_back();
  far.m_nId = 77;
  far.m_Def.nGiant = 1;
  far.m_nWidth = far.m_nHeight = far.m_nBaseWidth = far.m_nBaseHeight = 32;
  PlaceAt(far, -5000, -3000);
  EXPECT_EQ(m_Scene->CollideX(far), 0);
  EXPECT_EQ(m_Scene->CollideY(far), 0);
  EXPECT_FALSE(m_Scene->IsPlaceBlocked(far));
  PlaceAt(far, 1e9, 1e9);
  EXPECT_FALSE(m_Scene->IsPlaceBlocked(far));
}

}  // namespace

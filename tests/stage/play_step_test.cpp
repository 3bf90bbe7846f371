// The play step on fixture stages: the order of acting, landing and walls,
// lifetimes, deaths of characters with and without their death effect, and
// characters that remove themselves or summon others during their turn.
#include <climits>

#include "chara/arrange.h"
#include "chara/command_param_table.h"
#include "chara/firing.h"
#include "chara/jump_run.h"
#include "data/command.h"
#include "data/shot_def.h"
#include "tests/stage/play_step_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// Ten rows: the player in the air at column 2, a solid floor on the last row.
TEST_F(PlayStepTest, EachStepActsInItsOrderBlockCharactersFirst) {
  // An enemy placed before the block character in the list still acts after it.
  cEdStage s = Stage(FloorRows("..P.E.E")).Build();
  PlacedAt(s, 6, 8).bFullCell = 1;
  Load(s);
  ASSERT_EQ(StageChara.size(), 2u);
  const int enemy = StageChara.front().m_nId, block = StageChara.back().m_nId;
  for (int& on : m_Scene->m_bRemoveOutOfRange) on = 0;
  EXPECT_EQ(Steps(1), 0);
  EXPECT_EQ(Turns(), (std::vector<std::string>{"block " + std::to_string(block), "player 0",
                                               "chara " + std::to_string(enemy), "contacts 0", "pickup 0"}));
  // With the out-of-range switch on, the first step of a frame removes what has
  // left its range, after the characters and shots.
  Turns().clear();
  m_Scene->m_bRemoveOutOfRange[0] = 1;
  Steps(1);
  EXPECT_EQ(Turns()[3], "range 0");
}

TEST_F(PlayStepTest, AFallingPlayerLandsOnTheFloorAndStaysOnIt) {
  Rows rows(10, "");
  rows[2] = "..P";
  rows[9] = std::string(30, '#');
  Load(Stage(rows).Build());
  cPlayer& p = P();
  int landed = 0;
  for (int i = 1; i <= 200 && !landed; ++i) {
    Steps(1);
    if (p.LRUD[3]) landed = i;
  }
  ASSERT_GT(landed, 0);
  // The feet on the last dot row above the floor's cells, the fall stopped.
  EXPECT_EQ(static_cast<int>(p.m_dBottom), CellTop(9) - 1);
  EXPECT_EQ(p.m_dSpeedY, 0);
  EXPECT_NE(CellBlock(p.m_nCellUnder), nullptr);
  // Standing: the feet never sink into the floor.
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    ASSERT_LT(p.m_dBottom, CellTop(9));
    ASSERT_GE(p.m_dBottom, CellTop(9) - 2);
  }
  EXPECT_FALSE(p.m_bDead);
}

TEST_F(PlayStepTest, AStandingCharacterSinksWithinItsDotRowAndLandsAgainNeverFallingUnderAWeakGravity) {
  // Gravity acts while a character stands: its feet sink through the last dot row
  // above the floor and snap back when they reach the floor's cell, the fraction
  // kept. Its dot row and its picture on the screen never move, the landings come
  // again, and under a weak gravity, where they come later than the airborne
  // threshold, it still does not fall.
  struct Case {
    double gravity;
    int level;
  } cases[] = {{0.4, 10}, {1.0, 11}, {9.0, 11}, {0.05, 3}, {0.02, 10}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "gravity " << k.gravity << " level " << k.level);
    Load(Stage(FloorRows("..P...E"), k.level).Gravity(k.gravity).Build());
    cPlayer& p = P();
    cStageChara& e = StageChara.front();
    const int n = StageData.Timing().nSteps;
    Steps(20 * n);
    p.UpdateScreenRect();
    const int playerTop = p.m_nScreenTop, charaTop = e.CalcScreenRect();
    int playerLandings = 0, charaLandings = 0;
    for (int i = 0; i < 60 * n; ++i) {
      Steps(1);
      ASSERT_EQ(static_cast<int>(p.m_dBottom), CellTop(9) - 1);
      ASSERT_EQ(static_cast<int>(e.m_dBottom), CellTop(9) - 1);
      p.UpdateScreenRect();
      ASSERT_EQ(p.m_nScreenTop, playerTop);
      ASSERT_EQ(e.CalcScreenRect(), charaTop);
      ASSERT_EQ(p.m_bFalling, 0);
      ASSERT_EQ(e.m_bFalling, 0);
      playerLandings += p.LRUD[3];
      charaLandings += e.LRUD[3];
    }
    EXPECT_GT(playerLandings, 0);
    EXPECT_GT(charaLandings, 0);
    EXPECT_FALSE(p.m_bDead);
    StageChara.clear();
    Player.clear();
  }
}

// A character whose feet rest on the last dot row above a floor, not rising, with
// its airborne count at the threshold: below 0.125 dots a step gravity may not have
// landed it again in time, so it still stands; from 0.125 on the landing would
// have come, and it counts as falling as any other.
TEST_F(PlayStepTest, OnlyAGravityTooWeakToLandItInTimeKeepsAStandingCharacterFromFalling) {
  struct Case {
    double gravity;
    bool falls;
  } cases[] = {{0.05, false}, {0.124, false}, {0.125, true}, {1.0, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gravity);
    Load(Stage(FloorRows("..P...E")).Gravity(k.gravity).Build());
    ASSERT_EQ(StageData.Timing().dGravityPerStep, k.gravity);
    cStageChara& e = StageChara.front();
    e.m_dY = CellTop(9) - e.m_nHeight;
    e.ClampY(-1);
    e.m_dSpeedY = 0;
    e.m_bFalling = 0;
    e.m_nAirSteps = StageData.Timing().nSteps8 - 1;
    EXPECT_EQ(m_Scene->CollideDown(e), 0);
    EXPECT_EQ(e.m_bFalling != 0, k.falls);
    StageChara.clear();
    Player.clear();
  }
}

TEST_F(PlayStepTest, AJumpCommandOfAStandingCharacterWaitsForItsNextLandingEvenUnderAWeakGravity) {
  // A standing character may start its jump only in a step after a landing. Under
  // a weak gravity the next landing can come later than the command waits for
  // ground; standing, it jumps then all the same. One in the air gives up.
  struct Case {
    double gravity;
    int row;  // where it is placed: 8 stands on the floor, 2 falls
    bool jumps;
  } cases[] = {{0.4, 8, true}, {0.1, 8, true}, {0.05, 8, true}, {0.05, 2, false}};
  for (const Case& k : cases) {
    for (int wait = 0; wait < 60; wait += 3) {
      SCOPED_TRACE(testing::Message() << "gravity " << k.gravity << " row " << k.row << " after " << wait);
      Rows rows(10, "");
      rows[k.row] = "......E";
      rows[9] = std::string(30, '#');
      Load(Stage(rows, 10).Gravity(k.gravity).Build());
      cStageChara& e = StageChara.front();
      Steps((k.row == 8 ? 200 : 0) + wait);
      cJumpRun run;
      run.dSpeed = -3;
      run.nCountdown = 1000;
      for (int i = 0; i < 200 && !run.bStarted; ++i) {
        e.StepJump(run);
        ++run.nStepCount;
        Steps(1);
      }
      ASSERT_EQ(run.bStarted, 1);
      EXPECT_EQ(run.nCountdown != 0, k.jumps);
      EXPECT_EQ(e.m_bRising != 0, k.jumps);
      StageChara.clear();
      Player.clear();
    }
  }
}

TEST_F(PlayStepTest, WallsStopTheWalkOnBothSides) {
  // Walls at columns 0 and 6 on the player's row.
  Load(Stage(FloorRows("#.P...#")).Build());
  cPlayer& p = P();
  for (int i = 0; i < 80; ++i) {
    p.m_dMoveX = 2.5;
    Steps(1);
    ASSERT_LT(p.m_dRight, CellLeft(6));
  }
  EXPECT_EQ(static_cast<int>(p.m_dRight), CellLeft(6) - 1);
  EXPECT_EQ(p.m_nWallSide, 1);
  for (int i = 0; i < 120; ++i) {
    p.m_dMoveX = -2.5;
    Steps(1);
    ASSERT_GE(p.m_dX, CellLeft(1));
  }
  EXPECT_EQ(static_cast<int>(p.m_dX), CellLeft(1));
  EXPECT_EQ(p.m_nWallSide, 0);
  EXPECT_EQ(p.LRUD[0], 1);
}

TEST_F(PlayStepTest, LifetimesCountLogicStepsAndUnlimitedNeverEnds) {
  Load(Stage(FloorRows("..P.E.E.E")).Build());
  auto it = StageChara.begin();
  cStageChara& three = *it++;
  cStageChara& zero = *it++;
  cStageChara& unlimited = *it;
  const int idThree = three.m_nId, idZero = zero.m_nId, idUnlimited = unlimited.m_nId;
  three.m_nLifetime = 3;
  zero.m_nLifetime = 0;
  unlimited.m_nLifetime = INT_MAX;
  auto alive = [](int id) {
    for (const cStageChara& c : StageChara)
      if (c.m_nId == id) return true;
    return false;
  };
  Steps(1);
  EXPECT_FALSE(alive(idZero));
  Steps(2);
  EXPECT_TRUE(alive(idThree));
  Steps(1);  // the fourth step
  EXPECT_FALSE(alive(idThree));
  Steps(50);
  EXPECT_TRUE(alive(idUnlimited));
  EXPECT_EQ(Chara(idUnlimited).m_nLifetime, INT_MAX);
}

// A character or item summon keeps its lifetime where the editor and the arranges
// put it: 15 tenths, set on the command by an arrange, live 180 logic steps at two
// steps a frame and are gone in the 181st; with the lifetime switched off they
// stay. The shot's own lifetime fields play no part.
TEST_F(PlayStepTest, ASummonLivesTheTenthsItsCommandHolds) {
  BuildCommandParamTable();
  const struct {
    int type, lifetimeOn;
  } cases[] = {{14, 1}, {15, 1}, {14, 0}, {15, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " switch " << k.lifetimeOn);
    Load(Stage(FloorRows("..P...E"), 12).Build());
    ASSERT_EQ(StageData.Timing().nSteps, 2);
    cStageChara& firer = StageChara.front();
    firer.m_Vars.At(1) = 15;
    cEdCommand summon;
    summon.nType = static_cast<uint8_t>(k.type);
    NewEdShot(summon.pShot);
    cEdShot& d = *summon.pShot;
    d.nCount = 1;
    d.nPaletteKind = 1;
    d.nPaletteIndex = static_cast<int16_t>(k.type == 14 ? StageData.PaletteCharas.Count() - 1 : 1);
    d.bRange = static_cast<int8_t>(k.lifetimeOn);
    d.bLifetime = static_cast<int8_t>(1 - k.lifetimeOn);  // the shot's switch and tenths: not a summon's
    d.nLifetime = 1;
    // "=" character variable 1 on the lifetime, parameter 0 of both summons.
    cArrangeEntry arrange;
    for (int v : {k.type, 0, 0, 2, 1}) arrange.push_back(v);
    ApplyArrange(summon, arrange, firer);
    ASSERT_EQ(d.nRange, 15);
    cCommandRun run;
    run.pCommand = &summon;
    const size_t charas = StageChara.size(), items = ItemList.size();
    if (k.type == 14) SummonCharasByPattern(firer, &run, d);
    else SummonItemsByPattern(firer, &run, d);
    auto summoned = [&] { return k.type == 14 ? StageChara.size() > charas : ItemList.size() > items; };
    ASSERT_TRUE(summoned());
    int steps = 0;
    while (summoned() && steps < 400) {
      Steps(1);
      ++steps;
    }
    if (k.lifetimeOn)
      EXPECT_EQ(steps, 181);
    else
      EXPECT_EQ(steps, 400);
    StageChara.clear();
    ItemList.clear();
    Player.clear();
  }
}

TEST_F(PlayStepTest, ACharacterWithoutHpStaysDeadForItsEffectOrIsErasedAtOnce) {
  for (int effect : {1, 0}) {
    SCOPED_TRACE(effect);
    Load(Stage(FloorRows("..P.E")).Build());
    SystemData.bDeathEffect = effect;
    StageChara.front().m_nHP = 0;
    const int id = StageChara.front().m_nId;
    EXPECT_EQ(Steps(1), 0);
    const std::vector<std::string> ev = Events();
    const bool sound9 = std::find(ev.begin(), ev.end(), "{\"ev\":\"se\",\"n\":9}") != ev.end();
    if (effect) {
      ASSERT_EQ(StageChara.size(), 1u);
      EXPECT_TRUE(StageChara.front().m_bDead);
      EXPECT_TRUE(sound9);
    } else {
      EXPECT_TRUE(StageChara.empty());
      EXPECT_FALSE(sound9);
    }
    EXPECT_NE(std::find(ev.begin(), ev.end(), "{\"ev\":\"dead\",\"id\":" + std::to_string(id) + ",\"code\":0}"),
              ev.end());
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");  // a fresh trace for the next case
  }
}

// A character's own vertical move out of the stage, by its flight: a walking one
// that falls into the margin below the stage (bottom 640 here) dies there as a
// killed one does (sound 9, its death traced); a flying one leaves without dying
// only at an outer end (top 0, bottom 960), passing the margins on its way; a
// walking one pushed to the top end stays.
TEST_F(PlayStepTest, ACharacterFallingOutOfTheStageDiesAndOneFlyingOffItsEndsLeaves) {
  enum Outcome { kDies, kLeaves, kStays };
  struct Case {
    const char* what;
    int flight;
    double speed;  // dots a step given anew each step; 0: gravity alone
    Outcome outcome;
  } cases[] = {
      {"walking, falling", 0, 0, kDies},
      {"flying down", 1, 10, kLeaves},
      {"flying up", 1, -10, kLeaves},
      {"walking, pushed up", 0, -10, kStays},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cEdStage s = Stage(FloorRows("..P.....E", "#####")).Build();
    cEdChara& e = PlacedAt(s, 8, 8);
    e.nFlight = static_cast<int8_t>(k.flight);
    e.nActivityRange = 3;  // acts out of view too
    Load(s);
    for (int& on : m_Scene->m_bRemoveOutOfRange) on = 0;
    cStageChara& c = StageChara.front();
    const std::string dead = "{\"ev\":\"dead\",\"id\":" + std::to_string(c.m_nId) + ",\"code\":0}";
    bool inMargin = false;
    for (int step = 0; step < 300 && !StageChara.empty() && !c.m_bDead; ++step) {
      if (k.speed != 0 && k.flight) c.m_dMoveY = k.speed;
      if (k.speed != 0 && !k.flight) c.m_dSpeedY = k.speed;
      Steps(1);
      if (!StageChara.empty() && (c.m_dBottom >= 640 || c.m_dY < 320)) inMargin = true;
    }
    const std::vector<std::string> ev = Events();
    const bool traced = std::find(ev.begin(), ev.end(), dead) != ev.end();
    const bool sound9 = std::find(ev.begin(), ev.end(), "{\"ev\":\"se\",\"n\":9}") != ev.end();
    EXPECT_TRUE(inMargin);
    EXPECT_EQ(traced, k.outcome == kDies);
    EXPECT_EQ(sound9, k.outcome == kDies);
    EXPECT_EQ(StageChara.empty(), k.outcome == kLeaves);
    if (k.outcome == kStays) {
      EXPECT_FALSE(c.m_bDead);
      EXPECT_EQ(c.m_dY, 0);
    }
    StageChara.clear();
    Player.clear();
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");
  }
}

// A character whose HP ran out clears the stage while it dies, by a stage-clear
// command of its death flow or of the item it carries, and so does the player by
// its death flow: each is left alive (and leaves with the clear), so the trace
// writes no death for it.
TEST_F(PlayStepTest, ADeathCutShortByAStageClearIsNotTraced) {
  BuildCommandParamTable();
  enum class eBy { kCharaFlow, kCharaItem, kPlayerFlow };
  const struct {
    const char* name;
    eBy by;
  } cases[] = {{"a character's death flow clears the stage", eBy::kCharaFlow},
               {"a character's carried item clears the stage", eBy::kCharaItem},
               {"the player's death flow clears the stage", eBy::kPlayerFlow}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    cEdStage s = Stage(FloorRows("..P.E")).Build();
    cEdFlow onDeath;
    onDeath.nTrigger = 3;
    cEdCommand clear;
    clear.nType = 17;
    clear.Values.assign(3, 0);
    onDeath.Commands.push_back(clear);
    if (k.by == eBy::kCharaFlow) PlacedAt(s, 4, 8).Flows.push_back(onDeath);
    if (k.by == eBy::kPlayerFlow) PlacedAt(s, 2, 8).Flows.push_back(onDeath);
    Load(s);
    cStageChara& c = StageChara.front();
    if (k.by == eBy::kCharaItem) {
      cEdCommand itemClear;
      itemClear.nSet = cEdCommand::kItemSet;
      itemClear.nType = 2;
      itemClear.Values.assign(9, 0);
      itemClear.Values[0] = 3;
      c.m_Item.m_nGraphic = c.m_Item.m_Def.nGraphic = 1;
      c.m_Item.m_bActive = 1;
      c.m_Item.m_Def.Commands = {itemClear};
    }
    cChara& dying = k.by == eBy::kPlayerFlow ? static_cast<cChara&>(P()) : c;
    dying.m_nHP = 0;
    m_Scene->m_bStatusDeath = 1;
    EXPECT_EQ(Steps(1), 1);
    EXPECT_EQ(m_Scene->m_nPhase, cStageScene::kStageClear);
    EXPECT_FALSE(dying.m_bDead);
    const std::vector<std::string> ev = Events();
    for (const std::string& e : ev) EXPECT_EQ(e.find("\"ev\":\"dead\""), std::string::npos) << e;
    StageChara.clear();
    Player.clear();
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");  // a fresh trace for the next case
  }
}

// A character's own turn removes it and summons another: the list walk goes on.
void RemoveSelfAndSummon(const char* turn, int id) {
  if (std::string(turn) != "chara") return;
  for (auto it = StageChara.begin(); it != StageChara.end(); ++it)
    if (it->m_nId == id) {
      RemoveStageChara(it);
      break;
    }
  StageChara.emplace_back();
  StageChara.back().m_nId = 100 + id;
}

TEST_F(PlayStepTest, ACharacterThatRemovesItselfOrSummonsDuringItsTurnIsSafe) {
  Load(Stage(FloorRows("..P.E.E")).Build());
  SetPlayStepWatcher(&RemoveSelfAndSummon);
  EXPECT_EQ(Steps(1), 0);
  SetPlayStepWatcher(nullptr);
  // Both acted and were erased at the step's removal point; their summons stay.
  ASSERT_EQ(StageChara.size(), 2u);
  EXPECT_EQ(StageChara.front().m_nId, 101);
  EXPECT_EQ(StageChara.back().m_nId, 102);
  EXPECT_TRUE(m_Scene->m_CharaGroups.At(1).size() == 1u);  // only the player is left in the force list
}

// Three characters leave in one step, each its own way: one vanishes by a status
// operation, one by a vanish command on its own force, one walks off the stage's
// side. Three characters later in the list aim at them; each has a flow whose
// distance condition on its target (any distance) sets a common variable. The
// ones that left are no target any more in the same step, so no variable is set.
TEST_F(PlayStepTest, ACharacterRemovedInAStepIsNoTargetForTheRestOfIt) {
  BuildCommandParamTable();
  cEdStage s = Stage(FloorRows("..P.E.E.E.E.E.E")).Build();
  auto flowOf = [](cEdCommand command) {
    cEdFlow f;
    f.Commands.push_back(command);
    return f;
  };
  auto command = [](int type, std::vector<int32_t> values) {
    cEdCommand c;
    c.nType = static_cast<uint8_t>(type);
    c.Values.assign(values.begin(), values.end());
    return c;
  };
  const int leavers[] = {4, 6, 8}, aimers[] = {10, 12, 14};
  PlacedAt(s, leavers[0], 8).Flows.push_back(flowOf(command(23, {0, 0, 0})));  // vanish: itself
  PlacedAt(s, leavers[1], 8).Flows.push_back(flowOf(command(24, {0, 3, 1})));  // every character of force 3
  for (int k = 0; k < 3; ++k) {
    PlacedAt(s, leavers[k], 8).nPassValue = static_cast<int8_t>(2 + k);
    cEdChara& aimer = PlacedAt(s, aimers[k], 8);
    aimer.nPassValue = 5;
    // Common variable k + 1 = 1 while the target lies within 1600 hbl.
    cEdFlow f = flowOf(command(22, {1, 0, k + 1, 0, 0, 0, 0, 1}));
    cEdCondition near;
    near.nKind = cEdCondition::kDistance;
    near.nSubject = 1;
    near.nValue = 1600;
    near.nShape = 6;
    f.Conditions.push_back(near);
    aimer.Flows.push_back(f);
  }
  Load(s);
  ASSERT_EQ(StageChara.size(), 6u);
  std::vector<cStageChara*> c;
  for (cStageChara& x : StageChara) c.push_back(&x);
  // The third walks off the left side in its move.
  cStageChara& walker = *c[2];
  walker.m_dX = 2;
  walker.m_dMoveX = -5;
  walker.m_bIgnoreX = walker.m_bIgnoreY = 1;
  for (int k = 0; k < 3; ++k) c[3 + k]->SetTarget(c[k]);
  EXPECT_EQ(Steps(1), 0);
  ASSERT_EQ(StageChara.size(), 3u);  // the three left at the step's end
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(c[3 + k]->m_pTarget, nullptr);
    EXPECT_EQ(SaveData.CommonVars.At(k + 1), 0);
  }
}

// A character that vanished earlier in the other characters' walk stays in its
// force's list until the step's sweep. A later character's target command passes
// it by, nearest or first, in that force or in every force, and aims at the other
// one of the force, still in play: the one that vanished lies two cells from the
// searcher and first in the list, the other three cells away; the player fails the
// variable filter (variable 0 = 7).
TEST_F(PlayStepTest, ATargetSearchPassesByACharacterThatVanishedEarlierInTheStep) {
  BuildCommandParamTable();
  struct Case {
    const char* what;
    int kind, everyForce;
  } cases[] = {
      {"nearest in force 2", 2, 0},
      {"nearest in every force", 2, 1},
      {"first in force 2", 3, 0},
      {"first in every force", 3, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cEdStage s = Stage(FloorRows("..P.E.E..E")).Build();
    cEdCommand vanish;
    vanish.nType = 23;
    vanish.Values.assign({0, 0, 0});  // status operation 2: vanish, itself
    cEdCommand aim;
    aim.nType = 21;
    // Kind, force 2, every force, scope 1 (all), no identity or invincibility or
    // block filters, no ID filter, variable 0 = 7, null when none is found.
    aim.Values.assign({k.kind, 2, k.everyForce, 1, 0, 0, 0, 0, 0, 0, 1, 0, 7, 0, 0});
    cEdFlow leave, search;
    leave.Commands.push_back(vanish);
    search.Commands.push_back(aim);
    PlacedAt(s, 4, 8).nPassValue = 2;
    PlacedAt(s, 4, 8).Flows.push_back(leave);
    PlacedAt(s, 6, 8).nPassValue = 5;
    PlacedAt(s, 6, 8).Flows.push_back(search);
    PlacedAt(s, 9, 8).nPassValue = 2;
    Load(s);
    ASSERT_EQ(StageChara.size(), 3u);
    cStageChara& leaver = StageChara.front();
    cStageChara& aimer = *std::next(StageChara.begin());
    cStageChara& other = StageChara.back();
    leaver.m_Vars.At(0) = other.m_Vars.At(0) = 7;
    EXPECT_EQ(Steps(1), 0);
    ASSERT_EQ(StageChara.size(), 2u);  // the one that vanished is gone after the step
    EXPECT_EQ(aimer.m_pTarget, &other);
    StageChara.clear();
    Player.clear();
  }
}

// Deaths that the step takes outside the characters' own turns are traced too: a
// character killed by another's body in the contact pass, and the player whose HP
// another character's status operation took.
TEST_F(PlayStepTest, EveryDeathTheStepTakesIsTraced) {
  BuildCommandParamTable();
  for (bool byStatus : {false, true}) {
    SCOPED_TRACE(byStatus ? "the player, by a status operation" : "a character, by a body");
    cEdStage s = Stage(FloorRows("..P...E.E")).Build();
    PlacedAt(s, 6, 8).nPassValue = 2;
    cEdChara& strong = PlacedAt(s, 8, 8);
    strong.nPassValue = 3;
    strong.power = 5;
    if (byStatus) {
      // Its target's (the player's) HP = 0.
      cEdCommand op;
      op.nType = 22;
      op.Values.assign({0, 0, 0, 1, 1, 0, 0, 0});
      cEdFlow f;
      f.Commands.push_back(op);
      strong.Flows.push_back(f);
    }
    Load(s);
    cStageChara& weak = StageChara.front();
    weak.m_nHP = 1;
    cStageChara& other = StageChara.back();
    other.m_dX = weak.m_dX;  // on the same cell
    other.UpdateHitBoxX();
    for (int& on : m_Scene->m_bRemoveOutOfRange) on = 0;
    const std::vector<std::string> ev = (Steps(1), Events());
    if (byStatus) {
      EXPECT_TRUE(P().m_bDead);
      EXPECT_EQ(PlayerDeathCode(ev), 0);
    } else {
      ASSERT_TRUE(weak.m_bDead);
      const std::string dead = "{\"ev\":\"dead\",\"id\":" + std::to_string(weak.m_nId) + ",\"code\":0}";
      EXPECT_EQ(std::count(ev.begin(), ev.end(), dead), 1);
    }
    StageChara.clear();
    Player.clear();
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");  // a fresh trace for the next case
  }
}

// A player taller than the tunnel it stands in (40 dots under a ceiling a cell
// above the floor) meets the ceiling and the floor in its own move: crushed before
// any block character is asked, "Dead SP" (code 10), put back where the step
// found it. A grace of two runs of its flows (its flight just changed) holds that
// death off for one step.
TEST_F(PlayStepTest, APlayerWedgedInATunnelDiesOfTheSqueezeUnlessItsGraceRuns) {
  for (const int grace : {0, 2}) {
    SCOPED_TRACE(grace);
    Rows rows = FloorRows("..P");
    rows[7] = "#####";
    cPlayStage stage = Stage(rows);
    stage.Settings().nPlayerBodyH1 = 40;
    Load(stage.Build());
    cPlayer& p = P();
    ASSERT_EQ(p.m_nHeight, 40);
    p.m_nCrushGrace = grace;
    int end = 0;
    double y = 0;
    for (int i = 1; i <= 3 && !end; ++i) {
      y = p.m_dY;
      end = Steps(1) ? i : 0;
    }
    EXPECT_EQ(end, grace == 0 ? 1 : 2);
    EXPECT_TRUE(p.m_bDead);
    EXPECT_EQ(PlayerDeathCode(Events()), 10);
    EXPECT_EQ(p.m_dY, y);
    StageChara.clear();
    Player.clear();
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");
  }
}

TEST_F(PlayStepTest, FallingOutOfTheStageKillsThePlayerOnce) {
  Rows rows(10, "");
  rows[2] = "..P";
  Load(Stage(rows).Build());
  const int end = Steps(400);
  ASSERT_GT(end, 0);
  EXPECT_TRUE(P().m_bDead);
  const std::vector<std::string> ev = Events();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "{\"ev\":\"dead\",\"id\":0,\"code\":2}"), 1);
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "{\"ev\":\"se\",\"n\":8}"), 1);
  // A dead player: nothing acts any more.
  Turns().clear();
  Steps(5);
  EXPECT_TRUE(Turns().empty());
}

// Items lying on the player, by take mode; the item's sound (entry 17) counts
// the takes. One without a graphic gives nothing but is used up all the same.
TEST_F(PlayStepTest, ItemsAreTakenByTheirTakeMode) {
  struct Case {
    int mode, graphic, takes, left;
  };
  for (const Case c : {Case{0, 1, 1, 0}, Case{1, 1, 2, 1}, Case{2, 1, 0, 1}, Case{0, 0, 0, 0}}) {
    SCOPED_TRACE(c.mode);
    Load(Stage(FloorRows()).Build());
    cEdItem def;
    def.nGraphic = static_cast<int16_t>(c.graphic);
    def.nSound = 1;
    def.bItemWindow = 0;
    def.nTakeMode = static_cast<int8_t>(c.mode);
    cItem& item = ItemList.emplace_back();
    item.Setup(50, def, 0);
    auto onPlayer = [&] {
      item.m_dX = P().m_dX;
      item.m_dY = P().m_dY;
      item.ClampX(-1);
      item.ClampY(-1);
    };
    onPlayer();
    Steps(5);  // touched for five steps
    if (!ItemList.empty()) {
      item.m_dX += 200;  // left
      item.ClampX(-1);
      Steps(1);
      onPlayer();  // touched again
      Steps(3);
    }
    const std::vector<std::string> ev = Events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "{\"ev\":\"se\",\"n\":17}"), c.takes);
    EXPECT_EQ(static_cast<int>(ItemList.size()), c.left);
    ItemList.clear();
    PlayTraceRedirect(m_Dir->Path() + "/trace.txt");
  }
}

}  // namespace

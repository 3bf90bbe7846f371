// The sword command and its stroke: where each frame is placed around its owner,
// how long each frame lasts, and sword types a damaged stage may name (beyond the
// list, or without frames) that make no stroke.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "chara/block_map.h"
#include "chara/command_handlers.h"
#include "chara/flow_run.h"
#include "chara/shot.h"
#include "data/command.h"
#include "data/database.h"
#include "data/shot_def.h"
#include "tests/chara/play_field.h"

namespace {

cEdSwordFrame SwordFrameDef(int place, int w, int h, int duration, int dx = 0, int dy = 0, int mirrorX = 1,
                            int mirrorY = 0) {
  cEdSwordFrame f;
  f.nPlace = place;
  f.nWidth = w;
  f.nHeight = h;
  f.nDuration = duration;
  f.nOffsetX = dx;
  f.nOffsetY = dy;
  f.bMirrorX = mirrorX;
  f.bMirrorY = mirrorY;
  return f;
}

// The owner is a 32 x 32 stage character at stage (600, 600); the view is at
// (400, 400), so its screen rectangle is (200, 200)..(231, 231).
class Sword : public PlayField {
 protected:
  void SetUp() override {
    PlayField::SetUp();
    StageData.SetHitLevel(1);
    m_Owner = &StageChara.emplace_back();
    m_Owner->m_nKind = 1;
    m_Owner->m_nId = 7;
    Place(*m_Owner, 600, 600);
    m_Owner->m_nDrawWidth = m_Owner->m_nDrawHeight = 32;
    m_Command.nType = 12;
    NewEdShot(m_Command.pShot);
    m_Run.pCommand = &m_Command;
  }
  void TearDown() override {
    m_Scene->m_Shots.clear();
    for (auto& g : m_Scene->m_ShotGroups) g.clear();
    Database.SwordTypeList.clear();
    PlayField::TearDown();
  }
  // The sword command with sword type `type` run once: the stroke, or null.
  cShot* Strike(int type, int size = 1) {
    m_Command.pShot->nMoveType = static_cast<int8_t>(type);
    m_Command.pShot->nSize = static_cast<int8_t>(size);
    m_Run.nStepCount = 0;
    const size_t before = m_Scene->m_Shots.size();
    CmdSword(*m_Owner, m_Run);
    return m_Scene->m_Shots.size() > before ? &m_Scene->m_Shots.back() : nullptr;
  }
  static void SetTypes(const std::vector<std::vector<cEdSwordFrame>>& types) {
    Database.SwordTypeList.clear();
    for (const auto& frames : types) {
      cEdSwordType t;
      t.Frames.assign(frames.begin(), frames.end());
      Database.SwordTypeList.push_back(t);
    }
  }
  cStageChara* m_Owner = nullptr;
  cEdCommand m_Command;
  cCommandRun m_Run;
};

TEST_F(Sword, EachFrameIsPlacedAroundItsOwner) {
  // A 24 x 8 frame with the offset (4, 2): in front its top left is level with the
  // owner's centre line (216 - 4 on screen, 612 in the stage) beside its edge.
  struct Case {
    const char* what;
    cEdSwordFrame frame;
    int facing, size;
    double x, y;
    int strokeFacing;
  } cases[] = {
      {"front, right, x mirrored", SwordFrameDef(0, 24, 8, 1, 4, 2), 1, 1, 632 - 4, 612 + 2, 1},
      {"front, right, not mirrored", SwordFrameDef(0, 24, 8, 1, 4, 2, 0, 1), 1, 1, 632 + 4, 612 - 2, 1},
      {"front, left", SwordFrameDef(0, 24, 8, 1, 4, 2), 0, 1, 576 + 4, 612 + 2, 0},
      {"behind, right", SwordFrameDef(1, 24, 8, 1), 1, 1, 576, 612, 0},
      {"behind, left", SwordFrameDef(1, 24, 8, 1), 0, 1, 632, 612, 1},
      {"above", SwordFrameDef(2, 10, 20, 1), 1, 1, 611, 580, 1},
      {"below", SwordFrameDef(3, 10, 20, 1), 0, 1, 611, 632, 0},
      // Twice the size: 48 x 16, and twice the offset.
      {"front, right, size 2", SwordFrameDef(0, 24, 8, 1, 4, 2), 1, 2, 632 - 8, 608 + 4, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetTypes({{k.frame}});
    m_Owner->m_nFacing = k.facing;
    cShot* s = Strike(0, k.size);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_bSword, 1);
    EXPECT_EQ(s->m_pTarget, nullptr);
    EXPECT_EQ(s->Update(), 0);
    EXPECT_EQ(s->m_dX, k.x);
    EXPECT_EQ(s->m_dY, k.y);
    EXPECT_EQ(s->m_nFacing, k.strokeFacing);
    EXPECT_EQ(s->m_nWidth, k.frame.nWidth * k.size);
    EXPECT_EQ(s->m_HitBox.nHeight, k.frame.nHeight * k.size);
  }
}

TEST_F(Sword, AFrameLastsItsDurationTimesSixTimesNPlusOneSteps) {
  struct Case {
    int level;
    std::vector<int> durations;
    std::vector<int> frameAt;  // the frame shown by each update, until the end
  } cases[] = {
      // 1 tenth at N = 1: 7 steps; 0 tenths: 1 step.
      {1, {1, 0}, {0, 0, 0, 0, 0, 0, 0, 1}},
      {2, {0, 0, 0}, {0, 1, 2}},
      {2, {1}, std::vector<int>(13, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    StageData.SetHitLevel(k.level);
    std::vector<cEdSwordFrame> frames;
    for (int d : k.durations) frames.push_back(SwordFrameDef(0, 8, 8, d));
    SetTypes({frames});
    cShot* s = Strike(0);
    ASSERT_NE(s, nullptr);
    std::vector<int> shown;
    for (int u = 0; u < 100; ++u) {
      shown.push_back(s->m_nSwordFrame);
      if (s->Update()) break;
    }
    EXPECT_EQ(shown, k.frameAt);
  }
}

TEST_F(Sword, StrokesEndWithTheirOwner) {
  SetTypes({{SwordFrameDef(0, 24, 8, 5)}});
  cShot* s = Strike(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Update(), 0);
  StageChara.clear();
  EXPECT_EQ(s->Update(), 1);
}

TEST_F(Sword, SwordTypesBeyondTheListOrWithoutFramesMakeNoStroke) {
  SetTypes({{SwordFrameDef(0, 24, 8, 1)}, {}});
  for (int type : {1, 2, 127, -1}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Strike(type), nullptr);
  }
  EXPECT_TRUE(m_Scene->m_Shots.empty());
  // The stroke of a good type meets a list that lost its frames: it ends.
  cShot* s = Strike(0);
  ASSERT_NE(s, nullptr);
  Database.SwordTypeList.At(0).Frames.clear();
  EXPECT_EQ(s->Update(), 1);
}

// A stroke of a frame of any size from the sword file, in front of its owner
// (facing right) after its first step, on a map of 64 x 64 cells: the stage is
// 60 columns of 1920 dots and 47.5 rows of 1520. A 64 x 64 stroke lies at (632,
// 584); a stroke taller than the stage is held at the top, one wider at
// 1920 - its width.
class HugeStroke : public Sword {
 protected:
  void SetUp() override {
    Sword::SetUp();
    m_Scene->m_ScrollX.m_nStrideShift = 6;
    ResetBlockMap(64 * 64);
    m_Owner->m_nFacing = 1;
  }
  cShot* StrokeOf(int w, int h) {
    SetTypes({{SwordFrameDef(0, w, h, 5)}});
    cShot* s = Strike(0);
    if (s) s->Update();
    return s;
  }
};

// Counts the block probes that reach a block with conditions; the conditions
// never hold.
int gProbes = 0;
int CountProbe(cEdBlock&, uint8_t&) {
  ++gProbes;
  return 0;
}

// Every cell under the stroke that the map holds is asked once for each row
// and column offset that lands on it (0, 32, ... and the last, which may land
// on the cell before it again), and no cell beyond the map is walked: a frame
// of any size costs at most the map's cells a step.
TEST_F(HugeStroke, AsksOnlyTheMapCellsUnderIt) {
  cEdBlock held;
  held.nHitKind = 1;
  held.Conditions.resize(1);
  AddCellBlock(0, held);
  for (int cell = 1; cell < 64 * 64; ++cell) SetCellDef(cell, 0);
  const struct {
    int w, h;
    int probes;
  } cases[] = {
      {64, 64, 9},                // columns 19, 20, 21 x rows 18, 19, 20
      {64, INT_MAX, 3 * 64},      // every row of the map, the last far below it
      {INT_MAX, 64, 61 * 3},      // columns 0 to 59 and 59 again, in three rows
      {INT_MAX, INT_MAX, 61 * 64},
      {64, INT_MIN, 0},           // no height: its one row lies far above the map
      {96, INT_MIN + 1, 0},
  };
  const auto installed = BlockConditionsHold;
  BlockConditionsHold = CountProbe;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    cShot* s = StrokeOf(c.w, c.h);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nWidth, c.w);
    EXPECT_EQ(s->m_nHeight, c.h);
    gProbes = 0;
    EXPECT_EQ(s->HitsBlock(), 0);
    EXPECT_EQ(gProbes, c.probes);
  }
  BlockConditionsHold = installed;
}

// A solid block stops a stroke of any size when it lies under the stroke, and
// only then: a column beyond the map's row is no cell of the next row.
TEST_F(HugeStroke, HitsTheBlocksUnderItOnly) {
  const struct {
    int w, h, column, row;
    int hits;
  } cases[] = {
      {64, INT_MAX, 20, 63, 1}, {64, INT_MAX, 22, 30, 0},
      {INT_MAX, 64, 0, 18, 1},  {INT_MAX, 64, 59, 20, 1},
      {INT_MAX, 64, 5, 10, 0},  {INT_MAX, 64, 60, 19, 0},  {INT_MAX, 64, 5, 21, 0},
      {INT_MAX, INT_MAX, 33, 47, 1}, {INT_MAX, INT_MAX, 63, 40, 0},
      {64, INT_MIN, 20, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", block at " << c.column << "," << c.row);
    ResetBlockMap(64 * 64);
    cEdBlock solid;
    solid.nHitKind = 1;
    AddCellBlock(c.column + (c.row << 6), solid);
    cShot* s = StrokeOf(c.w, c.h);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->HitsBlock(), c.hits);
  }
}

}  // namespace

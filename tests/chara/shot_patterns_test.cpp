// The firing patterns against values worked by hand: a 32x32 firer at screen
// (200, 100), its 32x32 target at (400, 300), the view at (0, 0), 16-dot shots
// at 3 dots per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chara/shot_patterns.h"
#include "data/shot_def.h"
#include "tests/chara/diagonal.h"

namespace {

cPatternRect Rect(int left, int top, int w, int h) {
  cPatternRect r;
  r.nLeft = left;
  r.nTop = top;
  r.nRight = left + w - 1;
  r.nBottom = top + h - 1;
  r.nDrawWidth = w;
  r.nDrawHeight = h;
  return r;
}

cFiringView View(int facing, bool target = true) {
  cFiringView v;
  v.Firer = Rect(200, 100, 32, 32);
  v.nFacing = facing;
  v.bHasTarget = target;
  v.Target = Rect(400, 300, 32, 32);
  v.bHasPlayer = 1;
  v.Player = Rect(50, 50, 32, 32);
  return v;
}

cEdShot ShotDef(int pattern, int direction, int count, int param1) {
  cEdShot d;
  d.nFormation = static_cast<int8_t>(pattern);
  d.nShotDirection = static_cast<int8_t>(direction);
  d.nCount = static_cast<int8_t>(count);
  d.nFormationParam[0] = static_cast<int16_t>(param1);
  d.bMirrorAngle = 0;
  d.nSpeed = 30;
  return d;
}

std::vector<cLaunchValues> Fire(const cFiringView& v, const cEdShot& d) {
  std::vector<cLaunchValues> out;
  FireShotPasses(v, d, [](void* user, const cLaunchValues& lv) {
    static_cast<std::vector<cLaunchValues>*>(user)->push_back(lv);
  }, &out);
  return out;
}

double Mod360(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360 : a;
}

struct cPatternCase {
  const char* name;
  int pattern, direction, count, param1, facing;
  std::vector<std::pair<int, int>> places;
  double vx, vy;  // of the first object
};

}  // namespace

TEST(ShotPatterns, GeometryByPatternAndDirection) {
  const std::vector<cPatternCase> cases = {
      // Straight A beside the firer, centred on its centre line (CY = 116).
      {"A right", 0, 3, 3, 1, 1, {{232, 76}, {232, 108}, {232, 140}}, 3, 0},
      {"A left", 0, 2, 3, 1, 0, {{185, 76}, {185, 108}, {185, 140}}, -3, 0},
      {"A up", 0, 6, 3, 1, 0, {{176, 84}, {208, 84}, {240, 84}}, 0, -3},
      {"A down", 0, 7, 3, 1, 0, {{176, 132}, {208, 132}, {240, 132}}, 0, 3},
      // Diagonal anchors: AL = 191, AU = 91, DX = DY = 2K x 16; steps of 22.
      {"A up-left single", 0, 8, 1, 1, 0, {{191, 91}}, -kDiagonal * 3, -kDiagonal * 3},
      {"A up-left", 0, 8, 3, 1, 0, {{168, 113}, {190, 91}, {212, 69}}, -kDiagonal * 3, -kDiagonal * 3},
      {"A down-right single", 0, 11, 1, 1, 0, {{224, 124}}, kDiagonal * 3, kDiagonal * 3},
      // Straight B stands on the firer's feet (bottom 131) and grows upward.
      {"B up facing left", 1, 6, 3, 1, 0, {{185, 116}, {185, 84}, {185, 52}}, 0, -3},
      {"B up facing right", 1, 6, 2, 0, 1, {{232, 116}, {232, 100}}, 0, -3},
      {"B right", 1, 3, 1, 0, 0, {{232, 116}}, 3, 0},
      // Spread from one point.
      {"spread left", 2, 2, 1, 30, 0, {{185, 108}}, -3, 0},
      {"spread up", 2, 6, 1, 30, 0, {{208, 84}}, 0, -3},
      {"spread down", 2, 7, 1, 30, 0, {{208, 132}}, 0, 3},
      // Front-Y: up facing left, down facing right.
      {"front-Y left", 0, 4, 1, 0, 0, {{208, 84}}, 0, -3},
      {"front-Y right", 0, 4, 1, 0, 1, {{208, 132}}, 0, 3},
      // Explosion from the firer's centre.
      {"explosion", 4, 2, 4, 0, 0, {{208, 108}, {208, 108}, {208, 108}, {208, 108}}, -3, 0},
      // Surround the target (centre 416, 316), R = 96: the +0.5 truncates toward
      // zero, so the left and upper objects sit 95 dots out.
      {"surround", 5, 2, 4, 6, 0, {{504, 308}, {408, 404}, {313, 308}, {408, 213}}, -3, 0},
  };
  for (const cPatternCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Fire(View(c.facing), ShotDef(c.pattern, c.direction, c.count, c.param1));
    ASSERT_EQ(got.size(), c.places.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].nX, c.places[i].first) << "object " << i;
      EXPECT_EQ(got[i].nY, c.places[i].second) << "object " << i;
    }
    EXPECT_NEAR(got[0].dVelX, c.vx, 1e-9);
    EXPECT_NEAR(got[0].dVelY, c.vy, 1e-9);
  }
}

TEST(ShotPatterns, FanAndRingAngles) {
  auto angles = [](const std::vector<cLaunchValues>& got) {
    std::vector<double> a;
    for (const auto& lv : got) a.push_back(Mod360(lv.dFlightAngle));
    return a;
  };
  EXPECT_EQ(angles(Fire(View(0), ShotDef(2, 2, 4, 30))), (std::vector<double>{315, 345, 15, 45}));
  EXPECT_EQ(angles(Fire(View(0), ShotDef(2, 2, 3, 30))), (std::vector<double>{330, 0, 30}));
  // Explosion from base angle 0: left, up, right, down.
  EXPECT_EQ(angles(Fire(View(0), ShotDef(4, 2, 4, 0))), (std::vector<double>{0, 90, 180, 270}));
  // The surround flies inward: the object right of the centre flies left.
  const auto ring = Fire(View(0), ShotDef(5, 2, 4, 6));
  EXPECT_NEAR(ring[0].dVelX, -3, 1e-12);
  EXPECT_NEAR(ring[1].dVelY, -3, 1e-12);
}

TEST(ShotPatterns, LightningRowsAndPacking) {
  cEdShot d = ShotDef(3, 2, 1, 0);
  d.nFormationParam[1] = 2;  // rows
  d.nFormationParam[2] = 2;  // 32 dots apart
  const auto rows = Fire(View(0), d);
  ASSERT_EQ(rows.size(), 2u);
  // From the view's right edge, 16 above and below the target's centre line.
  EXPECT_EQ(rows[0].nX, 624);
  EXPECT_EQ(rows[0].nY, 292);
  EXPECT_EQ(rows[1].nX, 624);
  EXPECT_EQ(rows[1].nY, 324);
  // Packing leaves no interval between the objects.
  cEdShot p = ShotDef(3, 3, 3, 1);
  p.nFormationParam[1] = 1;
  cFiringView v = View(0);
  EXPECT_EQ(Fire(v, p)[1].nX - Fire(v, p)[0].nX, 32);
  v.bPacking = 1;
  EXPECT_EQ(Fire(v, p)[1].nX - Fire(v, p)[0].nX, 16);
  // Without its centre object nothing comes.
  EXPECT_TRUE(Fire(View(0, false), d).empty());
  cEdShot ring = ShotDef(5, 2, 4, 6);
  EXPECT_TRUE(Fire(View(0, false), ring).empty());
  // The player as the centre is there even without a target.
  d.nFormationTarget = 1;
  EXPECT_EQ(Fire(View(0, false), d).size(), 2u);
  // Rows from a damaged definition are bounded.
  d.nFormationParam[1] = 30000;
  EXPECT_EQ(Fire(View(0), d).size(), static_cast<size_t>(kMaxLightningRows));
}

TEST(ShotPatterns, AnglesMirrorsAndAim) {
  // Mirrored offset 30 facing right: 330 on base 180 flies at 150, up and right.
  cEdShot d = ShotDef(0, 0, 1, 0);
  d.bMirrorAngle = 1;
  d.nAngleOffset = 30;
  auto right = Fire(View(1), d);
  EXPECT_NEAR(Mod360(right[0].dFlightAngle), 150, 1e-9);
  EXPECT_GT(right[0].dVelX, 0);
  EXPECT_LT(right[0].dVelY, 0);
  auto left = Fire(View(0), d);
  EXPECT_NEAR(Mod360(left[0].dFlightAngle), 30, 1e-9);
  EXPECT_LT(left[0].dVelX, 0);
  EXPECT_LT(left[0].dVelY, 0);
  // Aim without a target: along the facing.
  cEdShot aim = ShotDef(0, 0, 1, 0);
  aim.bAim = 1;
  EXPECT_NEAR(Fire(View(1, false), aim)[0].dVelX, 3, 1e-9);
  EXPECT_NEAR(Fire(View(0, false), aim)[0].dVelX, -3, 1e-9);
  // Aim at the target from the spread's point (232, 108): toward (416, 316).
  cEdShot spread = ShotDef(2, 3, 1, 30);
  spread.bAim = 1;
  EXPECT_EQ(Mod360(Fire(View(1), spread)[0].dFlightAngle), 229);
}

// The aim's lead: from (100, 316) the target's centre (416, 316) lies straight to
// the right. While the view scrolls down by Sy a step, a target that moves with
// the view and a shot that does not (speed V = 3 / N) meet when the shot keeps
// vy = Sy and runs vx = sqrt(V^2 - Sy^2): at Sy = 1.8 / N that is (2.4, 1.8) / N,
// the angle atan2(1.8, 2.4) + 180 and the launch speed 3 again. Without the lead
// the angle is the plain one, 180 + 0.5.
TEST(ShotPatterns, TheAimLeadsATargetThatScrollsWithTheView) {
  const double led = std::atan2(1.8, 2.4) * 180 / M_PI + 180;
  const struct {
    const char* what;
    double steps, sy;
    int synced, shotSynced;
    double angle, speed;
  } cases[] = {
      {"led", 1, 1.8, 1, 0, led, 3},
      {"led at two steps a frame", 2, 0.9, 1, 0, led, 3},
      {"no scroll", 1, 0, 1, 0, 180.5, -1},
      {"the target does not move with the view", 1, 1.8, 0, 0, 180.5, -1},
      {"the shot moves with the view too", 1, 1.8, 1, 1, 180.5, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cFiringView v = View(1);
    v.dSteps = c.steps;
    v.Scroll.dSy = c.sy;
    v.bTargetSynced = c.synced;
    cEdShot d = ShotDef(0, 0, 1, 0);
    d.bScrollSync = static_cast<int8_t>(c.shotSynced);
    cLaunchValues lv;
    lv.dSpeed = -1;  // untouched unless the aim leads
    EXPECT_NEAR(AimAngle(100, 316, v, d, lv), c.angle, 1e-9);
    EXPECT_NEAR(lv.dSpeed, c.speed, 1e-9);
  }
}

// Formations that follow the angle: left (base 0) plus 20 degrees. The anchor
// stands on the circle round the firer's centre (216, 116) at r = t = 24/sqrt2,
// turned by 20 + 225 degrees: (trunc(208 - 24 cos 20), trunc(108 - 24 sin 20)) =
// (185, 99). Straight A stands its row of three across the flight line, centred
// on the anchor: start (trunc(185 - 32 sin 20), trunc(99 + 32 cos 20)), steps of
// (trunc(32 sin 20), trunc(-32 cos 20)). The spread fires from the anchor itself.
TEST(ShotPatterns, RotatedFormationsStandAcrossTheirAngle) {
  const double a = 20 * M_PI / 180;
  cEdShot row = ShotDef(0, 2, 3, 1);
  row.bRotateFormation = 1;
  row.nAngleOffset = 20;
  const auto got = Fire(View(0), row);
  ASSERT_EQ(got.size(), 3u);
  const std::pair<int, int> places[] = {{174, 129}, {184, 99}, {194, 69}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].nX, places[i].first) << i;
    EXPECT_EQ(got[i].nY, places[i].second) << i;
    EXPECT_NEAR(got[i].dVelX, -std::cos(a) * 3, 1e-9) << i;
    EXPECT_NEAR(got[i].dVelY, -std::sin(a) * 3, 1e-9) << i;
  }
  // Without the flag the same angle keeps the table's column beside the firer.
  row.bRotateFormation = 0;
  EXPECT_EQ(Fire(View(0), row)[0].nX, 185);
  EXPECT_EQ(Fire(View(0), row)[0].nY, 76);

  cEdShot spread = ShotDef(2, 2, 1, 30);
  spread.bRotateFormation = 1;
  spread.nAngleOffset = 20;
  const auto fan = Fire(View(0), spread);
  ASSERT_EQ(fan.size(), 1u);
  EXPECT_EQ(fan[0].nX, 185);
  EXPECT_EQ(fan[0].nY, 99);
  EXPECT_NEAR(Mod360(fan[0].dFlightAngle), 20, 1e-9);
}

TEST(ShotPatterns, ClonePassesAndBadDefinitions) {
  cEdShot d = ShotDef(0, 2, 1, 0);
  d.nClonesPerShot = 2;
  d.nSpeedClone = 5;
  d.nRange = 4;
  d.nRangeClone = 1;
  d.nLifetime = 10;
  d.nLifetimeClone = 2;
  d.nOffsetX = 3;
  d.nOffsetXClone = 2;
  const auto got = Fire(View(0), d);
  ASSERT_EQ(got.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].nClone, i);
    EXPECT_DOUBLE_EQ(got[i].dSpeed, 3.0 + 0.5 * i);
    EXPECT_EQ(got[i].nDistance, 4 + i);
    EXPECT_EQ(got[i].nLifetime, 10 + 2 * i);
    EXPECT_EQ(got[i].nX, 185 + 3 + 2 * i);
  }
  // The x offset is mirrored for a firer facing right.
  d.nShotDirection = 3;
  EXPECT_EQ(Fire(View(1), d)[1].nX, 232 - 5);
  for (int bad : {0, -1}) {
    cEdShot b = ShotDef(0, 2, bad, 0);
    EXPECT_TRUE(Fire(View(0), b).empty());
  }
  cEdShot neg = ShotDef(0, 2, 3, 0);
  neg.nClonesPerShot = -1;
  EXPECT_TRUE(Fire(View(0), neg).empty());
  for (int pattern : {6, 127, -1}) EXPECT_TRUE(Fire(View(0), ShotDef(pattern, 2, 3, 0)).empty());
  // A size of 0 fires 16-dot objects.
  cEdShot zero = ShotDef(0, 3, 1, 0);
  zero.nSize = 0;
  EXPECT_EQ(Fire(View(0), zero)[0].nWidth, 16);
}

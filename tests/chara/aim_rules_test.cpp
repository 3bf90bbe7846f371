// The aims toward a point (lead, flee, arrival, the scroll terms), the axis aims
// and the waves, from tables of cases worked by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "chara/aim_rules.h"
#include "tests/chara/diagonal.h"

namespace {

// One hand-worked row: the flags plain and arrival, then the expected velocity, direction and
// return, where a return of 1 is an arrival.
struct AimCase {
  const char* what;
  double fromX, fromY, toX, toY, speed;
  int moverSynced;
  eAimTarget target;
  int plain, arrival;
  cAimScroll scroll;
  double vx, vy;
  int direction, result;
};

TEST(AimVector, PlainFleeArrivalAndScrollTerms) {
  const eAimTarget none = eAimTarget::kNone, synced = eAimTarget::kSynced, unsynced = eAimTarget::kUnsynced;
  // still has no scroll, scroll moves the view by (1, 0.5), and additive also sets the
  // additive-sync flag.
  const cAimScroll still{0, 0, 0}, scroll{1, 0.5, 0}, additive{1, 0.5, 1};
  // Worked rows: (30, 40) is 50 away, so speed 5 gives (3, 4) and direction 2 for a rightward x.
  // (1.5, -1.5) is within 2 on both axes and so arrives, but a point exactly 2 away does not. The
  // correction can turn the facing: (0.5, 0) - (1, 0.5) = (-0.5, -0.5) faces 1. A flee keeps the
  // direction it had before the correction, so kDiagonal - 2 still faces 2.
  const AimCase cases[] = {
      {"straight at the point", 0, 0, 30, 40, 5, 0, none, 0, 1, still, 3, 4, 2, 0},
      {"at the point: D counts as 1", 0, 0, 0, 0, 2, 0, none, 0, 1, still, 0, 0, 0, 1},
      {"at the point, speed 0: no arrival", 0, 0, 0, 0, 0, 0, none, 0, 1, still, 0, 0, 0, 0},
      {"within |speed| on both axes", 0, 0, 1.5, -1.5, 2, 0, none, 0, 1, still, 2 * kDiagonal, -2 * kDiagonal, 2, 1},
      {"exactly |speed| away is not arrival", 0, 0, -2, 0, 2, 0, none, 0, 1, still, -2, 0, 1, 0},
      {"arrival not asked", 0, 0, 1, 0, 2, 0, none, 0, 0, still, 2, 0, 2, 0},
      {"plain negative speed points away", 0, 0, 10, 0, -2, 0, none, 1, 0, still, -2, 0, 1, 0},
      {"plain negative speed arrives too", 0, 0, 1, 0, -2, 0, none, 1, 1, still, -2, 0, 1, 1},
      {"flee from a point above: down right", 0, 0, 0, -10, -2, 0, none, 0, 1, still, 2 * kDiagonal, 2 * kDiagonal,
       2, 0},
      {"flee from a point below right: up left", 5, 5, 9, 9, -3, 0, none, 0, 0, still, -3 * kDiagonal,
       -3 * kDiagonal, 1, 0},
      {"flee, additive sync adds the scroll", 0, 0, 0, -10, -2, 1, synced, 0, 0, additive, 2 * kDiagonal + 1,
       2 * kDiagonal + 0.5, 2, 0},
      {"flee, sync flags differ: scroll taken off", 0, 0, 0, -10, -2, 0, synced, 0, 0, scroll, 2 * kDiagonal - 1,
       2 * kDiagonal - 0.5, 2, 0},
      {"flee, direction before the correction", 0, 0, 0, -10, -1, 0, synced, 0, 0, {2, 0, 0}, kDiagonal - 2,
       kDiagonal, 2, 0},
      {"flee, same sync flags: nothing", 0, 0, 0, -10, -2, 1, synced, 0, 0, scroll, 2 * kDiagonal, 2 * kDiagonal, 2, 0},
      {"flee without a target: nothing", 0, 0, 0, -10, -2, 0, none, 0, 0, scroll, 2 * kDiagonal, 2 * kDiagonal, 2, 0},
      {"additive sync, whatever the target", 0, 0, 30, 40, 5, 0, none, 0, 0, additive, 4, 4.5, 2, 0},
      {"no target: no correction", 0, 0, 30, 40, 5, 0, none, 0, 0, scroll, 3, 4, 2, 0},
      {"unsynced target: scroll taken off", 0, 0, 30, 40, 5, 1, unsynced, 0, 0, scroll, 2, 3.5, 2, 0},
      {"both synced: nothing", 0, 0, 30, 40, 5, 1, synced, 0, 0, scroll, 3, 4, 2, 0},
      {"the correction turns the facing", 0, 0, 10, 0, 0.5, 0, unsynced, 0, 0, scroll, -0.5, -0.5, 1, 0},
      {"lead without scroll: nothing", 0, 0, 30, 40, 5, 0, synced, 0, 1, still, 3, 4, 2, 0},
      {"lead on the long x axis", 0, 0, 100, 0, 2, 0, synced, 0, 0, {1, 0, 0}, 2, 0, 2, 0},
      {"lead toward the left", 0, 0, -100, 0, 2, 0, synced, 0, 0, {1, 0, 0}, -2, 0, 1, 0},
      // The stops leave the direction (7 here) as it was and report no arrival.
      {"lead at the point: dy = 0 stops", 3, 3, 3, 3, 2, 0, synced, 0, 1, scroll, 0, 0, 7, 0},
      {"lead, Sy - vy = 0 stops with vy new", 0, 0, 0, 100, 5, 0, synced, 0, 1, {3, 4, 0}, 0, 4, 7, 0},
      {"lead, scroll faster than the mover", 0, 0, 0, 100, 1, 0, synced, 0, 1, {2, 0, 0}, 0, 1, 7, 0},
  };
  // Outputs start at -99 and the direction at 7, so a value left unwritten shows; the stop rows
  // expect the 7 back.
  for (const AimCase& c : cases) {
    SCOPED_TRACE(c.what);
    double vx = -99, vy = -99;
    int direction = 7;
    const int result = AimVector(vx, vy, direction, c.target, c.fromX, c.fromY, c.toX, c.toY, c.speed, c.moverSynced,
                                 c.plain, c.arrival, c.scroll);
    EXPECT_DOUBLE_EQ(vx, c.vx);
    EXPECT_DOUBLE_EQ(vy, c.vy);
    EXPECT_EQ(direction, c.direction);
    EXPECT_EQ(result, c.result);
  }
}

// The lead gives a velocity of the mover's own speed whose motion against the
// scrolling view runs straight at the point, on either long axis.
TEST(AimVector, LeadMeetsASyncedTarget) {
  struct Case {
    double toX, toY, speed, sx, sy;
  } cases[] = {{30, 40, 5, 1, 0}, {40, 30, 5, 1, 0}, {30, 40, 5, 0.5, -0.25}, {80, 10, 3, -1, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toX << "," << c.toY << " S " << c.sx << "," << c.sy);
    double vx = 0, vy = 0;
    int direction = 0;
    EXPECT_EQ(AimVector(vx, vy, direction, eAimTarget::kSynced, 0, 0, c.toX, c.toY, c.speed, 0, 0, 0,
                        {c.sx, c.sy, 0}),
              0);
    // The speed is kept. The velocity less the scroll has a zero cross product with the way to the
    // point and a positive dot product with it, so it heads at the point and not away.
    EXPECT_NEAR(std::hypot(vx, vy), c.speed, 1e-9);
    EXPECT_NEAR((vx - c.sx) * c.toY, (vy - c.sy) * c.toX, 1e-9);  // parallel to the way to the point
    EXPECT_GT((vx - c.sx) * c.toX + (vy - c.sy) * c.toY, 0);     // and toward it
    EXPECT_EQ(direction, 2);
  }
  // The worked lead: (3.6014.., 3.4685..).
  double vx = 0, vy = 0;
  int direction = 0;
  AimVector(vx, vy, direction, eAimTarget::kSynced, 0, 0, 30, 40, 5, 0, 0, 0, {1, 0, 0});
  // Solving vx = 1 + 0.75 vy with vx^2 + vy^2 = 25 gives 1.5625 vy^2 + 1.5 vy - 24 = 0, and this
  // is its positive root.
  const double ly = (-1.5 + std::sqrt(152.25)) / 3.125;
  EXPECT_DOUBLE_EQ(vy, ly);
  // 40 / ly is the number of frames to cover the 40 in y; in that time x must cover 30 plus the
  // scroll of 1 a frame, so vx = 1 + 30 ly / 40.
  EXPECT_DOUBLE_EQ(vx, ((-40 / -ly) + 30) / (-40 / -ly));
}

// The second argument is the clamp flag: clamped gives 0, otherwise the speed passes as it is.
TEST(AimVector, ScrollTermIsZeroWhileClampedOrStill) {
  EXPECT_EQ(ScrollTerm(1.5, 0), 1.5);
  EXPECT_EQ(ScrollTerm(1.5, 1), 0.0);
  EXPECT_EQ(ScrollTerm(-0.25, 0), -0.25);
  EXPECT_EQ(ScrollTerm(0, 0), 0.0);
}

// On x the direction is 1 for a point to the left (or at the mover) and 2 for one to the right,
// even when a negative speed sends the mover the other way; every y row here gives 0. Arrival
// needs the distance below the speed: 3 away at speed 3 is not one.
TEST(AxisAim, DirectionSpeedArrivalAndAdditiveScroll) {
  struct Case {
    const char* what;
    bool vertical;
    double from, to, speed;
    int moverSynced;
    eAimTarget target;
    int arrival;
    cAimScroll scroll;
    double v;
    int direction, result;
  } cases[] = {
      {"x toward the left", false, 10, 0, 3, 0, eAimTarget::kNone, 1, {}, -3, 1, 0},
      {"x toward the right", false, 0, 10, 3, 0, eAimTarget::kNone, 1, {}, 3, 2, 0},
      {"x at the point moves left and arrives", false, 5, 5, 3, 0, eAimTarget::kNone, 1, {}, -3, 1, 1},
      {"x arrival needs more than the distance", false, 0, 3, 3, 0, eAimTarget::kNone, 1, {}, 3, 2, 0},
      {"x arrival with a negative speed", false, 0, 2, -3, 0, eAimTarget::kNone, 1, {}, -3, 2, 1},
      {"x additive scroll for an unsynced mover", false, 0, 10, 3, 0, eAimTarget::kSynced, 0, {1, 2, 1}, 4, 2, 0},
      {"x scroll ignored without additive sync", false, 0, 10, 3, 0, eAimTarget::kSynced, 0, {1, 2, 0}, 3, 2, 0},
      {"x scroll ignored for a synced mover", false, 0, 10, 3, 1, eAimTarget::kSynced, 0, {1, 2, 1}, 3, 2, 0},
      {"x scroll ignored for an unsynced target", false, 0, 10, 3, 0, eAimTarget::kUnsynced, 0, {1, 2, 1}, 3, 2, 0},
      {"y upward, direction 0", true, 10, 0, 3, 0, eAimTarget::kNone, 0, {}, -3, 0, 0},
      {"y additive scroll", true, 0, 10, 3, 0, eAimTarget::kSynced, 1, {1, 2, 1}, 5, 0, 0},
      {"y at the point arrives", true, 4, 4, 0.5, 0, eAimTarget::kNone, 1, {}, -0.5, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double vx = -99, vy = -99;
    int direction = 7;
    const int result = c.vertical ? AxisAimY(vx, vy, direction, c.target, c.from, c.to, c.speed, c.moverSynced,
                                             c.arrival, c.scroll)
                                  : AxisAimX(vx, vy, direction, c.target, c.from, c.to, c.speed, c.moverSynced,
                                             c.arrival, c.scroll);
    EXPECT_EQ(c.vertical ? vy : vx, c.v);
    // The other axis is written as 0, which is checked against the -99 it starts from.
    EXPECT_EQ(c.vertical ? vx : vy, 0.0);
    EXPECT_EQ(direction, c.direction);
    EXPECT_EQ(result, c.result);
  }
}

TEST(Wave, ValuesAndPhaseWrap) {
  // w turns degrees into radians. The calls pass amplitude, rate, phase, phase step, offset in
  // degrees and steps per frame N.
  const double w = 3.14159265358979323846 / 180;
  double phase = 0;
  // At phase 0 the cosine is 1, so the speed is w x 10, and the phase then gains its step.
  EXPECT_DOUBLE_EQ(WaveSpeed(10, 1, phase, 1, 0, 1), w * 10);
  EXPECT_EQ(phase, 1.0);
  // The phase before the step counts, divided by N; the offset in degrees.
  phase = 90;
  // The angle is 90 / 2 = 45 degrees, and the amplitude is 10 / 2 = 5.
  EXPECT_NEAR(WaveSpeed(10, 1, phase, 2, 0, 2), w * std::cos(w * 45) * 5, 1e-15);
  EXPECT_EQ(phase, 92.0);
  phase = 0;
  // Rate 2 squares to 4, and with the 45-degree offset it gives the 90-degree sine.
  EXPECT_NEAR(WaveAcceleration(8, 2, phase, 1, 45, 1), -8 * 4 * w * w * std::sin(w * 90), 1e-15);
  // N x 360 - 0.5 and a step of 1 leave 0.5; the wrap drops N x 360 once only.
  phase = 2 * 360 - 0.5;
  WaveSpeed(10, 3, phase, 1, 0, 2);
  EXPECT_EQ(phase, 0.5);
  phase = 10;
  WaveAcceleration(10, 3, phase, 2000, 0, 2);
  // 10 + 2000 = 2010 is far past 720, yet only one 720 comes off.
  EXPECT_EQ(phase, 2010.0 - 720);
  // Rate 0 and extreme amplitudes stay finite.
  phase = 0;
  EXPECT_EQ(WaveSpeed(10, 0, phase, 1, 0, 1), 0.0);
  EXPECT_TRUE(std::isfinite(WaveAcceleration(INT_MIN, INT_MAX, phase, 1, 0, 1)));
}

// From the first step of a wave, the speed and then the accelerations sum to
// a x sin(w x t), t in frames.
TEST(Wave, SpeedThenAccelerationsTraceTheSine) {
  // Over 450 steps the angle reaches 4 x 450 / 5 = 360 degrees, one whole period of a = 32,
  // checked every fifth step to within half a unit.
  const int a = 32, rate = 4;
  const double n = 5;
  double phase = 0, position = 0;
  double speed = WaveSpeed(a, rate, phase, 1, 0, n);
  for (int step = 1; step <= 450; ++step) {
    position += speed;
    if (step % 5 == 0) {
      SCOPED_TRACE(step);
      EXPECT_NEAR(position, a * std::sin(rate * 3.14159265358979323846 / 180 * step / n), 0.5);
    }
    // The acceleration is added after the move, so each step moves by the speed of the step
    // before.
    speed += WaveAcceleration(a, rate, phase, 1, 0, n);
  }
}

}  // namespace

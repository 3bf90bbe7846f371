// The routines the movement commands share: angle and target of a move, the
// direction codes, the velocity of a step and how it is applied.
#include <cmath>
#include <numbers>

#include "app/svc/input.h"
#include "chara/bounds_rules.h"
#include "chara/chara.h"
#include "chara/key_conditions.h"
#include "chara/move_modes.h"
#include "data/command.h"
#include "data/project_globals.h"
#include "stage/stage_scene.h"

namespace {
// Constants, not values worked out at start: a value worked out at start is a
// writable global in a build that does not fold it.
constexpr double kInvSqrt2 = 1.0 / std::numbers::sqrt2;

double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The truncated scroll positions: screen positions are stage positions minus them.
double TruncScrollX() {
  const cStageScene* s = StageScene();
  return s ? std::trunc(s->m_ScrollX.m_dPos) : 0.0;
}
double TruncScrollY() {
  const cStageScene* s = StageScene();
  return s ? std::trunc(s->m_ScrollY.m_dPos) : 0.0;
}
}  // namespace

void cChara::CalcMoveAngle(cCommandRun& run) {
  if (!run.pCommand || !run.pCommand->pMove) return;
  const cEdMove& m = *run.pCommand->pMove;
  // The clone's step is added in 64 bits. For example, 400 becomes 40, and mirroring 0 gives 360,
  // which becomes 0.
  int64_t a = static_cast<int64_t>(m_nClone) * m.nAngleClone + m.nAngle;
  if (m.bMirrorAngle && m_Def.nFacing == 1) a = 360 - a;
  if (a >= 360) a %= 360;  // a negative angle stays negative
  run.nMoveAngle = static_cast<int32_t>(a);
}

void cChara::CalcMoveTarget(cCommandRun& run) {
  if (!run.pCommand || !run.pCommand->pMove) return;
  const cEdMove& m = *run.pCommand->pMove;
  // Target offsets are in dots: cells times 32, plus the fine offset. A facing of 1 mirrors the
  // chosen axes.
  run.nTargetDX = m.nTargetX * 32 + m.nTargetOffsetX;
  run.nTargetDY = m.nTargetY * 32 + m.nTargetOffsetY;
  if (m_Def.nFacing == 1) {
    if (m.bMirrorX) run.nTargetDX = -run.nTargetDX;
    if (m.bMirrorY) run.nTargetDY = -run.nTargetDY;
  }
}

// Choices 0, 1, 4 and 5 depend on the facing, choice 12 reads a direction state, and every other
// choice is returned as it is.
int cChara::ResolveDirection(int choice, int liveInput, int diagonals) {
  const bool right = m_nFacing == 1;
  switch (choice) {
    case 0: return right ? 3 : 2;
    case 1: return right ? 2 : 3;
    case 4: return right ? 7 : 6;
    case 5: return right ? 6 : 7;
    case 12: {
      int state = 0;
      if (liveInput) {
        // With live input only the first input entry is read, and no input gives state 0. A state
        // above 8 counts as 0. Without diagonals, a diagonal code falls back to plain left or
        // right.
        if (!Input.empty()) state = GetDirectionState(Input.front());
      } else if (const cFlowRun* f = CurrentFlowRun()) {
        state = f->nStartDirection;
      }
      int code = DirectionCode(state <= 8 ? state : 0, m_nFacing);
      if (!diagonals) {
        if (code == 8 || code == 9) code = 2;
        if (code == 10 || code == 11) code = 3;
      }
      return code;
    }
    default: return choice;
  }
}

void cChara::VelocityByDirection(double& x, double& y, int& facing, double s, int choice) {
  x = y = 0;
  facing = 0;
  const bool fly = m_bFlying != 0;
  // A diagonal's parts are s/√2 each, so its length is s. For example, s = 2 gives 1.414 on each
  // axis.
  const double d = s * kInvSqrt2;
  // Diagonals are allowed only when flying. A walking character gets no vertical part, so codes 6
  // and 7 leave it still.
  switch (ResolveDirection(choice, 0, fly)) {
    case 2: x = -s; facing = 1; break;
    case 3: x = s; facing = 2; break;
    case 6: if (fly) y = -s; break;
    case 7: if (fly) y = s; break;
    case 8: x = -d; if (fly) y = -d; facing = 1; break;
    case 9: x = -d; if (fly) y = d; facing = 1; break;
    case 10: x = d; if (fly) y = -d; facing = 2; break;
    case 11: x = d; if (fly) y = d; facing = 2; break;
    default: break;
  }
  if (m_Def.bFixedFacing) facing = 0;
}

void cChara::VelocityByAngle(double& x, double& y, int& facing, double s, int choice, int angle) {
  x = y = 0;
  facing = 0;
  double base = 0;
  switch (ResolveDirection(choice, 0, m_bFlying)) {
    case 2: base = 0; facing = 1; break;
    case 3: base = 180; facing = 2; break;
    case 6: base = 90; break;
    case 7: base = 270; break;
    case 8: base = 45; facing = 1; break;
    case 9: base = 315; facing = 1; break;
    case 10: base = 135; facing = 2; break;
    case 11: base = 225; facing = 2; break;
    default: return;  // a code outside the list moves nothing
  }
  // Base angle 0 points left: x = -cos, and y = -sin, so 90 points up. For example, base 180 with
  // an angle of 0 gives x = s.
  const double t = Rad(base + angle);
  x = -std::cos(t) * s;
  if (m_bFlying) y = -std::sin(t) * s;
  if (m_Def.bFixedFacing) facing = 0;
}

void cChara::VelocityToPoint(double& x, double& y, int& facing, double s, double tx, double ty, const cEdMove& m,
                             int32_t* countdown) {
  // The centre is in stage dots: the screen centre plus the truncated scroll.
  const double cx = static_cast<double>(ScreenCentreX()) + TruncScrollX();
  const double cy = static_cast<double>(ScreenCentreY()) + TruncScrollY();
  double dx = 0, dy = 0;
  // Reference 0 is relative to the placed position, 2 to a fixed point, and 3 to the view's
  // top-left corner. Any other reference uses tx and ty directly as the direction.
  switch (m.nCoordRef) {
    case 0: dx = (m_dPlaceX + tx) - cx; dy = (m_dPlaceY + ty) - cy; break;
    case 2: dx = (320 + tx + 16) - cx; dy = (320 + ty + 16) - cy; break;
    case 3: dx = (TruncScrollX() + tx + 16) - cx; dy = (TruncScrollY() + ty + 16) - cy; break;
    default: dx = tx; dy = ty; break;
  }
  if (!m.bUseX) dx = 0;
  if (!m.bUseY) dy = 0;
  const double d = std::sqrt(dx * dx + dy * dy);
  x = y = 0;
  // The offset is scaled to length s. For example, dx = 30 and dy = 40 give d = 50; with s = 2
  // that makes x = 1.2, y = 1.6 and a countdown of 25.
  if (d != 0) {
    if (!m.bNoMoveX) x = dx / d * s;
    if (!m.bNoMoveY) y = dy / d * s;
  }
  facing = 0;
  // A speed within 1e-8 of zero asks for no turn.
  if (!m_Def.bFixedFacing) facing = x < -1e-8 ? 1 : x > 1e-8 ? 2 : 0;
  if (m.bTimeFromDistance && s != 0 && countdown) {
    const double steps = std::trunc(std::fabs(d) / std::fabs(s));
    *countdown = steps > 2147483647.0 ? INT32_MAX : static_cast<int32_t>(steps);
    if (m.bStopAtTarget && *countdown <= 0) {
      // Already there: the move stops on the axes it uses.
      if (m.bUseX && !m.bNoMoveX) {
        x = 0;
        facing = 0;
      }
      if (m.bUseY && !m.bNoMoveY) y = 0;
    }
  }
}

int cChara::ApplyMoveVelocity(double x, double y, int facing, cCommandRun& run, const cEdMove& m, int force) {
  // A facing request of 1 sets m_nFacing 0 and 2 sets 1. A fixed facing gives way only to force.
  if (!m.bKeepFacing && (!m_Def.bFixedFacing || force)) {
    if (facing == 1) m_nFacing = 0;
    else if (facing == 2) m_nFacing = 1;
  }
  if (!m.bInertia) {
    // Without inertia the step's velocity is added to the speed, not set.
    m_dSpeedX += x;
    m_dSpeedY += y;
  } else {
    const double steps = StageData.Timing().dSteps;
    auto axis = [&](double& move, int32_t& friction, double v) {
      const double a = ToStepAcceleration(v, steps);
      // Against the current move, the acceleration is scaled by the reverse factor. Otherwise,
      // including a zero input, the friction flag is cleared. Either way the move is held to
      // ±dMaxSpeed.
      if ((move < 0 && v > 0) || (move > 0 && v < 0)) {
        move += a * m.dReverseFactor;
      } else {
        friction = 0;
        move += a;
      }
      if (move > run.dMaxSpeed) move = run.dMaxSpeed;
      else if (move < -run.dMaxSpeed) move = -run.dMaxSpeed;
    };
    axis(m_dMoveX, m_bFrictionX, x);
    axis(m_dMoveY, m_bFrictionY, y);
  }
  if (!m.bNoWalkAnime) {
    m_bMoving = 1;
    // Animation 3 is used when flying and 1 when walking. The return value tells the caller
    // whether the walk animation was skipped.
    m_Anime.Change(m_bFlying ? 3 : 1, 0);
  }
  return m.bNoWalkAnime;
}

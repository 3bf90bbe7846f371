// The movement commands: straight, ground turn-back, off-screen avoidance, stop,
// turn and jump.
#include <cmath>

#include "app/sound/sound_effects.h"
#include "chara/block_map.h"
#include "chara/chara.h"
#include "chara/command_handlers.h"
#include "chara/jump_run.h"
#include "chara/move_modes.h"
#include "chara/play_objects.h"
#include "chara/stage_chara.h"
#include "data/command.h"
#include "data/project_globals.h"
#include "stage/stage_scene.h"

// The velocity is worked out once, on the first step, and kept in the run; every later step reuses
// it. The move mode picks a target point, an angle or a direction code.
void CmdStraightMove(cChara& c, cCommandRun& run) {
  const cEdMove* m = MoveOf(run);
  if (!m) return;
  c.ClearScreenFixed();
  if (!run.bStarted) {
    run.bStarted = 1;
    c.CalcMoveAngle(run);
    if (ByTargetCoordinates(m->nMoveMode)) {
      c.CalcMoveTarget(run);
      c.VelocityToPoint(run.dVelX, run.dVelY, run.nFacingRequest, run.dSpeed, run.nTargetDX, run.nTargetDY, *m,
                        &run.nCountdown);
    } else if (run.nMoveAngle != 0) {
      c.VelocityByAngle(run.dVelX, run.dVelY, run.nFacingRequest, run.dSpeed, run.nDirection, run.nMoveAngle);
    } else {
      c.VelocityByDirection(run.dVelX, run.dVelY, run.nFacingRequest, run.dSpeed, run.nDirection);
    }
    // A walking character never keeps vertical speed. This is checked again on later steps because
    // m_bFlying can change while the command runs.
    if (!c.m_bFlying) run.dVelY = 0;
  } else {
    if (!c.m_bFlying) run.dVelY = 0;
    // A facing change since the last step, made elsewhere, flips the kept velocity on both axes.
    // The flip stays for all later steps.
    if (m->bReverseWithFacing && c.m_Def.bFixedFacing && c.m_nFacing != run.nLastFacing) {
      run.dVelX = -run.dVelX;
      run.dVelY = -run.dVelY;
    }
  }
  c.ApplyMoveVelocity(run.dVelX, run.dVelY, run.nFacingRequest, run, *m, 0);
  // This is stored after the apply so the next step can spot a change. With force 0 and a fixed
  // facing, the apply does not change m_nFacing itself.
  run.nLastFacing = c.m_nFacing;
}

// The result is a facing request: 1 makes ApplyMoveVelocity face left (m_nFacing 0), 2 faces
// right, and 0 keeps the current facing. The step still moves the old way; a turn takes effect on
// the next step.
void cChara::GroundTurnStep(cCommandRun& run, const cEdMove&, double& x, double& y, int& facing) {
  x = m_nFacing == 1 ? run.dSpeed : -run.dSpeed;
  y = 0;
  facing = 0;
  // A push turns the character back once and adds the carrier's movement since m_RiddenRect[0].
  // For example, facing right at speed 2 on a carrier that moved -3 gives x = -2 - 3 - 3 = -8.
  // Clearing m_bPushed keeps this to one step.
  if (m_bPushed) {
    facing = m_nFacing == 1 ? 1 : 2;
    x = -x;
    // Only the first in-play character whose id matches m_nRiddenId counts.
    for (const cStageChara& s : StageChara) {
      if (s.m_nId != m_nRiddenId || !InPlay(s)) continue;
      const double moved = s.m_dX - m_RiddenRect[0];
      x += moved;
      // Carried against the way it faced: the carrier's move counts twice.
      if ((m_nFacing == 1 && moved < 0) || (m_nFacing == 0 && moved > 0)) x += moved;
      break;
    }
    m_bPushed = 0;
    return;
  }
  const cStageScene* scene = StageScene();
  if (!scene) return;
  const int shift = scene->m_ScrollX.m_nStrideShift;
  // This is the row just under the feet. For example, a bottom of 63 gives 64.1 / 32, truncated to
  // row 2. It is held to the last row of the stage.
  long long row = static_cast<long long>((m_dBottom + 1.1) / 32);
  const long long lastRow = scene->m_ScrollY.m_nCells - 1;
  if (row > lastRow) row = lastRow;
  const bool left = CellHitKind(CellIndexAt(m_nTileLeft, row, shift), m_nPass) != 0;
  const bool right = CellHitKind(CellIndexAt(m_nTileRight, row, shift), m_nPass) != 0;
  // If ground lies under only one edge, the character faces toward that ground and so turns back
  // from a drop. If there is ground under both edges or neither, there is no request.
  if (left && !right) facing = 1;
  else if (!left && right) facing = 2;
}

void CmdGroundTurnMove(cChara& c, cCommandRun& run) {
  const cEdMove* m = MoveOf(run);
  if (!m || c.m_bFlying) return;
  c.ClearScreenFixed();
  double x = 0, y = 0;
  int facing = 0;
  // While an impact speed remains, the plain walk along the facing is used and no edge or push
  // checks run.
  if (c.m_dImpactX != 0 || c.m_dImpactY != 0) {
    x = c.m_nFacing == 1 ? run.dSpeed : -run.dSpeed;
  } else {
    c.GroundTurnStep(run, *m, x, y, facing);
  }
  // Force 1 applies the facing request even to a fixed-facing character, unless the move keeps its
  // facing.
  c.ApplyMoveVelocity(x, y, facing, run, *m, 1);
}

void cChara::AvoidOffscreenStep(cCommandRun& run, const cEdMove&, double& x, double& y, int& facing) {
  x = y = 0;
  facing = 0;
  const bool right = m_nFacing == 1;
  // Choices 0, 1, 4 and 5 depend on the facing, mapped the same way as in ResolveDirection. The
  // codes are 2 left, 3 right, 6 up, 7 down, 8 and 9 left diagonals, and 10 and 11 right
  // diagonals.
  int code = run.nDirection;
  if (code == 0) code = right ? 3 : 2;
  else if (code == 1) code = right ? 2 : 3;
  else if (code == 4) code = right ? 7 : 6;
  else if (code == 5) code = right ? 6 : 7;
  const bool wantL = code == 2 || code == 8 || code == 9, wantR = code == 3 || code == 10 || code == 11;
  const bool wantU = code == 6 || code == 8 || code == 10, wantD = code == 7 || code == 9 || code == 11;
  const double s = run.dSpeed;
  const cStageScene* scene = StageScene();
  if (!scene) return;
  CalcScreenRect();
  const cScrollAxis& ax = scene->m_ScrollX;
  const cScrollAxis& ay = scene->m_ScrollY;
  if (ax.m_dAutoSpeed == 0 || ax.m_bClamped) {
    // The character moves only when it lies within 32 dots of, or past, the screen edge opposite
    // its direction, so it comes back toward a 640 by 480 view. Otherwise that axis stays 0.
    if (wantL && m_nScreenLeft > 608) x = -s;
    else if (wantR && m_nScreenRight < 32) x = s;
    if (wantU && m_nScreenTop > 448) y = -s;
    else if (wantD && m_nScreenBottom < 32) y = s;
    return;
  }
  // With the view scrolling by itself a character off its back edge keeps up.
  const double vx = ax.m_dAutoSpeed, vy = ay.m_dAutoSpeed;
  // The edge band widens by |v + 1|, and the scroll speed is added while the view still has room
  // to scroll. For example, with vx = 2 and s = 1, moving left gives x = 1: it moves left against
  // the view but still advances on the stage.
  if (wantL && m_nScreenLeft > 608 - std::fabs(vx + 1) && ax.m_dPos > 0 && vx + ax.m_dPos <= ax.m_nOuterLimit - 640.0)
    x = vx - s;
  else if (wantR && m_nScreenRight < std::fabs(vx + 1) + 32 && vx + ax.m_dPos > 0 && ax.m_nOuterLimit - 640.0 > ax.m_dPos)
    x = vx + s;
  if (wantU && m_nScreenTop > 448 - std::fabs(vy + 1) && ay.m_dPos > 0 && vy + ay.m_dPos <= ay.m_nOuterLimit - 480.0)
    y = vy - s;
  else if (wantD && m_nScreenBottom < std::fabs(vy + 1) + 32 && vy + ay.m_dPos > 0 && ay.m_nOuterLimit - 480.0 > ay.m_dPos)
    y = vy + s;
}

void CmdAvoidOffscreenMove(cChara& c, cCommandRun& run) {
  const cEdMove* m = MoveOf(run);
  if (!m) return;
  c.ClearScreenFixed();
  double x = 0, y = 0;
  int facing = 0;
  c.AvoidOffscreenStep(run, *m, x, y, facing);
  // The step may give vertical speed, but a walking character drops it here.
  if (!c.m_bFlying) y = 0;
  c.ApplyMoveVelocity(x, y, facing, run, *m, 0);
  ++run.nStepCount;
}

void CmdStopMove(cChara& c, cCommandRun&) {
  // All three velocity pairs are cleared and further movement is disabled. Nothing here resets
  // m_bMoveDisabled.
  c.m_dImpactX = c.m_dImpactY = 0;
  c.m_dSpeedX = c.m_dSpeedY = 0;
  c.m_dMoveX = c.m_dMoveY = 0;
  c.ClearScreenFixed();
  c.m_bMoveDisabled = 1;
}

void CmdTurn(cChara& c, cCommandRun& run) {
  if (!c.m_Def.bFixedFacing || !run.pCommand) return;
  // The turn happens only on step 0 of a cycle of nSteps6 steps, so a command that lasts longer
  // turns again each cycle.
  if (run.nStepCount == 0) {
    PlayProjectSE(run.pCommand->nSound);
    const int kind = run.pCommand->Values.empty() ? 0 : run.pCommand->Values[0];
    switch (kind) {
      case 0: c.m_nFacing = 0; break;
      case 1: c.m_nFacing = 1; break;
      case 2:
      case 3: {
        if (!c.m_pTarget) return;  // no count: the sound plays again next step
        const cChara& t = *c.m_pTarget;
        const bool toRight = t.m_dX + t.m_nWidth / 2 > c.m_dX + c.m_nWidth / 2;
        // Kind 2 faces toward the target and kind 3 faces away. Centres are compared using integer
        // half widths.
        c.m_nFacing = (toRight == (kind == 2)) ? 1 : 0;
        break;
      }
      case 4:
      case 5:
        // This applies only when m_nWallSide is 0 or 1: kind 4 faces right when it is 1, and kind
        // 5 faces right when it is 0.
        if (c.m_nWallSide == 0 || c.m_nWallSide == 1) c.m_nFacing = (c.m_nWallSide == 1) == (kind == 4) ? 1 : 0;
        break;
      default: break;  // a turn kind beyond the list turns nowhere
    }
  }
  if (++run.nStepCount >= StageData.Timing().nSteps6) run.nStepCount = 0;
}

void CmdJump(cChara& c, cCommandRun& run) {
  if (!run.pCommand) return;
  c.ClearScreenFixed();
  cJumpRun j;
  // At most the first five command values are copied; any missing ones keep cJumpRun's defaults.
  for (int i = 0; i < 5 && i < run.pCommand->Values.Count(); ++i) j.nValues[i] = run.pCommand->Values[i];
  j.nTime = run.nTime;
  j.nCountdown = run.nCountdown;
  j.nStepCount = run.nStepCount;
  j.bStarted = run.bStarted;
  j.dSpeed = run.dSpeed;
  j.nSound = run.pCommand->nSound;
  const cFlowRun* flow = CurrentFlowRun();
  // The jump sees only the last key condition of the running flow, or null when there is no flow
  // or no condition.
  j.pLastKey = flow && !flow->KeyConditions.empty() ? flow->KeyConditions.back() : nullptr;
  c.StepJump(j);
  // Only the countdown, started flag and speed come back from the jump; the step count is kept
  // here.
  run.nCountdown = j.nCountdown;
  run.bStarted = j.bStarted;
  run.dSpeed = j.dSpeed;
  ++run.nStepCount;
}

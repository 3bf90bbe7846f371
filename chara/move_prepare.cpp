/*
 * Turns a movement command's stored distance, time, angle and speed into the values one run of it
 * uses, before its first step. PrepareMoveCommand picks the work by command type: types 2, 3, 5
 * and 7 go through ConvertMove, type 6 also sets the run's extent from the homing value, type 4
 * sets up a circle, and type 10 works out a jump's speed and time. Every stored value is scaled by
 * the character's clone index times the command's per-clone step. All results go into the run,
 * except the jump time, which is also written back into the shared command.
 */
#include "chara/move_prepare.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/base/int_range.h"
#include "chara/chara.h"
#include "chara/jump_rules.h"
#include "chara/move_modes.h"
#include "data/command.h"
#include "data/project_globals.h"

namespace {

void PrepareCircle(cChara& chara, cCommandRun& run, const cEdMove& m, const cStageTiming& t) {
  const int64_t c = chara.m_nClone, N = t.nSteps;
  int64_t added = 0;
  if (chara.m_Def.nFacing == 1) {
    // Mirroring swaps clockwise and anticlockwise (choices 0 and 1); choices 2 and
    // 3 already turn by the facing and stay as they are.
    auto swapTurning = [&run] {
      if (run.nDirection == 0 || run.nDirection == 1) run.nDirection ^= 1;
    };
    // Mirror X adds 180 degrees to both the start and end angles.
    if (m.bMirrorX) {
      added = 180;
      swapTurning();
    }
    if (m.bMirrorY) swapTurning();
  }
  // The radius is held to 0..20 and stored times 16 and the step count. For example, a radius of 3
  // with N = 2 gives an extent of 96.
  const int64_t r = std::clamp<int64_t>(m.nHoming + c * m.nHomingClone, 0, 20);
  run.nExtent = static_cast<int32_t>(r * 16 * N);
  const int64_t rawStart = added + m.nAngle + c * m.nAngleClone;
  const int64_t rawEnd = added + m.nDistance + c * m.nDistanceClone;
  run.nStartAngle = static_cast<int32_t>(rawStart * N);
  run.nEndAngle = static_cast<int32_t>(rawEnd * N);
  // Span is the size of the arc whatever its direction. For example, 0 to 360 with N = 1, a time
  // of 60 and dSteps 1 gives a speed of 6.
  const double span = rawEnd > rawStart ? double(run.nEndAngle) - run.nStartAngle
                                        : double(run.nStartAngle) - run.nEndAngle;
  switch (CircleTiming(m.nTimeSpeedMode)) {
    case eCircleTiming::kSpeedFromTime:
      if (run.nTime != 0) run.dSpeed = span / run.nTime / t.dSteps;
      break;
    case eCircleTiming::kTimeFromSpeed:
      if (run.dSpeed != 0) run.nTime = TruncToInt(std::fabs(std::trunc(span / run.dSpeed / t.dSteps)));
      break;
    case eCircleTiming::kAsGiven:
      break;
  }
}

}  // namespace

void ConvertMove(cCommandRun& run, int clone) {
  if (!run.pCommand || !run.pCommand->pMove) return;
  const cEdMove& m = *run.pCommand->pMove;
  // The distance in dots includes the clone's added distance, summed in 64 bits.
  const double d = DistanceDots(m.nDistance + static_cast<int64_t>(clone) * m.nDistanceClone, m.nDistanceUnit);
  switch (MoveTiming(m.nTimeSpeedMode)) {
    case eMoveTiming::kSpeedFromDistance:
      if (run.nTime != 0) run.dSpeed = d / run.nTime;
      break;
    case eMoveTiming::kTimeFromDistance: {
      if (run.dSpeed == 0) break;
      int32_t time = TruncToInt(std::trunc(d / run.dSpeed));
      // Older projects kept a negative time (the command then ends at once).
      if (time < 0 && !SystemData.bCompat695) time = time == INT32_MIN ? INT32_MAX : -time;
      run.nTime = time;
      break;
    }
    case eMoveTiming::kAsGiven:
      break;
  }
}

void PrepareMoveCommand(cChara& chara, cCommandRun& run) {
  if (!run.pCommand) return;
  cEdCommand& cmd = *run.pCommand;
  const cStageTiming t = StageData.Timing();
  switch (cmd.nType) {
    case 2:
    case 3:
    case 5:
    case 7:
      ConvertMove(run, chara.m_nClone);
      break;
    case 6:
      if (cmd.pMove) {
        const cEdMove& m = *cmd.pMove;
        // The extent is the homing value plus the clone's share, in steps.
        run.nExtent = TruncToInt((m.nHoming + static_cast<double>(chara.m_nClone) * m.nHomingClone) * t.nSteps);
      }
      ConvertMove(run, chara.m_nClone);
      break;
    case 4:
      if (cmd.pMove) PrepareCircle(chara, run, *cmd.pMove, t);
      break;
    case 10: {
      // The low byte of the third value is read as a signed height, so 200 reads as -56. When
      // there is no third value the height is 0.
      const int8_t h = static_cast<int8_t>(cmd.Values.Count() > 2 ? cmd.Values[2] & 0xff : 0);
      run.dSpeed = JumpSpeedForHbl(t, chara.m_nKind, h);
      // The time is written into the shared command, held to int16, and then converted to steps
      // for this run.
      cmd.nTime = ClampTo<int16_t>(JumpTimeTenths(t, chara.m_nKind, h));
      run.nTime = CommandSteps(cmd.nTime, 0, 0, t.nSteps);
      break;
    }
    default:
      break;
  }
}

// jump: the stage's timing from its processing level and gravity, and the jump
// command's speed and time for a height, as a character's set-up and the jump
// command compute them; for the player's inertia jump also the height that the
// run speed gives.
#include <climits>
#include <cstdio>

#include "chara/jump_rules.h"
#include "data/stage_timing.h"
#include "tools/probe/probe.h"

namespace {

int Jump(probe::cArgs& a, std::string& error) {
  int level = 0, height = 0, kind = 1, jumpKind = 0, maxSpeed = 0, minSpeed = 0, minHeight = 0;
  double gravity = 0, moveSpeed = 0;
  const bool ok = a.Int("level", level, INT_MIN, INT_MAX, error) && a.Double("gravity", gravity, error) &&
                  a.Int("height", height, INT_MIN, INT_MAX, error) &&
                  a.OptInt("chara-kind", kind, INT_MIN, INT_MAX, error) &&
                  a.OptInt("jump-kind", jumpKind, INT_MIN, INT_MAX, error) &&
                  a.OptDouble("move-speed-x", moveSpeed, error) &&
                  a.OptInt("max-speed", maxSpeed, INT_MIN, INT_MAX, error) &&
                  a.OptInt("min-speed", minSpeed, INT_MIN, INT_MAX, error) &&
                  a.OptInt("min-height", minHeight, INT_MIN, INT_MAX, error) && a.NoneLeft(error);
  if (!ok) return 2;
  const cStageTiming t = StageTimingFor(level, gravity);
  // The command's value 2 is read through its low byte, a signed byte.
  const int8_t hbl = static_cast<int8_t>(height & 0xff);
  const double speed = JumpSpeedForHbl(t, kind, hbl);
  const int tenths = JumpTimeTenths(t, kind, hbl);
  probe::PrintValue("steps_per_frame", static_cast<long long>(t.nSteps));
  probe::PrintValue("per_frame_speed_limit", t.dSpeedLimit);
  probe::PrintValue("per_step_speed_limit", t.dSpeedLimitPerStep);
  probe::PrintValue("gravity_per_step", t.dGravityPerStep);
  probe::PrintValue("airborne_threshold", static_cast<long long>(t.nSteps8));
  probe::PrintValue("height_hbl", static_cast<long long>(hbl));
  probe::PrintValue("height_dots", HblToDots(hbl));
  probe::PrintValue("jump_speed_unscaled", JumpSpeedUnscaled(t, HblToDots(hbl)));
  probe::PrintValue("jump_speed_factor", JumpSpeedFactor(t, kind));
  probe::PrintValue("jump_speed", speed);
  probe::PrintValue("frames_to_apex", static_cast<long long>(FramesToApex(t, speed)));
  probe::PrintValue("jump_time_tenths", static_cast<long long>(tenths));
  probe::PrintValue("state_time_steps", static_cast<long long>(TenthsToSteps(t, tenths)));
  if (jumpKind == 2 && kind == 0) {
    const cInertiaJump j = InertiaJumpHeight(t, moveSpeed, maxSpeed, height, minSpeed, minHeight);
    probe::PrintValue("move_speed", j.dMoveSpeed);
    probe::PrintValue("max_speed", j.dMaxSpeed);
    probe::PrintValue("min_speed", j.dMinSpeed);
    probe::PrintValue("inertia_height_hbl", static_cast<long long>(j.nHeight));
    probe::PrintValue("inertia_jump_speed", JumpSpeedForHbl(t, kind, static_cast<int8_t>(j.nHeight & 0xff)));
  }
  return 0;
}

}  // namespace

PROBE_VERB("jump",
           "--level --gravity --height [--chara-kind] [--jump-kind] [--move-speed-x] [--max-speed] [--min-speed] "
           "[--min-height]",
           Jump);

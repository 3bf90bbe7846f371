// Conditions of the flows: states of a character (kinds 5 and 6), distance (kind
// 7), the flow's own condition list and its key conditions.
#include "chara/flow_conditions.h"

#include <cmath>
#include <cstdlib>

#include "chara/chara.h"
#include "chara/key_conditions.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "data/condition.h"
#include "data/flow.h"
#include "data/project_globals.h"
#include "stage/stage_scene.h"

// Operators 0 to 5 compare v with k; 6 and 7 test whether |v| is a multiple of k. k of 0 makes 6
// true and 7 false, with no modulo taken. For example, v -9 and k 3 give 9 % 3 == 0, so op 6
// holds. Any other op is false.
bool CompareConditionValue(int64_t v, int64_t k, int op) {
  switch (op) {
    case 0: return v == k;
    case 1: return v != k;
    case 2: return v >= k;
    case 3: return v <= k;
    case 4: return v > k;
    case 5: return v < k;
    case 6: return k == 0 || std::llabs(v) % k == 0;
    case 7: return k != 0 && std::llabs(v) % k != 0;
    default: return false;
  }
}

// Subject 2 reads the stage auto-scroll flags (left item 0 for X, 1 for Y). Other subjects read
// fields 1 to 6 of their own or their target's definition. The constant compared against is
// nVarIndex. A missing target or an unknown item yields false.
bool CheckStatusCondition2(const cEdCondition& c, cChara& self) {
  int64_t v = 0;
  if (c.nSubject == 2) {
    if (c.nLeftItem == 0) v = StageData.bAutoScrollX ? 1 : 0;
    else if (c.nLeftItem == 1) v = StageData.bAutoScrollY ? 1 : 0;
    else return false;
  } else {
    const cChara* who = c.nSubject == 1 ? self.m_pTarget : &self;
    if (!who) return false;
    const cEdChara& d = who->m_Def;
    switch (c.nLeftItem) {
      case 1: v = d.bTransparent; break;
      case 2: v = d.bFixedFacing; break;
      case 3: v = d.nFlight; break;
      case 4: v = d.nInvincible; break;
      case 5: v = d.nGiant; break;
      case 6: v = d.bScrollSync; break;
      default: return false;
    }
  }
  return CompareConditionValue(v, c.nVarIndex, c.nCompare);
}

bool CheckStatusCondition3(const cEdCondition& c, cChara& self) {
  cChara* who = c.nSubject == 1 ? self.m_pTarget : &self;
  if (!who) return false;
  bool state = false;
  switch (c.nLeftItem) {
    case 0: state = who->m_nFacing == 0; break;
    case 1: state = who->m_nFacing == 1; break;
    // On ground means not flying, and either riding or neither rising nor falling.
    case 2: state = !who->m_bFlying && (who->m_bRiding || (!who->m_bRising && !who->m_bFalling)); break;
    case 3:
      // The player tests its rectangle against the view now; others keep a flag.
      state = who->m_nKind == 0 ? who->IsInView() : who->m_bInView != 0;
      break;
    default: return false;
  }
  // nCompare 1 inverts the state; every other value takes it as it is.
  return c.nCompare == 1 ? !state : state;
}

bool CheckDistanceCondition(const cEdCondition& c, cChara& self) {
  cChara* other = nullptr;
  if (c.nSubject == 0) other = Player.empty() ? nullptr : &Player.front();
  else if (c.nSubject == 1) other = self.m_pTarget;
  // Subject 2 names no object: such a condition never holds.
  if (!other) return false;
  // The reach is nValue * 16 + nRightVarIndex, computed in 64 bits and clamped to ±1e9 before
  // narrowing. For example, nValue 5 and nRightVarIndex 3 give 83 dots.
  const int64_t reach64 = static_cast<int64_t>(c.nValue) * 16 + c.nRightVarIndex;
  const int r = static_cast<int>(reach64 > 1000000000 ? 1000000000 : reach64 < -1000000000 ? -1000000000 : reach64);
  // The character's own rectangle is refreshed; the other object is read where it
  // was last drawn (the player's own drawing keeps its rectangle).
  self.CalcScreenRect();
  const bool right = self.m_nFacing == 1;
  const int w = self.m_nDrawWidth, h = self.m_nDrawHeight;
  bool in = false;
  switch (c.nShape) {
    case 0: case 1: case 2: {
      // Shape 0 reaches r both ahead and behind, shape 1 only ahead, shape 2 only behind. Facing
      // decides which end is which: facing right puts the back reach first and the front second,
      // so shape 1 facing right passes 0 and r.
      const int front = c.nShape == 0 ? r : c.nShape == 1 ? r : 0;
      const int back = c.nShape == 0 ? r : c.nShape == 2 ? r : 0;
      const int low = right ? back : front, high = right ? front : back;
      in = self.OverlapsStrip(self.m_nScreenLeft, w, other->m_nScreenLeft, other->m_nScreenRight,
                              other->m_nDrawOffsetX, low, high, c.nShape == 0, false, *other);
      break;
    }
    case 3: case 4: case 5: {
      int up = r, down = r;
      // Shape 4 drops the upward reach when facing right and the downward reach otherwise; shape 5
      // is the reverse.
      if (c.nShape == 4) (right ? up : down) = 0;
      if (c.nShape == 5) (right ? down : up) = 0;
      in = self.OverlapsStrip(self.m_nScreenTop, h, other->m_nScreenTop, other->m_nScreenBottom,
                              other->m_nDrawOffsetY, up, down, c.nShape == 3, true, *other);
      break;
    }
    case 6: {
      const double ax = static_cast<double>(self.ScreenCentreX()), ay = static_cast<double>(self.ScreenCentreY());
      const double bx = static_cast<double>(other->ScreenCentreX()), by = static_cast<double>(other->ScreenCentreY());
      in = r >= std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
      break;
    }
    default:
      return false;
  }
  return c.nCompare == 1 ? !in : in;
}

bool CheckFlowConditionsOf(cFlowRun& run, cChara& chara) {
  if (!run.pFlow) return false;
  cStageScene* scene = StageScene();
  // With no scene, only a flow with no conditions passes.
  if (!scene) return run.pFlow->Conditions.empty();
  return scene->CheckFlowConditions(*run.pFlow, run.bCondLatched, chara);
}

bool CheckKeyConditions(cFlowRun& run, cChara& chara) {
  // A flow without key conditions always matches and leaves bKeyHeld untouched.
  if (run.KeyConditions.empty()) return true;
  cChara* actor = CurrentActor();
  // The facing comes from the current actor when there is one, otherwise from this character.
  const bool facingLeft = actor ? actor->m_nFacing == 0 : chara.m_nFacing == 0;
  const bool match = !Input.empty() && run.pFlow &&
                     MatchKeySequence(run.KeyConditions, run.pFlow->nKeyGap, Input.front(), facingLeft);
  // Repeat flows fire on every step the sequence matches; the held latch is used only by the other
  // flows.
  if (run.pFlow && run.pFlow->bKeyRepeat) return match;
  if (!match) {
    // A failed match releases the latch, so the next match fires again.
    run.bKeyHeld = 0;
    return false;
  }
  if (run.bKeyHeld) {
    // Still held from the last match: a trigger-0 flow keeps its group locked
    // until the end of this character's step.
    const int g = run.pFlow ? FlowGroup(*run.pFlow) : 0;
    if (run.pFlow && run.pFlow->nTrigger == 0 && g > 0) {
      if (actor) actor->m_GroupBusy.At(g) = 1;
      chara.m_GroupEnded.At(g) = 1;
      chara.m_bGroupEnded = 1;
    }
    return false;
  }
  // The first matching step sets the latch and fires; later matching steps return false until the
  // keys stop matching. For example, a sequence matching on steps 1 to 3 fires only on step 1.
  run.bKeyHeld = 1;
  return true;
}

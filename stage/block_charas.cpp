// Block characters against the other characters: riding and carrying, landing,
// head bumps, sideways pushes, squeezes and crushes. Every scan walks the scene's
// side list of block characters, in the order of the character list.
#include <algorithm>
#include <array>

#include "app/base/report_log.h"
#include "chara/block_map.h"
#include "chara/bounds_rules.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "stage/stage_scene.h"

namespace {

// Flow triggers: 5 on any contact or while riding, 6 while riding, 16 for the ridden character
// when the rider is of kind 0, and 17 for it whatever the rider.
constexpr int kTrigBlockChara = 5, kTrigRidesBlockChara = 6, kTrigRiddenByPlayer = 16, kTrigRidden = 17;
// Side gaps that leave room for backing out of a wall in steps of 0.1 dot.
constexpr double kGapNear = 1.5, kGapFar = 0.5, kBackStep = 0.1;
// Fifteen steps of 0.1 give the 1.5 dots of the most backing out.
constexpr int kBackSteps = 15;

struct cRect {
  double l, t, r, b;
};

// Edges are inclusive: rectangles that only share a coordinate overlap, so a one-dot line such as
// {l,t,l,b} can touch.
bool Overlaps(const cRect& a, const cRect& b) { return a.l <= b.r && a.r >= b.l && a.t <= b.b && a.b >= b.t; }
cRect StageRectOf(const cObject& o) { return {o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }
cRect PrevOf(const cChara& c) { return {c.m_PrevRect[0], c.m_PrevRect[1], c.m_PrevRect[2], c.m_PrevRect[3]}; }
// Negative when the rectangles are apart on that axis.
double OverlapW(const cRect& a, const cRect& b) { return std::min(a.r, b.r) - std::max(a.l, b.l); }
double OverlapH(const cRect& a, const cRect& b) { return std::min(a.b, b.b) - std::max(a.t, b.t); }

// The targets of one resolution: a set flag per side and the one that set it.
struct cTarget {
  bool set = false;
  double value = 0;
  cStageChara* by = nullptr;
  // The first call always sets; after that only a strictly larger value replaces it, so a tie
  // keeps the earlier character in `by`.
  void Larger(double v, cStageChara* x) {
    if (!set || v > value) value = v, by = x;
    set = true;
  }
  void Smaller(double v, cStageChara* x) {
    if (!set || v < value) value = v, by = x;
    set = true;
  }
};

void SetFalling(cChara& c) {
  c.m_bRising = 0;
  c.m_bJumped = c.m_bFalling = 1;
}

// Whether the corner cells of c, its top moved to `top`, hold a solid block.
bool CornersSolidAt(cStageScene& s, const cChara& c, double top) {
  // Example: top 100, height 32 gives bottom 131.
  const double bottom = top + c.m_nHeight - 1;
  const int cell = s.FindStrongestCorner(CellOf(c.m_dX), CellOf(top), CellOf(c.m_dRight), CellOf(bottom), c.m_nPass);
  return CellHitKind(cell, c.m_nPass) != 0;
}

// A block character that takes part in the scans of `self`.
bool Candidate(const cStageChara* x, const cObject& self) {
  // Excludes self both by address and by id, along with dead, inactive and out-of-play characters.
  return x != &self && InPlay(*x) && !x->m_bDead && x->m_bActive && x->m_nId != self.m_nId;
}

}  // namespace

// ignoredId leaves out one character, such as the one doing a bump.
bool cStageScene::TouchesBlockChara(const cObject& o, int ignoredId) {
  const cRect r = StageRectOf(o);
  for (cStageChara* x : m_BlockCharas)
    if (Candidate(x, o) && x->m_nId != ignoredId && Overlaps(StageRectOf(*x), r)) return true;
  return false;
}

bool cStageScene::HitsBlockChara(const cChara& c) {
  if (c.m_bFlying && c.m_nBlockContact == kPassBlocks) return false;
  const cRect r = StageRectOf(c);
  for (cStageChara* x : m_BlockCharas)
    if (Candidate(x, c) && Overlaps(StageRectOf(*x), r)) return true;
  return false;
}

// Adds the ridden character's horizontal move since m_RiddenRect was stored. The vertical speed is
// replaced only while the ridden one flies or falls. Always returns 0, and returns early for a
// flying rider or a ridden id not in play.
int cStageScene::CarryRider(cChara& rider) {
  if (rider.m_bFlying) return 0;
  cStageChara* ridden = nullptr;
  for (cStageChara* x : m_BlockCharas)
    if (x->m_nId == rider.m_nRiddenId && InPlay(*x)) {
      ridden = x;
      break;
    }
  if (!ridden) return 0;
  rider.m_dSpeedX += ridden->m_dX - rider.m_RiddenRect[0];
  if (ridden->m_bFlying || ridden->m_bFalling) rider.m_dSpeedY = ridden->m_dY - rider.m_RiddenRect[1];
  if (rider.m_nKind == 0) ridden->RunTriggeredFlows(kTrigRiddenByPlayer);
  ridden->RunTriggeredFlows(kTrigRidden);
  return 0;
}

bool cStageScene::IsOnRiddenChara(cChara& c) {
  // A strip five dots deep starting at the character's bottom.
  const cRect strip{c.m_dX, c.m_dBottom, c.m_dRight, c.m_dBottom + 5};
  for (cStageChara* x : m_BlockCharas)
    if (x->m_nId == c.m_nRiddenId && Candidate(x, c)) return Overlaps(StageRectOf(*x), strip);
  return false;
}

// The first match in list order wins.
cStageChara* cStageScene::FindCharaBelow(cChara& c) {
  const cRect strip{c.m_dX, c.m_dBottom, c.m_dRight, c.m_dBottom + 5};
  for (cStageChara* x : m_BlockCharas)
    if (Candidate(x, c) && Overlaps(StageRectOf(*x), strip)) return x;
  return nullptr;
}

bool cStageScene::IsSqueezed(cChara& c, const double before[4]) {
  if (c.m_bFlying && c.m_nBlockContact == kPassBlocks) return false;
  auto edges = [](double l, double t, double r, double b) {
    // One-dot edges; the side and bottom edges stop at b - 1.
    return std::array<cRect, 4>{cRect{l, t, r, t}, cRect{r, t, r, b - 1}, cRect{l, b - 1, r, b - 1},
                                cRect{l, t, l, b - 1}};
  };
  const auto now = edges(c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom);
  const auto then = edges(before[0], before[1], before[2], before[3]);
  // Every edge touched both where the resolution left it and where it was: a
  // character that the resolution freed (pushed below a sideways squeeze) is not
  // squeezed, whatever touched it before.
  auto touched = [&](const cRect& edge) {
    for (cStageChara* x : m_BlockCharas)
      if (Candidate(x, c) && Overlaps(StageRectOf(*x), edge)) return true;
    return false;
  };
  for (int e = 0; e < 4; ++e)
    if (!touched(now[e]) || !touched(then[e])) return false;
  return true;
}

// Axis 1 resolves the top and bottom only; any other value resolves the sides. Test lines are
// inset by one dot so that a corner touch does not count on the other axis.
void cStageScene::ResolveFlyingContacts(cChara& q, int axis) {
  const cRect me = StageRectOf(q);
  cTarget left, right, top, bottom;
  for (cStageChara* x : m_BlockCharas) {
    if (!Candidate(x, q)) continue;
    const cRect r = StageRectOf(*x);
    if (!Overlaps(r, me)) continue;
    if (axis == 1) {
      // Top goes just under the deepest block (largest r.b + 1); bottom puts q's bottom on the
      // highest block top (smallest r.t - height).
      if (Overlaps(r, {me.l + 1, me.t, me.r - 1, me.t})) top.Larger(r.b + 1, x);
      if (Overlaps(r, {me.l + 1, me.b, me.r - 1, me.b})) bottom.Smaller(r.t - q.m_nHeight, x);
    } else {
      if (Overlaps(r, {me.l, me.t + 1, me.l, me.b - 1})) left.Larger(r.r + 1, x);
      if (Overlaps(r, {me.r, me.t + 1, me.r, me.b - 1})) right.Smaller(r.l - q.m_nWidth, x);
    }
  }
  // Contact with the character q rides does not count as being pushed.
  auto pushedBy = [&](const cStageChara* x) { return !(q.m_bRiding && x && x->m_nId == q.m_nRiddenId); };
  // Left is applied before right, so when both are set m_dX ends at the right target; likewise
  // bottom overrides top for m_dY.
  if (left.set) {
    q.LRUD[0] = 1;
    q.m_dX = left.value;
    if (pushedBy(left.by)) q.m_bPushed = 1;
    q.LimitX();
  }
  if (right.set) {
    q.LRUD[1] = 1;
    q.m_dX = right.value;
    if (pushedBy(right.by)) q.m_bPushed = 1;
    q.LimitX();
  }
  if (top.set) {
    q.LRUD[2] = 1;
    q.m_dY = top.value;
    q.LimitY();
  }
  if (bottom.set) {
    q.LRUD[3] = 1;
    q.m_dY = bottom.value;
    q.LimitY();
  }
}

namespace {

// A flying character that hits (mode 1) or dies at (mode 2) block characters.
int ResolveFlying(cStageScene& s, cChara& q) {
  const cRect me = StageRectOf(q);
  cTarget left, right, top, bottom;
  bool touching = false;
  for (cStageChara* x : s.m_BlockCharas) {
    if (!Candidate(x, q)) continue;
    const cRect r = StageRectOf(*x);
    if (!Overlaps(r, me)) continue;
    touching = true;
    // Wider than tall means a vertical contact: an overlap 10 wide and 3 tall goes to top or
    // bottom.
    if (OverlapW(r, me) > OverlapH(r, me)) {
      if (Overlaps(r, {me.l + 1, me.t, me.r - 1, me.t})) {
        q.LRUD[2] = 1;
        top.Larger(r.b + 1, x);
      }
      if (Overlaps(r, {me.l + 1, me.b, me.r - 1, me.b})) {
        q.LRUD[3] = 1;
        bottom.Smaller(r.t - q.m_nHeight, x);
      }
    } else {
      if (Overlaps(r, {me.l, me.t + 1, me.l, me.b - 1})) {
        q.LRUD[0] = 1;
        left.Larger(r.r + 1, x);
      }
      if (Overlaps(r, {me.r, me.t + 1, me.r, me.b - 1})) {
        q.LRUD[1] = 1;
        right.Smaller(r.l - q.m_nWidth, x);
      }
    }
  }
  if (touching) q.RunTriggeredFlows(kTrigBlockChara);
  // In die mode any side contact returns 2, after the triggers have run, with no position change.
  if (q.m_nBlockContact == kDieAtBlocks) return left.set || right.set || top.set || bottom.set ? 2 : 0;
  if (left.set) {
    q.m_dMoveX = 0;
    // Pushed out when the block is not moving away from q or q moves into it; otherwise that side
    // is dropped and only the vertical contacts are resolved.
    if (left.by->m_dSpeedX >= 0 || q.m_dSpeedX < 0) {
      q.m_dX = left.value;
      q.m_bPushed = 1;
      q.LimitX();
    } else {
      q.LRUD[0] = 0;
      s.ResolveFlyingContacts(q, 1);
    }
  }
  if (right.set) {
    q.m_dMoveX = 0;
    if (right.by->m_dSpeedX <= 0 || q.m_dSpeedX > 0) {
      q.m_dX = right.value;
      q.m_bPushed = 1;
      q.LimitX();
    } else {
      q.LRUD[1] = 0;
      s.ResolveFlyingContacts(q, 1);
    }
  }
  if (top.set) {
    q.m_dMoveY = 0;
    if (top.by->m_dSpeedY >= 0 || q.m_dSpeedY < 0) {
      q.m_dY = top.value;
      q.LimitY();
    } else {
      q.LRUD[2] = 0;
      s.ResolveFlyingContacts(q, 0);
    }
  }
  if (bottom.set) {
    q.m_dMoveY = 0;
    if (bottom.by->m_dSpeedY <= 0 || q.m_dSpeedY > 0) {
      q.m_dY = bottom.value;
      q.LimitY();
    } else {
      q.LRUD[3] = 0;
      s.ResolveFlyingContacts(q, 0);
      return 0;
    }
  }
  return 0;
}

// The first block character over the upper half pushes a sideways-squeezed
// character down below it.
void PushBelowUpperHalf(cStageScene& s, cChara& q, const cRect& upper) {
  for (cStageChara* x : s.m_BlockCharas) {
    if (!Candidate(x, q) || !Overlaps(StageRectOf(*x), upper)) continue;
    // Placed one dot under the first block found, falling with that block's vertical speed.
    q.m_dY = x->m_dBottom + 1;
    SetFalling(q);
    q.m_dMoveY = 0;
    q.m_dSpeedY = x->m_dSpeedY;
    q.LimitY();
    break;
  }
}

}  // namespace

int cStageScene::ResolveBlockCharas(cChara& q) {
  if (q.m_bFlying && q.m_nBlockContact == kPassBlocks) return 0;
  if (q.m_bFlying) return ResolveFlying(*this, q);

  // The speeds of the scan, two divisions that a stage without block characters
  // (the usual one) does not need for every character's step.
  double fallSpeed = 0, margin = 0;
  if (!m_BlockCharas.empty()) {
    const double steps = StageData.Timing().dSteps;
    // Example: dSteps 4 gives fallSpeed 0.5 and margin 0.1.
    fallSpeed = 2 / steps;
    margin = 0.4 / steps;
  }
  const cRect me = StageRectOf(q);
  const cRect prev = PrevOf(q);
  const double before[4] = {me.l, me.t, me.r, me.b};
  const cRect upper{me.l, me.t, me.r, me.t + q.m_nHeight / 2};
  // The lowest third, inset one dot at each side.
  const cRect feet{me.l + 1, me.b - q.m_nHeight / 3, me.r - 1, me.b};
  const cRect sweptNow{prev.l, me.t, prev.r, me.b};  // previous columns, current rows
  cTarget left, right, top, bottom;
  cStageChara* ride = nullptr;
  double topSpeedY = 0;
  bool touching = false;

  // Keeps the highest landing (smallest target); a tie or a lower one returns early. Only the
  // winner becomes `ride` and has its rect stored for CarryRider. LRUD[3] is set only for a rising
  // block.
  auto land = [&](cStageChara* x, bool trace) {
    if (trace) ECLog("D Hit");
    if (x->m_dSpeedY < 0) q.LRUD[3] = 1;
    const double target = x->m_dY - q.m_nHeight;
    if (bottom.set && bottom.value <= target) return;
    bottom.value = target;
    bottom.by = x;
    bottom.set = true;
    ride = x;
    q.m_nRiddenId = x->m_nId;
    q.m_RiddenRect[0] = x->m_dX, q.m_RiddenRect[1] = x->m_dY, q.m_RiddenRect[2] = x->m_dRight,
    q.m_RiddenRect[3] = x->m_dBottom;
  };
  // A right contact leaves kGapFar between q and the block, a left one kGapNear. With `both`, both
  // sides are tested; otherwise the preferred side is tried first, and the other only when it
  // misses.
  auto sideLines = [&](cStageChara* x, const cRect& r, double bottomOfLines, bool rightFirst, bool both) {
    const cRect rightLine{me.r, me.t, me.r, bottomOfLines}, leftLine{me.l, me.t, me.l, bottomOfLines};
    auto tryRight = [&] {
      if (!Overlaps(r, rightLine)) return false;
      q.LRUD[1] = 1;
      right.Smaller(r.l - q.m_nWidth - kGapFar, x);
      return true;
    };
    auto tryLeft = [&] {
      if (!Overlaps(r, leftLine)) return false;
      q.LRUD[0] = 1;
      left.Larger(r.r + kGapNear, x);
      return true;
    };
    if (both) {
      tryRight();
      tryLeft();
    } else if (rightFirst) {
      if (!tryRight()) tryLeft();
    } else {
      if (!tryLeft()) tryRight();
    }
  };

  for (cStageChara* x : m_BlockCharas) {
    if (!Candidate(x, q)) continue;
    const cRect r = StageRectOf(*x);
    if (!Overlaps(r, me)) continue;
    touching = true;
    const cRect xPrev = PrevOf(*x);
    if (Overlaps(r, upper)) {
      // Landing from above: falling faster than fallSpeed, with the previous columns meeting the
      // block's previous rect, and q's previous top above the block's previous top.
      const bool fromAbove = q.m_dSpeedY > fallSpeed && Overlaps(sweptNow, xPrev) && prev.t < xPrev.t;
      // A head bump: the overlap with the upper half is wider than tall by more than the margin
      // while q's bottom is below the block's; or q rose into the block from below without
      // overlapping it on the previous step.
      const bool bump = (OverlapW(r, upper) - OverlapH(r, upper) > margin && me.b > r.b) ||
                        (Overlaps(sweptNow, xPrev) && prev.t > xPrev.t && !Overlaps(prev, xPrev));
      if (fromAbove) {
        land(x, true);
      } else if (bump) {
        if (x->m_dSpeedY > 0) q.LRUD[2] = 1;
        const bool was = top.set;
        top.Larger(r.b + 1, x);
        // topSpeedY follows whichever block holds the top target.
        if (!was || top.by == x) topSpeedY = x->m_dSpeedY;
        if (q.m_bRiding && q.m_dSpeedY < 0) q.LRUD[3] = 1;
      } else {
        sideLines(x, r, upper.b, q.m_dSpeedX >= 0, false);
      }
    } else if (OverlapW(r, me) < OverlapH(r, me)) {
      sideLines(x, r, me.b, true, true);
    } else if (Overlaps(r, feet)) {
      land(x, false);
    }
  }

  bool landed = false;
  if (left.set && right.set && !top.set && !bottom.set) {
    // Squeezed sideways with nothing above or below: it drops, never crushed.
    PushBelowUpperHalf(*this, q, upper);
    q.LRUD[0] = q.LRUD[1] = 0;
  } else {
    bool sideStep = true;
    if (bottom.set && !(left.set && right.set)) {
      // A ride moving down onto solid blocks at the landing height cancels riding instead of
      // landing.
      const bool blocked = ride && ride->m_dSpeedY > 0 && CornersSolidAt(*this, q, bottom.value);
      if (blocked) {
        q.m_bRiding = 0;
      } else {
        q.m_dMoveY = 0;
        // The ridden triggers run only on the step riding begins.
        if (!q.m_bRiding && ride) {
          q.m_bRiding = 1;
          if (q.m_nKind == 0) ride->RunTriggeredFlows(kTrigRiddenByPlayer);
          ride->RunTriggeredFlows(kTrigRidden);
        }
        q.m_dY = bottom.value;
        q.LimitY();
        q.m_dSpeedY = 0;
        q.m_nAirSteps = 0;
        q.m_bFalling = q.m_bRising = q.m_bJumped = q.m_bImpact = 0;
        // Players clear m_bJumpBlocked; other characters clear m_bCeiling.
        if (cPlayer* p = dynamic_cast<cPlayer*>(&q)) p->m_bJumpBlocked = 0;
        else q.m_bCeiling = 0;
        landed = true;
      }
    }
    if (top.set && !bottom.set) {
      bool free = true;
      // Under a rising block, the bump position is tried first, ignoring the bumping block itself.
      // The bump is skipped when q would hit blocks or another block character there, and y is
      // restored either way.
      if (topSpeedY < 0) {
        const double saved = q.m_dY;
        q.m_dY = top.value;
        q.LimitY();
        free = !q.HitsBlockCorners() && !TouchesBlockChara(q, top.by ? top.by->m_nId : 0);
        q.m_dY = saved;
        q.LimitY();
      }
      if (free) {
        q.m_dY = top.value;
        SetFalling(q);
        q.m_dMoveY = 0;
        q.m_dSpeedY = topSpeedY;
        q.LimitY();
        // The bump's own check of the blocks reports no death: a deadly block the
        // push reached is found by the side and feet checks that follow, after
        // the block-character triggers have run.
        CollideY(q);
      }
    }
    if (sideStep) {
      auto pushed = [&](const cStageChara* by) {
        if (!(q.m_bRiding && by && by->m_nId == q.m_nRiddenId)) q.m_bPushed = 1;
      };
      if (left.set) {
        q.m_dMoveX = 0;
        pushed(left.by);
        q.m_dX = left.value;
        q.LimitX();
      }
      if (right.set) {
        q.m_dMoveX = 0;
        pushed(right.by);
        q.m_dX = right.value;
        q.LimitX();
      }
      // Squeezed from both sides with a top but no bottom contact: x goes back to where it was and
      // q is pushed below.
      if (left.set && right.set && !bottom.set) {
        q.m_dX = before[0];
        q.LimitX();
        PushBelowUpperHalf(*this, q, upper);
      }
    }
  }

  if (touching || q.m_bRiding) q.RunTriggeredFlows(kTrigBlockChara);
  if (q.m_bRiding) q.RunTriggeredFlows(kTrigRidesBlockChara);

  // 2 reports a crush: opposite sides both touched, or every edge held (IsSqueezed).
  if ((q.LRUD[0] && q.LRUD[1]) || (q.LRUD[2] && q.LRUD[3]) || IsSqueezed(q, before)) return 2;

  // Backing out of a wall it was pushed into, by at most 1.5 dots.
  static constexpr double kBack[4][2] = {{-kBackStep, 0}, {kBackStep, 0}, {0, -kBackStep}, {0, kBackStep}};
  // Each touched side backs q toward that side, 0.1 at a time, while its corners hit solid blocks:
  // pushed right into a wall, it steps left.
  for (int side = 0; side < 4; ++side) {
    if (!q.LRUD[side]) continue;
    for (int i = 0; i < kBackSteps && q.HitsBlockCorners(); ++i) {
      q.m_dX += kBack[side][0];
      q.m_dY += kBack[side][1];
      if (side < 2) q.LimitX();
      else q.LimitY();
    }
  }

  if (q.m_bRiding && !landed) {
    cStageChara* under = nullptr;
    // A negative m_dImpactY leaves `under` null, which ends riding.
    if (q.m_dImpactY >= 0) {
      if (IsOnRiddenChara(q)) {
        // The last match in the list wins.
        for (cStageChara* x : m_BlockCharas)
          if (x->m_nId == q.m_nRiddenId && Candidate(x, q)) under = x;
      } else {
        // Left the ridden character: any block character just below is ridden instead.
        under = FindCharaBelow(q);
      }
    }
    if (!under) {
      // Nothing below ends riding; the rider's ridden id and rect are refreshed otherwise.
      q.ResetVerticalState(1);
    } else {
      q.m_nAirSteps = 0;
      q.m_bImpact = 0;
      q.m_nRiddenId = under->m_nId;
      q.m_RiddenRect[0] = under->m_dX, q.m_RiddenRect[1] = under->m_dY, q.m_RiddenRect[2] = under->m_dRight,
      q.m_RiddenRect[3] = under->m_dBottom;
    }
  }
  return 0;
}

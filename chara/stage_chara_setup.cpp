// A stage character: set-up from its definition and placement, its place in the
// block grid, the activity tests and its moves of one step.
#include <algorithm>
#include <cstdint>

#include "app/base/int_range.h"
#include "chara/bounds_rules.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "stage/scroll_axis.h"

namespace {

// The body and hit sizes of the stage's other characters, walking or flying.
struct cCharaSizes {
  int bodyW, bodyH, bodyBottom, hitW, hitH, hitBottom;
};

cCharaSizes CharaSizesFor(const cEdStage& s, bool flying) {
  if (flying)
    return {s.nCharaBodyW2, s.nCharaBodyH2, s.nCharaBodyAlign2, s.nCharaHitW2, s.nCharaHitH2, s.nCharaHitAlign2};
  return {s.nCharaBodyW1, s.nCharaBodyH1, s.nCharaBodyAlign1, s.nCharaHitW1, s.nCharaHitH1, s.nCharaHitAlign1};
}

}  // namespace

bool cObject::OverlapsRect(double left, double right, double top, double bottom) const {
  return !(m_dX > right || m_dRight < left || m_dY > bottom || m_dBottom < top);
}

// Works on a copy of the definition, so a giant value of 0 is handed to Reset as 1 while the
// caller's definition stays unchanged.
void cStageChara::Setup(int identity, const cEdChara& def, const cItem* item, double x, double y, int16_t clone) {
  cEdChara d = def;
  if (d.nGiant == 0) d.nGiant = 1;
  Reset(&d, x, y, clone);
  const cEdStage& s = StageData;
  // Options 1 to 3 fly; a value outside 0..3 walks as the flight option leaves it.
  const bool flying = m_Def.nFlight >= 1 && m_Def.nFlight <= 3;
  const cCharaSizes z = CharaSizesFor(s, flying);
  // A full-cell character keeps a 32 by 32 body with no offset; any other takes the stage's body
  // size for walking or flying, and bodyBottom only decides bottom alignment by being zero or not.
  int w = 32, h = 32, ox = 0, oy = 0;
  if (!m_Def.bFullCell) {
    w = z.bodyW;
    h = z.bodyH;
    ox = BodyOffsetX(w);
    oy = BodyOffsetY(h, z.bodyBottom != 0);
  }
  Init(identity, m_Def.nOperator, m_Def.nInputPlayer, m_Def.nPassValue, m_Def.nGraphic, nullptr, 0, ox, oy, w, h, 32,
       32, m_Def.nFacing, m_Def.nFlight, clone);
  // Both boxes are reset and their current and base sizes set to 32, so a later scale starts from
  // a whole cell.
  if (m_Def.bFullCell) {
    for (cHitBox* b : {&m_BodyBox, &m_ShotBox}) {
      *b = cHitBox();
      b->nWidth = b->nHeight = b->nBaseWidth = b->nBaseHeight = 32;
    }
  } else {
    // nBoxKind picks the body hit box: 1 the stage's second character box, 2 the other-shot size,
    // 3 the drawn size, and any other value the walking or flying hit size with its own bottom
    // alignment.
    switch (m_Def.nBoxKind) {
      case 1: SetBodyHitBox(false, s.nCharaBox2W, s.nCharaBox2H); break;
      case 2: SetBodyHitBox(false, s.nOtherShotW, s.nOtherShotH); break;
      case 3: SetBodyHitBox(false, m_nDrawWidth, m_nDrawHeight); break;
      default: SetBodyHitBox(z.hitBottom != 0, z.hitW, z.hitH); break;
    }
    const int sw = s.nCharaBox2W, sh = s.nCharaBox2H;
    cHitBox& b = m_ShotBox;
    // Centres the shot box on the 32-dot cell: a box 20 wide with a draw offset of 0 gets offset
    // 16 - 10 = 6 and spans 6 to 26. The 64-bit sum and ClampToInt keep extreme sizes from
    // wrapping.
    b.nOffsetX = b.nBaseOffsetX = ClampToInt(int64_t{16} - (sw >> 1) - m_nDrawOffsetX);
    b.nOffsetY = b.nBaseOffsetY = ClampToInt(int64_t{16} - (sh >> 1) - m_nDrawOffsetY);
    b.nWidth = b.nBaseWidth = sw;
    b.nHeight = b.nBaseHeight = sh;
  }
  // Comes after the boxes are built, so the scale acts on the sizes just set.
  SetScale(m_Def.nGiant, 1);
  m_nItemIcon = 0;
  // Without an item, only the carried item's graphic is set to 0; its other fields are left as
  // they were.
  if (item) m_Item.Assign(*item);
  else m_Item.m_nGraphic = 0;
  // Activity range 1 ignores Y, 2 ignores X, 3 ignores both and 0 neither.
  m_bIgnoreX = m_Def.nActivityRange == 2 || m_Def.nActivityRange == 3;
  m_bIgnoreY = m_Def.nActivityRange == 1 || m_Def.nActivityRange == 3;
  m_bAppeared = 0;
  m_Anime.Set(m_bFlying ? 0 : 1, 1);
  BuildFlowStates(m_Def.Flows, 0, -1);
}

int cStageChara::PlaceAtBlock(int column, int row) {
  // A cell is 32 dots with the margin added before scaling: column c lands at (c + kMargin) * 32
  // plus the base draw offset, and X alone gets half a dot more.
  m_dX = (static_cast<double>(column) + cScrollAxis::kMargin) * 32 + m_nBaseDrawOffsetX + 0.5;
  m_dY = (static_cast<double>(row) + cScrollAxis::kMargin) * 32 + m_nBaseDrawOffsetY;
  // A giant value of 0 or less places at scale 1.
  Rescale(std::max<int>(1, m_Def.nGiant), 1);
  LimitX();
  // The result of LimitX is dropped; only LimitY's result is returned.
  return LimitY();
}

int cStageChara::LimitX() { return ClampX(2); }
int cStageChara::LimitY() { return ClampY(2); }

// An out-of-range character lowers its own flag and leaves the group flags alone; an in-range one
// raises its group's flag only when group linking is on and the group index lies inside the flag
// list.
bool cStageChara::CheckRange(cVector<uint8_t>& flags) {
  if (!IsInViewAxes(m_bIgnoreX != 0, m_bIgnoreY != 0)) {
    m_bInRange = 0;
    return false;
  }
  m_bInRange = 1;
  if (m_Def.bGroupLink && m_Def.nGroup >= 0 && m_Def.nGroup < flags.Count()) flags.At(m_Def.nGroup) = 1;
  return true;
}

// Reads the flags raised by the range tests, so a character out of range still acts when another
// member of its linked group was in range.
bool cStageChara::CheckActivation(const cVector<uint8_t>& flags) {
  bool acts = m_bInRange != 0;
  if (!acts && m_Def.bGroupLink && m_Def.nGroup >= 0 && m_Def.nGroup < flags.Count())
    acts = flags[static_cast<size_t>(m_Def.nGroup)] != 0;
  // Outside its range it still finishes a jump or a fall that is under way.
  if (!acts && !m_bFlying) acts = m_bRising || (m_bAppeared && m_bFalling);
  if (!acts) return false;
  // Once it has acted, a later fall carries on out of range. Activation mode 1 then sets both
  // ignore flags, and since only Setup clears them, the character ignores its range from then on.
  m_bAppeared = 1;
  if (m_Def.nActivation == 1) m_bIgnoreX = m_bIgnoreY = 1;
  CalcScreenRect();
  return true;
}

int cStageChara::MoveX() {
  // An impact replaces the speed outright; only without one does the own move, after friction, add
  // to the speed.
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
  } else if (m_dMoveX != 0) {
    ApplyFriction(m_dMoveX, m_bFrictionX);
    m_dSpeedX += m_dMoveX;
  }
  const int r = MoveXLimited(2);
  LimitX();
  // A result of 3 from the limited move is reported as 4; every other result passes through.
  return r == 3 ? 4 : r;
}

int cStageChara::MoveY() {
  ApplyVerticalImpact();
  // A walking character never adds its own vertical move here, and neither does a flyer under an
  // impact.
  if (m_dImpactY == 0 && m_bFlying && m_dMoveY != 0) {
    ApplyFriction(m_dMoveY, m_bFrictionY);
    m_dSpeedY += m_dMoveY;
  }
  const int r = MoveYLimited(2);
  LimitY();
  // Flying maps results 3 and 6 to 8; walking maps 5 and 6 to 7.
  if (m_bFlying) return r == 3 || r == 6 ? 8 : r;
  return r == 5 || r == 6 ? 7 : r;
}

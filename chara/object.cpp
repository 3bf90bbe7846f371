/*
 * Scales, places and tests the root stage object against the scroll axes. Every positional test
 * reads the axes through PlayAxisX and PlayAxisY, which give the live stage scene's axes when a
 * scene exists, otherwise the axes set by SetAxesOutsidePlay, otherwise the empty kNoAxis. Sizes
 * and offsets are always derived from the scale-1 base members that Init fills, so Init must run
 * before SetScale. SetScale resizes first, then moves the object (KeepCentreX,
 * KeepBottomOnRescale), then lets the subclass rescale its hit boxes.
 */
#include "chara/object.h"

#include <climits>
#include <cmath>

#include "chara/bounds_rules.h"
#include "chara/jump_rules.h"
#include "chara/play_objects.h"
#include "data/project_globals.h"
#include "stage/stage_scene.h"

namespace {

// Outside stage play (tools, tests of the rules) the axes are empty, unless a
// tool has given its own.
const cScrollAxis kNoAxis;
// Index 0 is the x axis and index 1 the y axis; a null entry falls back to kNoAxis.
const cScrollAxis* gAxesOutsidePlay[2] = {nullptr, nullptr};

}  // namespace

const cScrollAxis& PlayAxisX() {
  const cStageScene* scene = StageScene();
  // A live scene always wins, so axes set by a tool are ignored while a stage plays.
  if (scene) return scene->m_ScrollX;
  return gAxesOutsidePlay[0] ? *gAxesOutsidePlay[0] : kNoAxis;
}

const cScrollAxis& PlayAxisY() {
  const cStageScene* scene = StageScene();
  if (scene) return scene->m_ScrollY;
  return gAxesOutsidePlay[1] ? *gAxesOutsidePlay[1] : kNoAxis;
}

void SetAxesOutsidePlay(const cScrollAxis* x, const cScrollAxis* y) {
  gAxesOutsidePlay[0] = x;
  gAxesOutsidePlay[1] = y;
}

// Each value is computed from its base value, so repeated calls do not compound.
void cHitBox::Scale(int s) {
  nOffsetX = ScaleDots(nBaseOffsetX, s);
  nOffsetY = ScaleDots(nBaseOffsetY, s);
  nWidth = ScaleDots(nBaseWidth, s);
  nHeight = ScaleDots(nBaseHeight, s);
}

void cHitBox::Cover(int width, int height) {
  nOffsetX = nOffsetY = 0;
  nWidth = width;
  nHeight = height;
}

void cObject::CopyFrom(const cObject& source) {
  if (&source != this) *this = source;
}

void cObject::SetScale(int scale, int oldScale) {
  // Both scales are raised to 1 before they are compared, so scale 0 against old scale 1 changes
  // nothing.
  if (scale < 1) scale = 1;
  if (oldScale < 1) oldScale = 1;
  if (scale == oldScale) return;
  // Current sizes come from the base sizes, so switching scales back and forth leaves no rounding
  // drift.
  m_nWidth = ScaleDots(m_nBaseWidth, scale);
  m_nHeight = ScaleDots(m_nBaseHeight, scale);
  m_nDrawOffsetX = ScaleDots(m_nBaseDrawOffsetX, scale);
  m_nDrawOffsetY = ScaleDots(m_nBaseDrawOffsetY, scale);
  m_nDrawWidth = ScaleDots(m_nBaseDrawWidth, scale);
  m_nDrawHeight = ScaleDots(m_nBaseDrawHeight, scale);
  // This must follow the resize: the clamp inside KeepCentreX rebuilds m_dRight and the tiles from
  // the new m_nWidth.
  KeepCentreX(scale, oldScale);
  KeepBottomOnRescale(scale, oldScale);
  ScaleHitBoxes(scale);
}

void cObject::Init(int identity, int kind, int inputNumber, int passValue, int graphic,
                   const ANIMETABLESTEP* const* anime, int firstSequence, int drawOffsetX, int drawOffsetY, int width,
                   int height, int drawWidth, int drawHeight, int facing, int flight, int16_t clone) {
  m_nId = identity;
  m_nKind = kind;
  m_nInput = inputNumber;
  m_nPass = passValue;
  // INT32_MAX marks an unlimited lifetime.
  m_nLifetime = INT32_MAX;
  m_nGraphic = graphic;
  // With a null table, the animation player is left as it was.
  if (anime) {
    m_Anime.Create(anime);
    m_Anime.Set(firstSequence, 1);
  }
  // Current and base values start equal, which means the object starts at scale 1.
  m_nDrawOffsetX = m_nBaseDrawOffsetX = drawOffsetX;
  m_nDrawOffsetY = m_nBaseDrawOffsetY = drawOffsetY;
  m_nClone = clone;
  m_nWidth = m_nBaseWidth = width;
  m_nHeight = m_nBaseHeight = height;
  m_nDrawWidth = m_nBaseDrawWidth = drawWidth;
  m_nDrawHeight = m_nBaseDrawHeight = drawHeight;
  m_nFacing = facing;
  m_dSpeedX = m_dSpeedY = m_dMoveX = m_dMoveY = 0.0;
  m_bActive = m_bInView = 0;
  m_bCondLatched = 0;
  // An option outside 0..3 keeps the previous flying flag and block contact.
  SetFlightOption(flight);
}

void cObject::SetFlightOption(int option) {
  // The table has one row per option; for example, option 3 gives flying 1 with kDieAtBlocks.
  static constexpr struct {
    int32_t flying;
    uint8_t contact;
  } kOptions[] = {{0, kStopAtBlocks}, {1, kPassBlocks}, {1, kStopAtBlocks}, {1, kDieAtBlocks}};
  if (option < 0 || option > 3) return;
  m_bFlying = kOptions[option].flying;
  m_nBlockContact = kOptions[option].contact;
}

// Unlike SetScale, this only moves the object: sizes stay as they are, and scales below 1 are not
// raised to 1.
void cObject::Rescale(int scale, int oldScale) {
  if (scale == oldScale) return;
  KeepCentreX(scale, oldScale);
  KeepBottomOnRescale(scale, oldScale);
}

void cObject::KeepCentreX(int scale, int oldScale) {
  if (scale == oldScale) return;
  // Example: with base width 32 and a scale change from 1 to 2, x moves left by 16, and the centre
  // stays at old x + 16. The subtraction is done in 64 bits so it cannot overflow.
  m_dX -= static_cast<double>(static_cast<long long>(scale) - oldScale) * (m_nBaseWidth / 2);
  // Mode 2 keeps the object inside the stage including its margin, and also refreshes the right
  // edge and the tiles.
  ClampX(2);
}

int cObject::CalcScreenRect() {
  // Example: x 100.7, draw offset 4 and scroll position 50.3 give trunc(100.7 - 4 - 50) = 46. The
  // right edge is widened to 64 bits before the clamp so it cannot wrap.
  m_nScreenLeft = TruncToInt(m_dX - m_nDrawOffsetX - TruncToInt(PlayAxisX().m_dPos));
  m_nScreenRight = ClampToInt(int64_t{m_nScreenLeft} + m_nDrawWidth - 1);
  m_nScreenTop = TruncToInt(m_dY - m_nDrawOffsetY - TruncToInt(PlayAxisY().m_dPos));
  m_nScreenBottom = ClampToInt(int64_t{m_nScreenTop} + m_nDrawHeight - 1);
  return m_nScreenTop;
}

bool cObject::IsInView() const { return IsInViewAxes(false, false); }

bool cObject::IsInViewAxes(bool ignoreX, bool ignoreY) const {
  const bool x = ignoreX || AxisInView(m_dX, m_dRight, PlayAxisX());
  const bool y = ignoreY || AxisInView(m_dY, m_dBottom, PlayAxisY());
  return x && y;
}

bool cObject::IsInsideArea(bool whole) const {
  const cScrollAxis& h = PlayAxisX();
  const cScrollAxis& v = PlayAxisY();
  // The right and bottom edges are inclusive, which is why they are compared with < against the
  // limits.
  if (whole) return m_dX >= 0 && m_dRight < h.m_nOuterLimit && m_dY >= 0 && m_dBottom < v.m_nOuterLimit;
  return m_dX >= h.m_nBaseMin && m_dRight < h.m_nBaseMax && m_dY >= v.m_nBaseMin && m_dBottom < v.m_nBaseMax;
}

int cObject::MoveXLimited(int mode) {
  // The limited speed is stored back, so the next step starts from the limited value.
  m_dSpeedX = LimitStepSpeed(m_dSpeedX, StageData.dSpeedLimitPerStep);
  m_dX += m_dSpeedX;
  return ClampX(mode);
}

int cObject::MoveYLimited(int mode) {
  return MoveObjectYLimited(*this, PlayAxisY(), StageData.dSpeedLimitPerStep, mode);
}

void cObject::AddGravity() { AddGravity(StageData.dGravityPerStep); }

void cObject::ApplyFriction(double& speed, int enabled) const {
  // When enabled, the friction is applied to the caller's speed in place.
  if (enabled) speed = ApplyFrictionTo(speed, m_dFriction);
}

// The row stride is taken from the x axis's stride shift.
bool cObject::HitsBlockCorners() const { return HitsBlockCorners(PlayAxisX().m_nStrideShift); }

bool cObject::HitsBlockCorners(int shift) const {
  const int cells[4][2] = {{m_nTileLeft, m_nTileTop}, {m_nTileLeft, m_nTileBottom},
                           {m_nTileRight, m_nTileTop}, {m_nTileRight, m_nTileBottom}};
  for (const auto& c : cells) {
    // Example: shift 8, column 3 and row 2 give 3 + 512 = 515. An index outside the int range is
    // passed as -1 instead of a wrapped value.
    const long long index = static_cast<long long>(c[0]) + (static_cast<long long>(c[1]) << shift);
    const int at = index < INT_MIN || index > INT_MAX ? -1 : static_cast<int>(index);
    if (CellHitKind(at, m_nPass) != 0) return true;
  }
  return false;
}

bool cObject::IsOutOfRange(const cEdQuadSet& r) const { return IsOutOfRange(r, PlayAxisX(), PlayAxisY()); }

bool cObject::IsOutOfRange(const cEdQuadSet& r, const cScrollAxis& h, const cScrollAxis& v) const {
  // An object in the view is never out of range, whatever the range record says.
  if (IsInView(h, v)) return false;
  const double s = h.m_dPos, t = v.m_dPos;
  // Each side is checked only when its flag is on. The side's count is in 32-dot units beyond the
  // 640x480 view. Example: scroll 100 and nLeft 2 put the left bound at 36.
  if (r.bLeft && TruncToInt(s - 32.0 * r.nLeft) >= m_dRight) return true;
  if (r.bRight && m_dX >= TruncToInt(s + 32.0 * r.nRight + 640)) return true;
  if (r.bBottom && m_dY >= TruncToInt(32.0 * r.nBottom + t + 480)) return true;
  if (r.bTop && TruncToInt(t - 32.0 * r.nTop) >= m_dBottom) return true;
  // Whatever the flags say, an object touching the stage's outer edge counts as out of range.
  return m_dX <= 0 || m_dRight >= h.m_nOuterLimit - 1.0 || m_dY <= 0 || m_dBottom >= v.m_nOuterLimit - 1.0;
}

bool cObject::OverlapsStrip(int start, int size, int otherStart, int otherEnd, int otherOffset, int reachLow,
                            int reachHigh, bool whole, bool refine, const cObject& other) const {
  int low = 0, high = 0;
  DistanceInterval(low, high, start, size, reachLow, reachHigh, whole);
  // Widened to 64 bits so that adding or subtracting the offset cannot overflow.
  const long long lo = low, hi = high, os = otherStart, oe = otherEnd, off = otherOffset;
  if (SystemData.bCompat733 || !refine) return lo <= oe - off && os + off <= hi;
  // g is the other object's truncated height span plus the offset plus 1. When g reaches its draw
  // height, the far end is not reduced by the offset.
  const long long g = static_cast<long long>(TruncToInt(other.m_dBottom - other.m_dY)) + off + 1;
  if (g < other.m_nDrawHeight) return lo <= oe - off && os + off <= hi;
  return lo <= oe && os + off <= hi;
}

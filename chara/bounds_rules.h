#pragma once
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/base/int_range.h"
#include "stage/scroll_axis.h"

// The bounds arithmetic of stage objects on one axis, as pure functions of the
// axis (Setup and SetRange give its scroll range, base range and outer limit).
// The clamps and the view test are inline: every move of every character and
// shot runs them, several times a step.

// Clamps a position `pos` of an object `size` dots long by mode (see
// cObject::ClampX) and gives the horizontal edge code: 0 inside, 1 outside the
// scroll range, 2 in the margin, 3 at an outer end.
inline int ClampAxisX(double& pos, int size, const cScrollAxis& a, int mode) {
  if (!std::isfinite(pos)) pos = 0.0;
  const double right = pos + size - 1;
  switch (mode) {
    case 0:
      if (pos < a.m_nMin) pos = a.m_nMin;
      else if (right >= a.m_nMax) pos = static_cast<double>(a.m_nMax) - size;
      return 0;
    case 1:
      if (pos < a.m_nBaseMin) {
        pos = a.m_nBaseMin;
        return 0;
      }
      if (right >= a.m_nBaseMax) {
        pos = static_cast<double>(a.m_nBaseMax) - size;
        return 0;
      }
      return pos < a.m_nMin || right >= a.m_nMax ? 1 : 0;
    case 2:
      if (pos < 0) {
        pos = 0;
        return 3;
      }
      if (right >= a.m_nOuterLimit) {
        pos = static_cast<double>(a.m_nOuterLimit) - size;
        return 3;
      }
      if (pos < a.m_nBaseMin || right >= a.m_nBaseMax) return 2;
      return pos < a.m_nMin || right >= a.m_nMax ? 1 : 0;
    default:
      return 0;
  }
}
// The vertical edge code tells top from bottom: 1, 2, 3 above, in the top margin,
// at the top end; 4, 5, 6 the same below.
inline int ClampAxisY(double& pos, int size, const cScrollAxis& a, int mode) {
  if (!std::isfinite(pos)) pos = 0.0;
  const double bottom = pos + size - 1;
  switch (mode) {
    case 0:
      if (pos < a.m_nMin) pos = a.m_nMin;
      else if (bottom >= a.m_nMax) pos = static_cast<double>(a.m_nMax) - size;
      return 0;
    case 1:
      if (pos < a.m_nBaseMin) {
        pos = a.m_nBaseMin;
        return 0;
      }
      if (bottom >= a.m_nBaseMax) {
        pos = static_cast<double>(a.m_nBaseMax) - size;
        return 0;
      }
      if (pos < a.m_nMin) return 1;
      return bottom >= a.m_nMax ? 4 : 0;
    case 2:
      if (pos < 0) {
        pos = 0;
        return 3;
      }
      if (bottom >= a.m_nOuterLimit) {
        pos = static_cast<double>(a.m_nOuterLimit) - size;
        return 6;
      }
      if (pos < a.m_nBaseMin) return 2;
      if (bottom >= a.m_nBaseMax) return 5;
      if (pos < a.m_nMin) return 1;
      return bottom >= a.m_nMax ? 4 : 0;
    default:
      return 0;
  }
}

// A speed per step kept within [-limit, limit]; a NaN speed stops.
inline double LimitStepSpeed(double v, double limit) {
  if (!(v == v)) return 0.0;
  if (v > limit) return limit;
  if (v < -limit) return -limit;
  return v;
}

// The cell of a stage dot: trunc(pos) >> 5.
inline int CellOf(double pos) { return TruncToInt(pos) >> 5; }
// The view overlaps [pos, end] on the axis: end >= S and S + view > pos.
inline bool AxisInView(double pos, double end, const cScrollAxis& a) {
  const double s = a.m_dPos;
  return end >= s && s + a.m_nViewSize > pos;
}

// An impact strength (a signed byte, already reduced by the resistance) split
// between the axes in proportion to the direction's components, each share d
// becoming the speed (sqrt(1 + 128 N d) - 1) / (2N) with d's sign. Strength 0
// leaves both; a direction (0, 0), or one that is not finite, gives 0 and 0.
void ImpactSpeeds(double& speedX, double& speedY, int8_t strength, double dirX, double dirY, double steps);

// One axis of a distance-condition area around an object: from its centre, a side
// with a reach goes half the size plus the reach; a side without stops at the
// centre, unless neither has a reach and whole is set.
void DistanceInterval(int& low, int& high, int start, int size, int reachLow, int reachHigh, bool whole);

// A per-frame-per-second quantity as one per logic step: value / N / 60.
double ToStepAcceleration(double value, double steps);

// value x scale for the sizes and offsets of a rescale, kept within the int range.
int32_t ScaleDots(int32_t value, int scale);

// The drawing offsets of a body of size w x h in the 32-dot drawing cell:
// (32 - w) >> 1 across, and 32 - h or (32 - h) >> 1 down as the body stands on the
// cell's floor or in its middle. The stage's body sizes are any numbers: taken in
// 64 bits and held inside int.
int BodyOffsetX(int w);
int BodyOffsetY(int h, bool bottom);

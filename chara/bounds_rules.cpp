/*
 * Pure bounds and speed arithmetic for stage objects. It turns an impact strength and direction
 * into per-axis speeds, builds one axis of a distance area, and converts per-second values to
 * per-step ones. It also gives body drawing offsets and rescaled sizes. Wide intermediates are
 * taken in double or 64 bits, and results that must be int are clamped into int.
 */
#include "chara/bounds_rules.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "app/base/int_range.h"
#include "stage/scroll_axis.h"

namespace {

// Solves N v² + v = 32 d for v, with the sign of d. For N = 1 and d = 1, v = (sqrt(129) - 1) / 2 ≈
// 5.18, and 5.18² + 5.18 ≈ 32.
double ShareToSpeed(double d, double steps) {
  if (d > 0) return (std::sqrt(1 + 128 * steps * d) - 1) / (2 * steps);
  if (d < 0) return -(std::sqrt(1 - 128 * steps * d) - 1) / (2 * steps);
  return 0.0;
}

}  // namespace

void ImpactSpeeds(double& speedX, double& speedY, int8_t strength, double dirX, double dirY, double steps) {
  if (strength == 0) return;
  const double f = std::fabs(dirX) + std::fabs(dirY);
  // The shares' absolute values add up to |strength|. For strength 10 and direction (3, 1), f = 4
  // and the shares are 7.5 and 2.5. The negated test on steps also sends a NaN step count to the
  // zero branch.
  if (!(f > 0) || !std::isfinite(f) || !(steps >= 1)) {
    speedX = speedY = 0.0;
    return;
  }
  speedX = ShareToSpeed(dirX * strength / f, steps);
  speedY = ShareToSpeed(dirY * strength / f, steps);
}

void DistanceInterval(int& low, int& high, int start, int size, int reachLow, int reachHigh, bool whole) {
  // In 64 bits, kept within the int range: reaches come from flows.
  const long long half = size >> 1;
  const long long c = static_cast<long long>(start) + half;
  long long lo = c, hi = c;
  // Each reached side runs from the start edge or the end edge. For start 100, size 32 and
  // reachLow 8, half is 16 and c is 116, so lo is 92 while hi stays at 116.
  if (reachLow != 0) lo = c - half - reachLow;
  if (reachHigh != 0) hi = c + half + reachHigh;
  if (reachLow == 0 && reachHigh == 0 && whole) {
    lo = c - half;
    hi = c + half;
  }
  auto fit = [](long long v) { return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); };
  low = fit(lo);
  high = fit(hi);
}

double ToStepAcceleration(double value, double steps) { return value / steps / 60.0; }

// For w = 20 this gives 6; for w = 40 it gives -4, since the shift of a negative value rounds
// down.
int BodyOffsetX(int w) { return ClampToInt((32 - int64_t{w}) >> 1); }

int BodyOffsetY(int h, bool bottom) { return ClampToInt(bottom ? 32 - int64_t{h} : (32 - int64_t{h}) >> 1); }

int32_t ScaleDots(int32_t value, int scale) {
  return ClampToInt(int64_t{value} * scale);
}

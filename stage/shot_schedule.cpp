#include "stage/shot_schedule.h"

#include <cstdint>

cVector<int> ShotHitSchedule(int steps, int k) {
  const int n = steps < 1 ? 1 : steps;
  // A negative count means every step, as 0 does. A count of N or more reaches
  // every step too; answered at once, so a huge count from a damaged file costs
  // no long walk.
  if (k <= 0 || k >= n) return cVector<int>(n, 1);
  // Step i x N / K for i = 0 to K - 1, in whole numbers: exactly K steps, as
  // evenly spread as whole steps allow. (A running sum of the real spacing N / K
  // drifts below a whole step and can mark one step too many.)
  cVector<int> flags(n, 0);
  for (int i = 0; i < k; ++i) flags[static_cast<size_t>(int64_t{i} * n / k)] = 1;
  return flags;
}

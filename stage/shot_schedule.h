#pragma once
#include "app/base/vector.h"

// The shot-hit schedule of a stage: for each of the N logic steps of a frame
// (N below 1 counts as 1), whether shots meet characters in that step. K (the
// stage's shot-hit count) 0 or below: every step; K of N or more: every step too.
// Otherwise exactly K steps spread evenly over the frame: step trunc(i x N / K)
// for i = 0 to K - 1.
cVector<int> ShotHitSchedule(int steps, int k);

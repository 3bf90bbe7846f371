#pragma once
#include "app/base/timing.h"
#include "draw/frame_pacing.h"
#include "platform/clock.h"

// Switches a test to the virtual clock, or back to the real one at its end, and
// forgets the frame timing and the present's pacing: a frame gate still holding a
// time of the other clock would wait until that clock reached it (the virtual
// clock starts again at 0, the real one is minutes into the test program).
inline void UseTestClock(bool virtualClock) {
  plat::UseVirtualClock(virtualClock);
  ResetFrameTiming();
  ResetFramePacing();
}

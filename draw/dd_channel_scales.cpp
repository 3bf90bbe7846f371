#include "draw/dd_pixel_ops.h"

const DDChannelScales& DDPixelChannelScales() {
  // Per thread, so that a test thread setting up its own layer never races the game's.
  thread_local bool made = false;
  thread_local DDCOLORMASK madeFor;
  thread_local DDChannelScales scales;
  const DDCOLORMASK& m = PixelColorMask;
  if (!made || m.nMaskR != madeFor.nMaskR || m.nMaskG != madeFor.nMaskG || m.nMaskB != madeFor.nMaskB) {
    scales.r = DDChannelScale(m.nMaskR);
    scales.g = DDChannelScale(m.nMaskG);
    scales.b = DDChannelScale(m.nMaskB);
    madeFor = m;
    made = true;
  }
  return scales;
}

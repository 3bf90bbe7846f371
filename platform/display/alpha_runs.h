#pragma once
#include "platform/display/key_runs.h"
#include "platform/display/surface.h"

// Texels of full alpha under the standard blend are the texels themselves: an
// axis-aligned quad at its texture's size, straight or mirrored, is drawn from
// the texture's run-length form of its alpha by storing each run and passing
// over the transparent texels between them, with the pixels of the general loop.
// Drawn with a diffuse colour of white and partial alpha (a translucent sprite),
// every texel of a run has that alpha: the runs are blended with it, and the
// transparent texels still passed over.
namespace plat {

// The texels along one axis: start, start + step, ... (step 1, or -1 mirrored).
struct TexelSteps {
  int start = 0, step = 1;
};

// Pixels x0..x1-1 of rows y0..y1-1 take the texels of columns and rows stepped
// from the firsts, all inside the texture, with the alpha given (255: stored).
// False (nothing drawn) for target and texture formats it does not draw.
bool DrawAlphaRuns(cSurface& target, const cSurface& texture, const cKeyRuns& runs, int x0, int x1, int y0, int y1,
                   TexelSteps columns, TexelSteps rows, uint32_t alpha = 255);

}  // namespace plat

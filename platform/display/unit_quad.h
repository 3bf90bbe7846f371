#pragma once
#include "platform/display/alpha_runs.h"
#include "platform/display/raster.h"

// The quads of sprites and layers: drawn at their texture's size (straight or
// mirrored), with corners on pixel edges and whole texel positions. Each pixel
// then shows one texel, stepped from the first, and the quad's pixels and texels
// are found in whole numbers without the general mapping's tolerances: the same
// pixels and texels as the general mapping gives such a quad.
namespace plat {

struct UnitQuad {
  int x0, x1, y0, y1;  // the pixels drawn (inside the viewport; may be empty)
  TexelSteps columns, rows;
};

// Whether the strip of four vertices v is such a quad on a texture of the size
// given; if so, q holds its pixels inside the viewport vp (already inside the
// target) and their texels, all inside the texture.
bool UnitQuadOf(const Vertex* v, int texWidth, int texHeight, const Rect& vp, UnitQuad* q);

}  // namespace plat

#include "platform/display/unit_quad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {
namespace {

// Edges and texel positions past this are left to the general mapping (it keeps
// its products below 2^54 with the same bound).
constexpr double kRange = double(int64_t(1) << 26);

// e + 0.5 when that is a whole number (the vertex lies on a pixel edge).
[[gnu::always_inline]] inline bool PixelEdge(float e, int64_t* out) {
  const double p = double(e) + 0.5;
  if (!(std::fabs(p) < kRange)) return false;
  *out = static_cast<int64_t>(p);
  return double(*out) == p;
}

// t x size rounded, when it lies within the general mapping's tolerance of a
// whole number that is not negative.
[[gnu::always_inline]] inline bool TexelEdge(float t, int size, int64_t* out) {
  const double s = double(t) * size;
  if (!(s > -0.5 && s < kRange)) return false;
  *out = static_cast<int64_t>(s + 0.5);
  return std::fabs(s - double(*out)) <= 1e-2;
}

// One axis: edges ea < eb (or the other way round) with texture coordinates
// ta and tb, pixels [lo, hi) of the viewport. False when the axis is not at the
// texture's size on pixel edges, or when a texel drawn lies outside the texture.
[[gnu::always_inline]] inline bool UnitAxis(float ea, float eb, float ta, float tb, int size, int lo, int hi,
                                            int* first, int* end, TexelSteps* steps) {
  if (eb < ea) std::swap(ea, eb), std::swap(ta, tb);
  int64_t e0, e1, s0, s1;
  if (!PixelEdge(ea, &e0) || !PixelEdge(eb, &e1) || !TexelEdge(ta, size, &s0) || !TexelEdge(tb, size, &s1))
    return false;
  const int64_t w = e1 - e0;
  if (w <= 0) return false;
  *first = static_cast<int>(std::max<int64_t>(e0, lo));
  *end = static_cast<int>(std::min<int64_t>(e1, hi));
  if (*first >= *end) return true;  // nothing of the quad inside the viewport
  if (s1 - s0 == w) {
    steps->start = static_cast<int>(s0 + (*first - e0));
    steps->step = 1;
  } else if (s1 - s0 == -w) {
    // Pixel k of the quad shows texel s0 - 1 - k.
    steps->start = static_cast<int>(s0 - 1 - (*first - e0));
    steps->step = -1;
  } else {
    return false;
  }
  const int64_t last = int64_t(steps->start) + int64_t(steps->step) * (*end - 1 - *first);
  return std::min<int64_t>(steps->start, last) >= 0 && std::max<int64_t>(steps->start, last) < size;
}

}  // namespace

bool UnitQuadOf(const Vertex* v, int texWidth, int texHeight, const Rect& vp, UnitQuad* q) {
  // Strip order: the sides on the axes, one colour (as the general path asks).
  if (!(v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y)) return false;
  if (!(v[0].u == v[1].u && v[2].u == v[3].u && v[0].v == v[2].v && v[1].v == v[3].v)) return false;
  if (!(v[0].diffuse == v[1].diffuse && v[0].diffuse == v[2].diffuse && v[0].diffuse == v[3].diffuse)) return false;
  if (!UnitAxis(v[0].x, v[2].x, v[0].u, v[2].u, texWidth, vp.left, vp.right, &q->x0, &q->x1, &q->columns))
    return false;
  if (q->x0 >= q->x1) {
    q->y0 = q->y1 = 0;
    return true;
  }
  if (!UnitAxis(v[0].y, v[1].y, v[0].v, v[1].v, texHeight, vp.top, vp.bottom, &q->y0, &q->y1, &q->rows))
    return false;
  return true;
}

}  // namespace plat

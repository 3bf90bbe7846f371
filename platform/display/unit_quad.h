#pragma once
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/display/alpha_runs.h"
#include "platform/display/raster.h"

// The quads of sprites and layers: drawn at their texture's size (straight or
// mirrored), with corners on pixel edges and whole texel positions. Each pixel
// then shows one texel, stepped from the first, and the quad's pixels and texels
// are found in whole numbers without the general mapping's tolerances: the same
// pixels and texels as the general mapping gives such a quad. Worked out for
// every sprite drawn, so inline and in vector lanes.
namespace plat {

struct UnitQuad {
  int x0, x1, y0, y1;  // the pixels drawn (inside the viewport; may be empty)
  TexelSteps columns, rows;
};

namespace unit_quad {

// Edges and texel positions past this are left to the general mapping (it keeps
// its products below 2^54 with the same bound).
constexpr double kRange = double(int64_t(1) << 26);

// One axis in whole numbers: edges e0 < e1 (pixel edges), texel positions s0 and
// s1 at them, pixels [lo, hi) of the viewport. False when the axis is not at the
// texture's size, or when a texel drawn lies outside the texture.
[[gnu::always_inline]] inline bool Axis(int e0, int e1, int s0, int s1, int size, int lo, int hi, int* first,
                                        int* end, TexelSteps* steps) {
  const int w = e1 - e0;
  if (w <= 0) return false;
  *first = std::max(e0, lo);
  *end = std::min(e1, hi);
  if (*first >= *end) return true;  // nothing of the quad inside the viewport
  if (s1 - s0 == w) {
    steps->start = s0 + (*first - e0);
    steps->step = 1;
  } else if (s1 - s0 == -w) {
    // Pixel k of the quad shows texel s0 - 1 - k.
    steps->start = s0 - 1 - (*first - e0);
    steps->step = -1;
  } else {
    return false;
  }
  const int last = steps->start + steps->step * (*end - 1 - *first);
  return std::min(steps->start, last) >= 0 && std::max(steps->start, last) < size;
}

[[gnu::always_inline]] inline uint32_t Bits(float f) {
  uint32_t b;
  __builtin_memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace unit_quad

// Whether the strip of four vertices v is such a quad on a texture of the size
// given; if so, q holds its pixels inside the viewport vp (already inside the
// target) and their texels, all inside the texture.
[[gnu::always_inline]] inline bool UnitQuadOf(const Vertex* v, int texWidth, int texHeight, const Rect& vp,
                                              UnitQuad* q) {
  // Strip order: the sides on the axes, one colour (as the general path asks),
  // compared bit for bit (two zeros of different sign, which the general path
  // takes as equal, are left to it). One field at a time: the vertices were
  // just written so, and a wider load would wait for the writes to land.
  using unit_quad::Bits;
  const uint32_t apart = (Bits(v[0].x) ^ Bits(v[1].x)) | (Bits(v[2].x) ^ Bits(v[3].x)) |
                         (Bits(v[0].y) ^ Bits(v[2].y)) | (Bits(v[1].y) ^ Bits(v[3].y)) |
                         (Bits(v[0].u) ^ Bits(v[1].u)) | (Bits(v[2].u) ^ Bits(v[3].u)) |
                         (Bits(v[0].v) ^ Bits(v[2].v)) | (Bits(v[1].v) ^ Bits(v[3].v)) |
                         (v[0].diffuse ^ v[1].diffuse) | (v[0].diffuse ^ v[2].diffuse) | (v[0].diffuse ^ v[3].diffuse);
  if (apart != 0) return false;
  float xa = v[0].x, xb = v[2].x, ua = v[0].u, ub = v[2].u;
  if (xb < xa) std::swap(xa, xb), std::swap(ua, ub);
  float ya = v[0].y, yb = v[1].y, va = v[0].v, vb = v[1].v;
  if (yb < ya) std::swap(ya, yb), std::swap(va, vb);
  // Both axes at once, in doubles as the general mapping works: each edge plus
  // one half a whole number (a pixel edge), each texel position t x size within
  // 1e-2 of a whole number that is not negative, all below kRange (a value that
  // is not a number fails every comparison).
  const __m128d half = _mm_set1_pd(0.5), range = _mm_set1_pd(unit_quad::kRange);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d ex = _mm_add_pd(_mm_set_pd(xb, xa), half), ey = _mm_add_pd(_mm_set_pd(yb, ya), half);
  const __m128d sx = _mm_mul_pd(_mm_set_pd(ub, ua), _mm_set1_pd(texWidth));
  const __m128d sy = _mm_mul_pd(_mm_set_pd(vb, va), _mm_set1_pd(texHeight));
  __m128d ok =
      _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(ex, magnitude), range), _mm_cmplt_pd(_mm_and_pd(ey, magnitude), range));
  ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpgt_pd(sx, _mm_set1_pd(-0.5)), _mm_cmplt_pd(sx, range)));
  ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpgt_pd(sy, _mm_set1_pd(-0.5)), _mm_cmplt_pd(sy, range)));
  if (_mm_movemask_pd(ok) != 3) return false;
  const __m128i iex = _mm_cvttpd_epi32(ex), iey = _mm_cvttpd_epi32(ey);
  const __m128i isx = _mm_cvttpd_epi32(_mm_add_pd(sx, half)), isy = _mm_cvttpd_epi32(_mm_add_pd(sy, half));
  const __m128d tolerance = _mm_set1_pd(1e-2);
  ok = _mm_and_pd(_mm_cmpeq_pd(_mm_cvtepi32_pd(iex), ex), _mm_cmpeq_pd(_mm_cvtepi32_pd(iey), ey));
  ok = _mm_and_pd(ok, _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(sx, _mm_cvtepi32_pd(isx)), magnitude), tolerance));
  ok = _mm_and_pd(ok, _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(sy, _mm_cvtepi32_pd(isy)), magnitude), tolerance));
  if (_mm_movemask_pd(ok) != 3) return false;
  const __m128i e = _mm_unpacklo_epi64(iex, iey), s = _mm_unpacklo_epi64(isx, isy);
  const int e0 = _mm_cvtsi128_si32(e), e1 = _mm_cvtsi128_si32(_mm_srli_si128(e, 4));
  const int s0 = _mm_cvtsi128_si32(s), s1 = _mm_cvtsi128_si32(_mm_srli_si128(s, 4));
  if (!unit_quad::Axis(e0, e1, s0, s1, texWidth, vp.left, vp.right, &q->x0, &q->x1, &q->columns)) return false;
  if (q->x0 >= q->x1) {
    q->y0 = q->y1 = 0;
    return true;
  }
  return unit_quad::Axis(_mm_cvtsi128_si32(_mm_srli_si128(e, 8)), _mm_cvtsi128_si32(_mm_srli_si128(e, 12)),
                         _mm_cvtsi128_si32(_mm_srli_si128(s, 8)), _mm_cvtsi128_si32(_mm_srli_si128(s, 12)),
                         texHeight, vp.top, vp.bottom, &q->y0, &q->y1, &q->rows);
}

}  // namespace plat

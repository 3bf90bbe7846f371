#pragma once
#include <immintrin.h>

#include <cstdint>

#include "platform/display/pixel_format.h"
#include "platform/display/raster_rows.h"

// A run of texels of full alpha blended with one alpha a over a 32-bit target
// under the standard blend: each colour channel round((texel x a + target x
// (255 - a)) / 255), the alpha channel round((a x a + target alpha x (255 - a)) /
// 255), stored as 0 on X8R8G8B8 as the general loop stores it. Eight pixels to a
// vector with AVX2, four with SSE2, the last pixels by a vector ending at the
// run's end that is worked out before the vectors it overlaps are written.
namespace plat::blend_run {

// The lanes of one blend: the alpha, 255 minus it (in every 16-bit lane), the
// alpha in the fourth byte of each pixel, and the bits the target keeps.
struct Weights4 {
  __m128i a, ia, alphaByte, keep;
};
struct Weights8 {
  __m256i a, ia, alphaByte, keep;
};

template <PixelFormat TF>
[[gnu::always_inline]] inline Weights4 WeightsOf(uint32_t a) {
  return {_mm_set1_epi16(int16_t(a)), _mm_set1_epi16(int16_t(255 - a)), _mm_set1_epi32(int(a << 24)),
          _mm_set1_epi32(TF == PixelFormat::kX8R8G8B8 ? 0x00FFFFFF : -1)};
}

template <PixelFormat TF>
[[gnu::target("avx2"), gnu::always_inline]] inline Weights8 WeightsOf8(uint32_t a) {
  return {_mm256_set1_epi16(int16_t(a)), _mm256_set1_epi16(int16_t(255 - a)), _mm256_set1_epi32(int(a << 24)),
          _mm256_set1_epi32(TF == PixelFormat::kX8R8G8B8 ? 0x00FFFFFF : -1)};
}

// Four pixels blended: texels s (their alpha replaced by a, which makes the
// alpha channel's product a x a) over target pixels d.
[[gnu::always_inline]] inline __m128i Blend(__m128i s, __m128i d, const Weights4& w) {
  const __m128i zero = _mm_setzero_si128();
  s = _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)), w.alphaByte);
  const __m128i lo = rows::Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), w.a),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), w.ia)));
  const __m128i hi = rows::Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), w.a),
                                          _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), w.ia)));
  return _mm_and_si128(_mm_packus_epi16(lo, hi), w.keep);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Blend(__m256i s, __m256i d, const Weights8& w) {
  const __m256i zero = _mm256_setzero_si256();
  s = _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF)), w.alphaByte);
  const __m256i lo = rows::Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), w.a),
                                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), w.ia)));
  const __m256i hi = rows::Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), w.a),
                                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), w.ia)));
  return _mm256_and_si256(_mm256_packus_epi16(lo, hi), w.keep);
}

// One pixel, as the vectors do it.
template <PixelFormat TF>
inline uint32_t BlendOne(uint32_t texel, uint32_t target, uint32_t a) {
  const uint32_t s = (texel & 0x00FFFFFFu) | a << 24, ia = 255 - a;
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) out |= ((((s >> sh) & 255) * a + ((target >> sh) & 255) * ia + 127) / 255) << sh;
  return TF == PixelFormat::kX8R8G8B8 ? out & 0x00FFFFFFu : out;
}

[[gnu::always_inline]] inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline]] inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void Store(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// n pixels of four at a time (n at least 4): the last four, which may overlap
// the ones before, worked out from the target as it was.
template <PixelFormat TF>
[[gnu::always_inline]] inline void BlendFours(uint8_t* d, const uint8_t* t, int n, const Weights4& w) {
  const int last = 4 * (n - 4);
  const __m128i tail = Blend(Load(t + last), Load(d + last), w);
  for (int i = 0; i + 4 <= n; i += 4) Store(d + 4 * i, Blend(Load(t + 4 * i), Load(d + 4 * i), w));
  Store(d + last, tail);
}

template <PixelFormat TF>
[[gnu::always_inline]] inline void BlendShort(uint8_t* d, const uint8_t* t, int n, uint32_t a) {
  for (int i = 0; i < n; ++i) Store32(d + 4 * i, BlendOne<TF>(Load32(t + 4 * i), Load32(d + 4 * i), a));
}

// A run to blend: n texels from `in` over n pixels at `out`.
struct Run {
  uint8_t* out;
  const uint8_t* in;
  int n;
};

// Runs blended with SSE2.
template <PixelFormat TF>
void BlendRuns(const Run* runs, int count, uint32_t a) {
  const Weights4 w = WeightsOf<TF>(a);
  for (const Run* r = runs; r != runs + count; ++r) {
    if (r->n >= 4) BlendFours<TF>(r->out, r->in, r->n, w);
    else BlendShort<TF>(r->out, r->in, r->n, a);
  }
}

// Runs blended with AVX2: eights, then as with SSE2.
template <PixelFormat TF>
[[gnu::target("avx2")]] void BlendRunsAvx2(const Run* runs, int count, uint32_t a) {
  const Weights8 w = WeightsOf8<TF>(a);
  const Weights4 w4 = WeightsOf<TF>(a);
  for (const Run* r = runs; r != runs + count; ++r) {
    uint8_t* d = r->out;
    const uint8_t* t = r->in;
    const int n = r->n;
    if (n < 8) {
      if (n >= 4) BlendFours<TF>(d, t, n, w4);
      else BlendShort<TF>(d, t, n, a);
      continue;
    }
    const int last = 4 * (n - 8);
    const __m256i tail = Blend(Load256(t + last), Load256(d + last), w);
    for (int i = 0; i + 8 <= n; i += 8) Store(d + 4 * i, Blend(Load256(t + 4 * i), Load256(d + 4 * i), w));
    Store(d + last, tail);
  }
}

}  // namespace plat::blend_run

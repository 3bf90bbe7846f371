#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/display/pixel_format.h"

// Storing texels of full alpha as the quads store them (and pixels of the
// target's own format as they are), a run at a time: shared by the drawing
// paths that copy runs of a sheet's run-length form.
namespace plat::texel {

template <PixelFormat F>
constexpr int kBytes = F == PixelFormat::kR5G6B5 || F == PixelFormat::kA1R5G5B5 ? 2 : 4;
template <PixelFormat F>
using Pixel = std::conditional_t<kBytes<F> == 2, uint16_t, uint32_t>;

// Texels of full alpha as the target stores them: one value or a vector of
// them, changed in place (a vector passed by value would change with the
// processor's features).
template <PixelFormat TF, class T>
[[gnu::always_inline]] inline void ToStored(T& v) {
  if constexpr (TF == PixelFormat::kX8R8G8B8) v &= 0x00FFFFFFu;  // the fourth byte stored as 0
  else if constexpr (TF == PixelFormat::kR5G6B5) v = ((v & 0x7FE0) << 1) | ((v >> 4) & 0x20) | (v & 0x1F);
}

// kBytes bytes of texels from t converted and stored at d.
template <PixelFormat TF, int kBytes>
[[gnu::always_inline]] inline void StoreVector(uint8_t* d, const uint8_t* t) {
  typedef Pixel<TF> Vec __attribute__((vector_size(kBytes)));
  Vec v;
  std::memcpy(&v, t, sizeof v);
  ToStored<TF>(v);
  std::memcpy(d, &v, sizeof v);
}

// A run converted texel by texel, kVec bytes at a time, the last vector
// overlapping the one before (each pixel depends on its texel only); a run of
// one to two vectors as two overlapping ones, a shorter one as two overlapping
// narrower ones.
template <PixelFormat TF, int kVec>
[[gnu::always_inline]] inline void StoreRun(uint8_t* d, const uint8_t* t, int n) {
  const size_t bytes = static_cast<size_t>(n) * sizeof(Pixel<TF>);
  if (bytes > 2 * kVec) {
    for (size_t i = 0; i + kVec < bytes; i += kVec) StoreVector<TF, kVec>(d + i, t + i);
    StoreVector<TF, kVec>(d + bytes - kVec, t + bytes - kVec);
  } else if (bytes >= kVec) {
    StoreVector<TF, kVec>(d, t);
    StoreVector<TF, kVec>(d + bytes - kVec, t + bytes - kVec);
  } else if (kVec > 16 && bytes >= 16) {
    StoreVector<TF, 16>(d, t);
    StoreVector<TF, 16>(d + bytes - 16, t + bytes - 16);
  } else if (bytes >= 8) {
    StoreVector<TF, 8>(d, t);
    StoreVector<TF, 8>(d + bytes - 8, t + bytes - 8);
  } else if (bytes >= 4) {
    StoreVector<TF, 4>(d, t);
    StoreVector<TF, 4>(d + bytes - 4, t + bytes - 4);
  } else if constexpr (sizeof(Pixel<TF>) == 2) {
    if (bytes == 2) StoreVector<TF, 2>(d, t);
  }
}

// Texel k of t goes to pixel n - 1 - k of d.
template <PixelFormat TF>
[[gnu::always_inline]] inline void StoreRunMirrored(uint8_t* d, const uint8_t* t, int n) {
  using P = Pixel<TF>;
  for (int k = 0; k < n; ++k) {
    P v;
    std::memcpy(&v, t + k * sizeof(P), sizeof v);
    ToStored<TF>(v);
    std::memcpy(d + (n - 1 - k) * sizeof(P), &v, sizeof v);
  }
}

}  // namespace plat::texel

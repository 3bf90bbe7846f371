#include "platform/display/alpha_runs.h"

#include <cstring>
#include <type_traits>

namespace plat {
namespace {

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

// A run converted texel by texel, kVec bytes at a time, the last vector
// overlapping the one before (each pixel depends on its texel only).
template <PixelFormat TF, int kVec>
[[gnu::always_inline]] inline void StoreRun(uint8_t* d, const uint8_t* t, int n) {
  using P = Pixel<TF>;
  typedef P Vec __attribute__((vector_size(kVec)));
  constexpr int kLanes = kVec / sizeof(P);
  auto one = [&](int i) {
    Vec v;
    std::memcpy(&v, t + i * sizeof(P), sizeof v);
    ToStored<TF>(v);
    std::memcpy(d + i * sizeof(P), &v, sizeof v);
  };
  if (n >= kLanes) {
    for (int i = 0; i + kLanes < n; i += kLanes) one(i);
    one(n - kLanes);
    return;
  }
  for (int i = 0; i < n; ++i) {
    P v;
    std::memcpy(&v, t + i * sizeof(P), sizeof v);
    ToStored<TF>(v);
    std::memcpy(d + i * sizeof(P), &v, sizeof v);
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

struct Area {
  uint8_t* dst;  // pixel x0 of row y0
  size_t dstPitch;
  const uint8_t* tex;  // the texture's first row
  size_t texPitch;
  int width, height;
  TexelSteps columns, rows;
};

template <PixelFormat TF, PixelFormat SF, int kVec>
[[gnu::always_inline]] inline void DrawBody(const cKeyRuns& runs, const Area& a) {
  constexpr int bytes = kBytes<TF>;
  const int n = a.width, c0 = a.columns.start;
  // Rows that step down the texture are walked together; mirrored ones one by one.
  const int group = a.rows.step == 1 ? a.height : 1;
  for (int y = 0; y < a.height; y += group) {
    const int ty = a.rows.start + a.rows.step * y;
    uint8_t* d = a.dst + static_cast<size_t>(y) * a.dstPitch;
    const uint8_t* t = a.tex + static_cast<size_t>(ty) * a.texPitch;
    if (a.columns.step == 1 && TF == SF) {
      runs.CopyRuns(d, a.dstPitch, t, a.texPitch, ty, group, c0, c0 + n, bytes);
    } else if (a.columns.step == 1) {
      runs.ForEachRun(ty, group, c0, c0 + n, [&](int j, int begin, int end) {
        StoreRun<TF, kVec>(d + j * a.dstPitch + (begin - c0) * bytes, t + j * a.texPitch + begin * bytes, end - begin);
      });
    } else {
      // Pixel i shows column c0 - i: a run [begin, end) lands reversed on
      // pixels c0 - end + 1 .. c0 - begin.
      runs.ForEachRun(ty, group, c0 - n + 1, c0 + 1, [&](int j, int begin, int end) {
        StoreRunMirrored<TF>(d + j * a.dstPitch + (c0 - end + 1) * bytes, t + j * a.texPitch + begin * bytes,
                             end - begin);
      });
    }
  }
}

template <PixelFormat TF, PixelFormat SF>
[[gnu::target("avx2")]] void DrawAvx2(const cKeyRuns& runs, const Area& a) {
  DrawBody<TF, SF, 32>(runs, a);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

template <PixelFormat TF, PixelFormat SF>
void Draw(const cKeyRuns& runs, const Area& a) {
  if (HasAvx2()) {
    DrawAvx2<TF, SF>(runs, a);
  } else {
    DrawBody<TF, SF, 16>(runs, a);
  }
}

}  // namespace

bool DrawAlphaRuns(cSurface& target, const cSurface& texture, const cKeyRuns& runs, int x0, int x1, int y0, int y1,
                   TexelSteps columns, TexelSteps rows) {
  // The target's first row written would drop the form of a texture drawn onto itself.
  if (runs.GetKind() != cKeyRuns::Kind::kAlpha || &target == &texture || x0 >= x1 || y0 >= y1) return false;
  const PixelFormat tf = target.Format(), sf = texture.Format();
  const Area a{target.Row(y0) + x0 * target.BytesPerPixel(),
               static_cast<size_t>(target.Pitch()),
               texture.Bits(),
               static_cast<size_t>(texture.Pitch()),
               x1 - x0,
               y1 - y0,
               columns,
               rows};
  if (sf == PixelFormat::kA8R8G8B8 && tf == PixelFormat::kX8R8G8B8)
    Draw<PixelFormat::kX8R8G8B8, PixelFormat::kA8R8G8B8>(runs, a);
  else if (sf == PixelFormat::kA8R8G8B8 && tf == PixelFormat::kA8R8G8B8)
    Draw<PixelFormat::kA8R8G8B8, PixelFormat::kA8R8G8B8>(runs, a);
  else if (sf == PixelFormat::kA1R5G5B5 && tf == PixelFormat::kR5G6B5)
    Draw<PixelFormat::kR5G6B5, PixelFormat::kA1R5G5B5>(runs, a);
  else if (sf == PixelFormat::kA1R5G5B5 && tf == PixelFormat::kA1R5G5B5)
    Draw<PixelFormat::kA1R5G5B5, PixelFormat::kA1R5G5B5>(runs, a);
  else
    return false;
  return true;
}

}  // namespace plat

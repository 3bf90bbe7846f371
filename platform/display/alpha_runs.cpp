#include "platform/display/alpha_runs.h"

#include <algorithm>

#include "platform/display/blend_run.h"
#include "platform/display/cpu_features.h"
#include "platform/display/raster_rows.h"
#include "platform/display/texel_store.h"

namespace plat {
namespace {

using texel::kBytes;
using texel::StoreRun;
using texel::StoreRunMirrored;

struct Area {
  uint8_t* dst;  // pixel x0 of row y0
  size_t dstPitch;
  const uint8_t* tex;  // the texture's first row
  size_t texPitch;
  int width, height;
  TexelSteps columns, rows;
  uint32_t alpha;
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
      runs.ForEachSpan<bytes>(d, a.dstPitch, t + c0 * bytes, a.texPitch, ty, group, c0, c0 + n,
                              [](uint8_t* out, const uint8_t* in, int m) { StoreRun<TF, kVec>(out, in, m); });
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

// The runs blended with a.alpha (1 to 254): onto a 32-bit target from
// A8R8G8B8 gathered a batch at a time for the blend rows of one alpha,
// otherwise (and mirrored) by the quad's general vector rows, texel times a
// diffuse colour of white and that alpha.
template <PixelFormat TF, PixelFormat SF>
void BlendRuns(const cKeyRuns& runs, const Area& a) {
  constexpr int bytes = kBytes<TF>, texBytes = kBytes<SF>;
  const int n = a.width, c0 = a.columns.start;
  const uint32_t diffuse = a.alpha << 24 | 0x00FFFFFFu;
  constexpr int kBatch = 64;
  blend_run::Run batch[kBatch];
  int count = 0;
  auto flush = [&] {
    if constexpr (bytes == 4 && SF == PixelFormat::kA8R8G8B8) {
      if (HasAvx2()) blend_run::BlendRunsAvx2<TF>(batch, count, a.alpha);
      else blend_run::BlendRuns<TF>(batch, count, a.alpha);
    }
    count = 0;
  };
  const int group = a.rows.step == 1 ? a.height : 1;
  for (int y = 0; y < a.height; y += group) {
    const int ty = a.rows.start + a.rows.step * y;
    uint8_t* d = a.dst + static_cast<size_t>(y) * a.dstPitch;
    const uint8_t* t = a.tex + static_cast<size_t>(ty) * a.texPitch;
    if (a.columns.step == 1) {
      runs.ForEachRun(ty, group, c0, c0 + n, [&](int j, int begin, int end) {
        uint8_t* out = d + j * a.dstPitch + (begin - c0) * bytes;
        const uint8_t* in = t + j * a.texPitch + begin * texBytes;
        if constexpr (bytes == 4 && SF == PixelFormat::kA8R8G8B8) {
          batch[count++] = {out, in, end - begin};
          if (count == kBatch) flush();
        } else {
          rows::ShadeRow<TF, SF, rows::ShadeKind::kModulate, true>(out, in, nullptr, end - begin, diffuse);
        }
      });
    } else {
      runs.ForEachRun(ty, group, c0 - n + 1, c0 + 1, [&](int j, int begin, int end) {
        // The run's texels right to left, a chunk of columns at a time.
        constexpr int kChunk = 64;
        int cols[kChunk];
        uint8_t* out = d + j * a.dstPitch + (c0 - end + 1) * bytes;
        const uint8_t* row = t + j * a.texPitch;
        for (int first = end - 1; first >= begin; first -= kChunk, out += kChunk * bytes) {
          const int m = std::min(kChunk, first - begin + 1);
          for (int k = 0; k < m; ++k) cols[k] = first - k;
          rows::ShadeRow<TF, SF, rows::ShadeKind::kModulate, true>(out, row, cols, m, diffuse);
        }
      });
    }
  }
  flush();
}

template <PixelFormat TF, PixelFormat SF>
[[gnu::target("avx2")]] void DrawAvx2(const cKeyRuns& runs, const Area& a) {
  DrawBody<TF, SF, 32>(runs, a);
}

template <PixelFormat TF, PixelFormat SF>
void Draw(const cKeyRuns& runs, const Area& a) {
  if (a.alpha != 255) {
    BlendRuns<TF, SF>(runs, a);
  } else if (HasAvx2()) {
    DrawAvx2<TF, SF>(runs, a);
  } else {
    DrawBody<TF, SF, 16>(runs, a);
  }
}

}  // namespace

bool DrawAlphaRuns(cSurface& target, const cSurface& texture, const cKeyRuns& runs, int x0, int x1, int y0, int y1,
                   TexelSteps columns, TexelSteps rows, uint32_t alpha) {
  // The target's first row written would drop the form of a texture drawn onto itself.
  if (runs.GetKind() != cKeyRuns::Kind::kAlpha || &target == &texture || alpha > 255) return false;
  if (x0 >= x1 || y0 >= y1 || alpha == 0) return true;
  const PixelFormat tf = target.Format(), sf = texture.Format();
  const Area a{target.Row(y0) + x0 * target.BytesPerPixel(),
               static_cast<size_t>(target.Pitch()),
               texture.Bits(),
               static_cast<size_t>(texture.Pitch()),
               x1 - x0,
               y1 - y0,
               columns,
               rows,
               alpha};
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

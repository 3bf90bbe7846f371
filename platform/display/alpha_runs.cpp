/*
 * Draws an axis-aligned quad of a texture onto a surface by storing only the runs that cKeyRuns
 * records for each texture row, passing over the texels between them. DrawAlphaRuns checks the
 * runs' kind and the area, builds an Area from the target and texture rows, and picks one of four
 * format pairs. Draw then chooses at run time between an AVX2 build using 32-byte vectors and one
 * using 16-byte vectors, and DrawBody walks the rows.
 */
#include "platform/display/alpha_runs.h"

#include "platform/display/cpu_features.h"
#include "platform/display/texel_store.h"

namespace plat {
namespace {

using texel::kBytes;
using texel::StoreRun;
using texel::StoreRunMirrored;


// columns.start is the texture column shown at pixel x0 and rows.start the texture row at y0; each
// steps by +1 or -1 per pixel.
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
    // Same format and straight columns: CopyRuns copies each run's bytes as they are, for all rows
    // of the group at once.
    if (a.columns.step == 1 && TF == SF) {
      runs.CopyRuns(d, a.dstPitch, t, a.texPitch, ty, group, c0, c0 + n, bytes);
    } else if (a.columns.step == 1) {
      // j is the row within the group and [begin, end) texture columns, so pixel begin - c0 starts
      // the run: with c0 10, a run [12, 15) writes pixels 2 to 4.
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

template <PixelFormat TF, PixelFormat SF>
void Draw(const cKeyRuns& runs, const Area& a) {
  // Checked on every call, so the AVX2 build is entered only on a CPU that has it.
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
  // Only these four pairs draw: an A8R8G8B8 texture onto a 32-bit target, or an A1R5G5B5 texture
  // onto R5G6B5 or A1R5G5B5; any other pair returns false with nothing written.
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

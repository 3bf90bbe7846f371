// The display device against the best a program could pick for the same work,
// pixman and SDL2's surface blits, with memcpy as the limit: 300 sprites of
// 32x32 (per-pixel alpha, constant alpha 128, colour keys) and full-screen
// copies and rotations onto a 640x480 target, at 32 and 16 bits. Cases are
// named CASE/IMPL: d3d is the Direct3D-like rasteriser, dd the DirectDraw-like
// blit, pixman and sdl the same work through those libraries, memcpy the same
// bytes copied row by row. Each side gets the source format the work needs and
// makes its images once, as a program would; keyed sheets carry their
// run-length form as the game's loaded sheets do (SDL's RLE colour key).
// items_per_second counts target pixels covered. Compare the ratios of one run:
// other work on the machine moves absolute times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/bench_layer.h"
#include "draw/draw.h"
#include "platform/display/pixman_compare.h"
#include "platform/display/raster.h"
#include "platform/display/sdl_compare.h"

namespace {

using plat::PixelFormat;
namespace pc = plat::pixman_compare;
namespace sc = plat::sdl_compare;

constexpr int kWidth = 640, kHeight = 480, kSprites = 300, kSize = 32;
constexpr int kSheetW = 256, kSheetH = 128;

std::shared_ptr<plat::cSurface> MakeSurface(int w, int h, PixelFormat f) {
  std::shared_ptr<plat::cSurface> s;
  plat::cSurface::Make(w, h, f, plat::MemoryPool::kSystem, plat::SurfaceApi::kDirect3D, nullptr, false, &s);
  return s;
}

enum class Alpha { kPerPixel, kKeyed, kOpaque };

// The alpha of a sprite pixel: a disc, with a soft rim for per-pixel alpha.
uint32_t AlphaAt(Alpha kind, int x, int y) {
  if (kind == Alpha::kOpaque) return 255;
  const double d = std::hypot(x - 15.5, y - 15.5);
  if (kind == Alpha::kKeyed) return d < 14 ? 255 : 0;
  if (d < 10) return 255;
  if (d >= 16) return 0;
  return static_cast<uint32_t>(255 * (16 - d) / 6);
}

// How a sheet's transparency is held.
enum class Form {
  kStraight,       // alpha beside the colour (the device's textures, SDL)
  kPremultiplied,  // colour times alpha (pixman blends premultiplied colours)
  kKeyedOnZero,    // no alpha: transparent pixels hold the key 0
};

// A sheet of 8x4 sprites (or a picture) in format f.
std::shared_ptr<plat::cSurface> MakeSheet(PixelFormat f, Alpha kind, Form form, int w = kSheetW, int h = kSheetH) {
  auto s = MakeSurface(w, h, f);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = AlphaAt(kind, x % kSize, y % kSize), rgb = rng() & 0xFFFFFF;
      if (form == Form::kPremultiplied) {
        uint32_t r = (rgb >> 16 & 255) * a / 255, g = (rgb >> 8 & 255) * a / 255, b = (rgb & 255) * a / 255;
        rgb = r << 16 | g << 8 | b;
      }
      uint32_t v = plat::ArgbToPixel(f, a << 24 | rgb);
      if (form == Form::kKeyedOnZero) v = a == 0 ? 0 : (v == 0 ? 1 : v);
      s->SetPixel(x, y, v);
    }
  if (form == Form::kKeyedOnZero) s->SetColorKey(0);
  // As the game does for every sheet it loads.
  s->MakeKeyRuns();
  return s;
}

struct Sprite {
  int x, y, sx, sy;
};

std::vector<Sprite> Sprites() {
  std::mt19937 rng(12345);
  std::vector<Sprite> out;
  for (int i = 0; i < kSprites; ++i)
    out.push_back({int(rng() % 680) - 20, int(rng() % 520) - 20, int(rng() % 8) * kSize, int(rng() % 4) * kSize});
  return out;
}

// The part of a sprite inside the target, and its source rectangle.
struct Clipped {
  int x0, y0, x1, y1;
  plat::Rect src;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Clipped Clip(const Sprite& p) {
  Clipped c{std::max(0, p.x), std::max(0, p.y), std::min(kWidth, p.x + kSize), std::min(kHeight, p.y + kSize), {}};
  c.src = {p.sx + c.x0 - p.x, p.sy + c.y0 - p.y, p.sx + c.x1 - p.x, p.sy + c.y1 - p.y};
  return c;
}

// Target pixels the sprites cover (after clipping).
int64_t CoveredPixels(const std::vector<Sprite>& sprites) {
  int64_t n = 0;
  for (const Sprite& p : sprites) {
    const Clipped c = Clip(p);
    if (!c.Empty()) n += int64_t(c.x1 - c.x0) * (c.y1 - c.y0);
  }
  return n;
}

plat::RasterState Blended() {
  plat::RasterState st;
  st.alphaBlend = true;
  st.srcBlend = plat::kBlendSrcAlpha;
  st.dstBlend = plat::kBlendInvSrcAlpha;
  st.stage = {plat::kTopModulate, plat::kArgTexture, plat::kArgDiffuse,
              plat::kTopModulate, plat::kArgTexture, plat::kArgDiffuse};
  return st;
}

void Quad(plat::Vertex* q, double x, double y, double w, double h, double u0, double v0, double u1, double v1,
          uint32_t diffuse, double degrees = 0) {
  // The game's blits build their quads without turning them.
  const double c = degrees == 0 ? 1 : std::cos(degrees * 3.14159265358979323846 / 180);
  const double s = degrees == 0 ? 0 : std::sin(degrees * 3.14159265358979323846 / 180);
  const double cx = x + w / 2, cy = y + h / 2;
  auto at = [&](double dx, double dy, double u, double v) {
    return plat::Vertex{float(cx + dx * c - dy * s - 0.5), float(cy + dx * s + dy * c - 0.5), 0, 1, diffuse, float(u),
                        float(v)};
  };
  q[0] = at(-w / 2, -h / 2, u0, v0);
  q[1] = at(-w / 2, h / 2, u0, v1);
  q[2] = at(w / 2, -h / 2, u1, v0);
  q[3] = at(w / 2, h / 2, u1, v1);
}

void Finish(benchmark::State& state, const uint8_t* bits, int64_t pixelsPerIteration) {
  benchmark::DoNotOptimize(bits);
  benchmark::ClobberMemory();
  state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
}

// --- sprites ---

enum class Impl { kD3d, kDd, kPixman, kSdl, kMemcpy };

struct SpriteWork {
  PixelFormat target, texture;  // the target's format; the device's texture format
  Alpha kind;
  uint32_t alpha;  // constant alpha, 255 for none
};

// The sheet each side draws from, in the format its work needs.
std::shared_ptr<plat::cSurface> SheetFor(const SpriteWork& w, Impl impl) {
  const bool opaque = w.kind == Alpha::kOpaque;
  switch (impl) {
    case Impl::kD3d: return MakeSheet(w.texture, w.kind, Form::kStraight);
    // Sprites with constant alpha are opaque pictures: a format without alpha.
    case Impl::kPixman: return MakeSheet(opaque ? w.target : w.texture, w.kind, Form::kPremultiplied);
    case Impl::kSdl:
      if (w.kind == Alpha::kPerPixel) return MakeSheet(w.texture, w.kind, Form::kStraight);
      return MakeSheet(w.target, w.kind, opaque ? Form::kStraight : Form::kKeyedOnZero);
    default: return MakeSheet(w.target, w.kind, opaque ? Form::kStraight : Form::kKeyedOnZero);
  }
}

void SpriteCase(benchmark::State& state, SpriteWork work, Impl impl) {
  auto dst = MakeSurface(kWidth, kHeight, work.target);
  dst->FillAll(plat::ArgbToPixel(work.target, 0xFF336699));
  auto sheet = SheetFor(work, impl);
  const auto sprites = Sprites();
  const plat::RasterState st = Blended();
  const plat::Rect all{0, 0, kWidth, kHeight};
  const uint32_t diffuse = work.alpha << 24 | 0xFFFFFF;
  const int bpp = dst->BytesPerPixel();
  // Made once, as a program keeps them.
  std::unique_ptr<pc::cImage> pixmanDst, pixmanSheet, pixmanMask;
  std::unique_ptr<sc::cImage> sdlDst;
  std::vector<std::unique_ptr<sc::cImage>> sdlCells;
  if (impl == Impl::kPixman) {
    pixmanDst = std::make_unique<pc::cImage>(*dst);
    pixmanSheet = std::make_unique<pc::cImage>(*sheet);
    if (work.alpha < 255) pixmanMask = std::make_unique<pc::cImage>(work.alpha);
  }
  if (impl == Impl::kSdl) {
    // SDL's best: a surface per sprite, run-length encoded where that is faster
    // (keys; per-pixel alpha and constant alpha gain nothing by it).
    sdlDst = std::make_unique<sc::cImage>(*dst);
    for (int cy = 0; cy < kSheetH; cy += kSize)
      for (int cx = 0; cx < kSheetW; cx += kSize) {
        sdlCells.push_back(std::make_unique<sc::cImage>(*sheet, plat::Rect{cx, cy, cx + kSize, cy + kSize}));
        if (work.kind == Alpha::kKeyed) sdlCells.back()->Keyed(0);
        else sdlCells.back()->Blend(static_cast<uint8_t>(work.alpha));
      }
  }
  for (auto _ : state) {
    for (const Sprite& p : sprites) {
      switch (impl) {
        case Impl::kD3d: {
          plat::Vertex q[4];
          Quad(q, p.x, p.y, kSize, kSize, double(p.sx) / kSheetW, double(p.sy) / kSheetH,
               double(p.sx + kSize) / kSheetW, double(p.sy + kSize) / kSheetH, diffuse);
          plat::RasterizeStrip(*dst, sheet.get(), st, q, 4, all);
          break;
        }
        case Impl::kDd: {
          // The blit wants rectangles inside both surfaces: clip first.
          const Clipped c = Clip(p);
          if (!c.Empty()) dst->BltFast(c.x0, c.y0, sheet.get(), &c.src, true);
          break;
        }
        case Impl::kPixman:
          pc::Composite(*pixmanDst, *pixmanSheet, pc::Op::kOver, p.sx, p.sy, p.x, p.y, kSize, kSize,
                        pixmanMask.get());
          break;
        case Impl::kSdl:
          sc::Blit(*sdlCells[size_t(p.sy / kSize * (kSheetW / kSize) + p.sx / kSize)], 0, 0, kSize, kSize, *sdlDst, p.x,
                   p.y);
          break;
        case Impl::kMemcpy: {
          const Clipped c = Clip(p);
          for (int y = c.y0; y < c.y1; ++y)
            std::memcpy(dst->Row(y) + c.x0 * bpp, static_cast<const plat::cSurface&>(*sheet).Row(c.src.top + y - c.y0) +
                                                      c.src.left * bpp,
                        size_t(std::max(0, c.x1 - c.x0)) * bpp);
          break;
        }
      }
    }
  }
  Finish(state, static_cast<const plat::cSurface&>(*dst).Bits(), CoveredPixels(sprites));
}

// The DirectDraw-like translucent blit (half and half over keyed sprites of the
// per-pixel case's shape) through the drawing layer at 32 bits, as the game
// calls it.
void AlphaDirectDraw(benchmark::State& state) {
  cBenchLayer layer(0, 32);
  DDSURFACEDATA sheet;
  if (!layer.Ok() || !DDCreateSurface(&sheet, kSheetW, kSheetH, 1, DDMEMKIND_SYSTEM, 0, 0, 0)) {
    state.SkipWithError("the drawing layer could not be set up");
    return;
  }
  plat::cSurface& pixels = *sheet.lpDDPart->lpSurface;
  std::mt19937 rng(7);
  for (int y = 0; y < kSheetH; ++y)
    for (int x = 0; x < kSheetW; ++x) {
      const uint32_t rgb = rng() & 0xFFFFFF;
      pixels.SetPixel(x, y, AlphaAt(Alpha::kPerPixel, x % kSize, y % kSize) ? rgb : dwColorKey);
    }
  plat::cSurface& target = *BackBuffer.lpDDPart->lpSurface;
  target.FillAll(0x336699);
  const auto sprites = Sprites();
  for (auto _ : state)
    for (const Sprite& p : sprites) DDBltAlpha(&BackBuffer, p.x, p.y, kSize, kSize, &sheet, p.sx, p.sy, 1, nullptr, 128);
  Finish(state, static_cast<const plat::cSurface&>(target).Bits(), CoveredPixels(sprites));
  DDReleaseSurface(&sheet);
}

// --- full screen ---

void FullScreenCase(benchmark::State& state, PixelFormat target, PixelFormat texture, double degrees, Impl impl) {
  auto dst = MakeSurface(kWidth, kHeight, target);
  // The device's quads read a texture; the other sides copy the target's own format.
  const bool textured = impl == Impl::kD3d || (degrees != 0 && impl != Impl::kMemcpy);
  auto picture = MakeSheet(textured ? texture : target, Alpha::kOpaque, Form::kStraight, kWidth, kHeight);
  plat::RasterState st;  // blending off for the copy
  if (degrees != 0) st = Blended();
  const plat::Rect all{0, 0, kWidth, kHeight};
  const int bpp = dst->BytesPerPixel();
  std::unique_ptr<pc::cImage> pixmanDst, pixmanPicture;
  std::unique_ptr<sc::cImage> sdlDst, sdlPicture;
  std::unique_ptr<sc::cRotator> rotator;
  if (impl == Impl::kPixman) {
    pixmanDst = std::make_unique<pc::cImage>(*dst);
    pixmanPicture = std::make_unique<pc::cImage>(*picture);
  }
  if (impl == Impl::kSdl) {
    sdlDst = std::make_unique<sc::cImage>(*dst);
    sdlPicture = std::make_unique<sc::cImage>(*picture);
    sdlPicture->Copy();
    if (degrees != 0) {
      rotator = std::make_unique<sc::cRotator>(*sdlDst, *sdlPicture);
      if (!rotator->Ok()) {
        state.SkipWithError("no SDL software renderer");
        return;
      }
    }
  }
  const plat::cSurface& source = *picture;
  for (auto _ : state) {
    switch (impl) {
      case Impl::kD3d: {
        plat::Vertex q[4];
        Quad(q, 0, 0, kWidth, kHeight, 0, 0, 1, 1, 0xFFFFFFFF, degrees);
        plat::RasterizeStrip(*dst, picture.get(), st, q, 4, all);
        break;
      }
      case Impl::kDd: dst->BltFast(0, 0, picture.get(), nullptr, false); break;
      case Impl::kPixman:
        if (degrees != 0) {
          pc::Rotate(*pixmanDst, kWidth, kHeight, *pixmanPicture, kWidth, kHeight, degrees);
        } else {
          pc::Composite(*pixmanDst, *pixmanPicture, pc::Op::kSrc, 0, 0, 0, 0, kWidth, kHeight);
        }
        break;
      case Impl::kSdl:
        if (rotator) {
          rotator->Draw(degrees);
        } else {
          sc::Blit(*sdlPicture, 0, 0, kWidth, kHeight, *sdlDst, 0, 0);
        }
        break;
      case Impl::kMemcpy:
        for (int y = 0; y < kHeight; ++y) std::memcpy(dst->Row(y), source.Row(y), size_t(kWidth) * bpp);
        break;
    }
  }
  Finish(state, static_cast<const plat::cSurface&>(*dst).Bits(), int64_t(kWidth) * kHeight);
}

constexpr PixelFormat k32 = PixelFormat::kX8R8G8B8, kTex32 = PixelFormat::kA8R8G8B8;
constexpr PixelFormat k16 = PixelFormat::kR5G6B5, kTex16 = PixelFormat::kA1R5G5B5;
constexpr SpriteWork kAlpha32{k32, kTex32, Alpha::kPerPixel, 255};
constexpr SpriteWork kConstAlpha32{k32, kTex32, Alpha::kOpaque, 128};
constexpr SpriteWork kKeyed32{k32, kTex32, Alpha::kKeyed, 255};
constexpr SpriteWork kKeyed16{k16, kTex16, Alpha::kKeyed, 255};

#define SPRITES(name, impl, work) \
  BENCHMARK_CAPTURE(SpriteCase, name, work, impl)->Name(#name)->Unit(benchmark::kMicrosecond)
#define SCREEN(name, impl, target, texture, degrees)                                                              \
  BENCHMARK_CAPTURE(FullScreenCase, name, target, texture, degrees, impl)->Name(#name)->Unit(benchmark::kMicrosecond)

SPRITES(Alpha32/d3d, Impl::kD3d, kAlpha32);
BENCHMARK(AlphaDirectDraw)->Name("Alpha32/dd")->Unit(benchmark::kMicrosecond);
SPRITES(Alpha32/pixman, Impl::kPixman, kAlpha32);
SPRITES(Alpha32/sdl, Impl::kSdl, kAlpha32);
SPRITES(Alpha32/memcpy, Impl::kMemcpy, kAlpha32);
SPRITES(ConstAlpha32/d3d, Impl::kD3d, kConstAlpha32);
SPRITES(ConstAlpha32/pixman, Impl::kPixman, kConstAlpha32);
SPRITES(ConstAlpha32/sdl, Impl::kSdl, kConstAlpha32);
SPRITES(ConstAlpha32/memcpy, Impl::kMemcpy, kConstAlpha32);
SPRITES(Keyed32/d3d, Impl::kD3d, kKeyed32);
SPRITES(Keyed32/dd, Impl::kDd, kKeyed32);
SPRITES(Keyed32/pixman, Impl::kPixman, kKeyed32);
SPRITES(Keyed32/sdl, Impl::kSdl, kKeyed32);
SPRITES(Keyed32/memcpy, Impl::kMemcpy, kKeyed32);
SCREEN(Opaque32/d3d, Impl::kD3d, k32, kTex32, 0);
SCREEN(Opaque32/dd, Impl::kDd, k32, kTex32, 0);
SCREEN(Opaque32/pixman, Impl::kPixman, k32, kTex32, 0);
SCREEN(Opaque32/sdl, Impl::kSdl, k32, kTex32, 0);
SCREEN(Opaque32/memcpy, Impl::kMemcpy, k32, kTex32, 0);
SCREEN(Rotate32/d3d, Impl::kD3d, k32, kTex32, 30);
SCREEN(Rotate32/pixman, Impl::kPixman, k32, kTex32, 30);
SCREEN(Rotate32/sdl, Impl::kSdl, k32, kTex32, 30);
SCREEN(Rotate32/memcpy, Impl::kMemcpy, k32, kTex32, 30);
SPRITES(Keyed16/d3d, Impl::kD3d, kKeyed16);
SPRITES(Keyed16/dd, Impl::kDd, kKeyed16);
SPRITES(Keyed16/pixman, Impl::kPixman, kKeyed16);
SPRITES(Keyed16/sdl, Impl::kSdl, kKeyed16);
SPRITES(Keyed16/memcpy, Impl::kMemcpy, kKeyed16);
SCREEN(Rotate16/d3d, Impl::kD3d, k16, kTex16, 30);
SCREEN(Rotate16/pixman, Impl::kPixman, k16, kTex16, 30);
SCREEN(Rotate16/sdl, Impl::kSdl, k16, kTex16, 30);
SCREEN(Rotate16/memcpy, Impl::kMemcpy, k16, kTex16, 30);
#undef SPRITES
#undef SCREEN

}  // namespace

BENCHMARK_MAIN();

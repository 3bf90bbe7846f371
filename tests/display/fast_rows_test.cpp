// The chunked fast rows of the display device give exactly the pixels of the
// general per-pixel code: textured quads against the triangle path, keyed
// DirectDraw copies and the present's conversion against plain loops.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/raster.h"
#include "tests/support/raster_fixture.h"

namespace {

using plat::PixelFormat;

// Advances the seed by a linear congruential step that wraps modulo 2^32 and returns the new
// value. A fixed starting seed therefore gives the same pixel sequence on every run, and both
// surfaces of a pair can be filled alike.
uint32_t Next(uint32_t& seed) {
  seed = seed * 214013u + 2531011u;
  return seed;
}

// Rows of texels whose alphas are: all 0, all 255, 0/255 in runs and at random,
// and at random with values in between. Width 70: four 16-pixel chunks and a tail.
std::shared_ptr<plat::cSurface> MakeAlphaTexture(PixelFormat f) {
  auto t = NewSurface(70, 6, f);
  uint32_t seed = 7;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 70; ++x) {
      // Every texel draws one value for its colour. Rows 3 to 5 also draw a second value for the
      // alpha, so the colour sequence differs from row to row.
      uint32_t rgb = Next(seed) & 0xFFFFFF, a;
      switch (y) {
        case 0: a = 0; break;
        case 1: a = 255; break;
        // With x / 20, columns 0 to 19 are transparent, 20 to 39 opaque, 40 to 59 transparent and
        // 60 to 69 opaque. The run edges fall inside 16-pixel chunks, not on their borders.
        case 2: a = (x / 20) % 2 ? 255 : 0; break;
        case 3: a = (Next(seed) >> 16) & 1 ? 255 : 0; break;
        // Columns 5, 28 and 51 get alpha 128, which forces a real blend. The other columns are
        // randomly 0 or 255.
        default: a = (x % 23 == 5) ? 128 : ((Next(seed) >> 16) & 1 ? 255 : 0); break;
      }
      t->SetPixel(x, y, plat::ArgbToPixel(f, a << 24 | rgb));
    }
  return t;
}

TEST(FastRows, TexturedQuadsMatchTheGeneralPath) {
  plat::RasterState st;
  // Source-alpha over inverse-source-alpha blending makes transparent, opaque and partial texels
  // each give a different result.
  st.alphaBlend = true;
  st.srcBlend = plat::kBlendSrcAlpha;
  st.dstBlend = plat::kBlendInvSrcAlpha;
  struct Combo {
    PixelFormat target, texture;
  } combos[] = {{PixelFormat::kX8R8G8B8, PixelFormat::kA8R8G8B8},
                {PixelFormat::kA8R8G8B8, PixelFormat::kA8R8G8B8},
                {PixelFormat::kR5G6B5, PixelFormat::kA1R5G5B5},
                {PixelFormat::kA1R5G5B5, PixelFormat::kA1R5G5B5}};
  struct Place {
    int x, y, w, h;
  } places[] = {{0, 0, 70, 6}, {3, 1, 70, 6}, {-5, 0, 70, 6}, {10, 2, 105, 9}, {1, 1, 33, 4}};
  for (const Combo& c : combos) {
    auto tex = MakeAlphaTexture(c.texture);
    for (const Place& p : places) {
      SCOPED_TRACE(testing::Message() << plat::PixelFormatName(c.target) << " at " << p.x << "," << p.y << " "
                                      << p.w << "x" << p.h);
      // Both targets get the same random background, so blending reads identical destination
      // pixels.
      auto fast = NewSurface(128, 16, c.target), slow = NewSurface(128, 16, c.target);
      uint32_t seed = 99;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x) {
          uint32_t v = plat::ArgbToPixel(c.target, Next(seed));
          fast->SetPixel(x, y, v);
          slow->SetPixel(x, y, v);
        }
      // The quad maps the whole texture, u and v running from 0 to 1, onto the place.
      auto q = TexturedQuad(p.x, p.y, p.w, p.h, 0, 0, 1, 1);
      plat::Rect all{0, 0, 128, 16};
      // Drawn as one strip of four vertices, the quad is eligible for the fast row path.
      plat::RasterizeStrip(*fast, tex.get(), st, q.data(), 4, all);
      // A count of 3 draws only the first triangle (vertices 0, 1, 2) through the general path.
      // The next call adds the triangle 2, 1, 3, so the two triangles together cover the same
      // quad.
      plat::RasterizeStrip(*slow, tex.get(), st, q.data(), 3, all);
      plat::Vertex second[3] = {q[2], q[1], q[3]};
      plat::RasterizeStrip(*slow, tex.get(), st, second, 3, all);
      int wrong = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x) wrong += fast->GetPixel(x, y) != slow->GetPixel(x, y);
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(FastRows, KeyedCopiesSkipExactlyTheKey) {
  for (PixelFormat f : {PixelFormat::kP8, PixelFormat::kR5G6B5, PixelFormat::kX8R8G8B8}) {
    SCOPED_TRACE(plat::PixelFormatName(f));
    std::shared_ptr<plat::cSurface> src, dst;
    // Both surfaces are DirectDraw surfaces in system memory. The 80-pixel target leaves room for
    // the 2-pixel offset used below.
    ASSERT_EQ(plat::cSurface::Make(75, 3, f, plat::MemoryPool::kSystem, plat::SurfaceApi::kDirectDraw, nullptr, false,
                                   &src), plat::kOk);
    ASSERT_EQ(plat::cSurface::Make(80, 3, f, plat::MemoryPool::kSystem, plat::SurfaceApi::kDirectDraw, nullptr, false,
                                   &dst), plat::kOk);
    const uint32_t key = 5;
    uint32_t seed = 3;
    // Row 0 all key, row 1 no key, row 2 mixed.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 75; ++x) {
        // OR-ing in 0x40 sets a bit that the key 5 lacks, so no value equals the key even after
        // narrowing to 8 bits.
        uint32_t v = (Next(seed) >> 8) | 0x40;  // never the key
        // Row 0 short-circuits to keyed. Only row 2 draws a random bit, so row 1 never contains
        // the key.
        bool keyed = y == 0 || (y == 2 && ((Next(seed) >> 16) & 1));
        src->SetPixel(x, y, keyed ? key : v);
      }
    dst->FillAll(9);
    ASSERT_EQ(src->SetColorKey(key), plat::kOk);
    plat::Rect s{0, 0, 75, 3};
    // Copying at x = 2 writes columns 2 to 76. Columns 0, 1 and 77 to 79 must keep the background
    // 9.
    ASSERT_EQ(dst->BltFast(2, 0, src.get(), &s, true), plat::kOk);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 80; ++x) {
        uint32_t want = 9;
        if (x >= 2 && x < 77) {
          uint32_t v = src->GetPixel(x - 2, y);
          if (v != key) want = v;
        }
        // The expected value is compared only within the format's pixel width of 8, 16 or 32 bits.
        ASSERT_EQ(dst->GetPixel(x, y), want & (f == PixelFormat::kP8 ? 0xFFu : f == PixelFormat::kR5G6B5 ? 0xFFFFu : ~0u))
            << x << "," << y;
      }
  }
}

TEST(FastRows, ThePresentConversionIsTheDefinedOne) {
  for (PixelFormat f : {PixelFormat::kR5G6B5, PixelFormat::kA1R5G5B5, PixelFormat::kX8R8G8B8,
                        PixelFormat::kA8R8G8B8}) {
    SCOPED_TRACE(plat::PixelFormatName(f));
    auto s = NewSurface(37, 2, f);
    uint32_t seed = 11;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 37; ++x) s->SetPixel(x, y, Next(seed));
    std::vector<uint32_t> out;
    // ToXrgb fills out row by row, 37 values per row: two 16-pixel chunks and a tail of 5.
    s->ToXrgb(out);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(out[size_t(y) * 37 + x], plat::PixelToArgb(f, s->GetPixel(x, y)) & 0xFFFFFF) << x;
  }
}

}  // namespace

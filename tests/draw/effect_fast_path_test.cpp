// The fast paths of the pixel effects against their plain forms: on every back end
// and depth both give the same pixels, over pictures of noise with transparent
// pixels, for effects cut by the target's edges and reading past the picture.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "draw/dd_blend_blit.h"
#include "draw/dd_blit.h"
#include "draw/dd_blur.h"
#include "draw/dd_device_state.h"
#include "draw/dd_distort.h"
#include "draw/dd_rotate.h"
#include "tests/draw/effect_fixture.h"
#include "tests/draw/effect_reference.h"

namespace {

class EffectFastPath : public cDrawTest, public testing::WithParamInterface<draw_tool::DrawConfig> {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    ASSERT_TRUE(StartLayer(GetParam()));
  }
  // Stored values of random colours, one in eight transparent (the colour key, or
  // no alpha under Direct3D).
  static void Noise(DDSURFACEDATA* sd, uint32_t seed) {
    std::mt19937 rng(seed);
    plat::cSurface* s = StorageOf(sd);
    const int bytes = s->BytesPerPixel();
    const uint32_t mask = bytes == 1 ? 0xFFu : bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) {
        uint32_t v = rng() & mask;
        if (rng() % 8 == 0) v = lpDTCon ? (bytes == 4 ? v & 0xFFFFFF : v & 0x5FFF) : dwColorKey;
        s->SetPixel(x, y, v);
      }
  }
  // The target after `draw`, from the same noise each time.
  static std::vector<uint32_t> After(DDSURFACEDATA* dst, const std::function<bool()>& draw, bool* result,
                                     uint32_t seed = 99) {
    Noise(dst, seed);
    *result = draw();
    plat::cSurface* s = StorageOf(dst);
    return Block(dst, 0, 0, s->Width(), s->Height());
  }
};

TEST_P(EffectFastPath, LensGivesThePixelsOfThePlainForm) {
  DDSURFACEDATA pic, small;
  ASSERT_TRUE(MakeSurface(&pic, 200, 150));
  ASSERT_TRUE(MakeSurface(&small, 120, 90));
  Noise(&pic, 7);
  struct Case {
    int cx, cy, r, d, scx, scy, key, clear;
  } cases[] = {
      {320, 240, 100, 50, 100, 75, 0, 0},  {5, 470, 60, 7, 10, 140, 1, 1},   {630, 3, 80, 0, 190, 2, 1, 0},
      {100, 100, 900, 1500, 100, 75, 0, 1}, {-50, 200, 90, 30, 100, 75, 1, 1}, {300, 260, 480, 300, 300, 260, 0, 0},
      {200, 200, 40, 100000, 20, 20, 1, 0}, {60, 45, 3, 4, 0, 0, 0, 1},       {700, 200, 50, 5, 100, 75, 0, 0},
      {320, 240, 33000, 100, 100, 75, 0, 1},  // R^2 beyond 2^30: the offsets in 64 bits
  };
  int drawn = 0;
  for (DDSURFACEDATA* dst : {&BackBuffer, &small}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (dst == &small ? "small " : "screen ") << c.cx << "," << c.cy << " r "
                                      << c.r << " d " << c.d << " key " << c.key << " clear " << c.clear);
      bool fastOk = false, plainOk = false;
      const std::vector<uint32_t> fast = After(
          dst, [&] { return DDBltLens(dst, c.cx, c.cy, c.r, c.d, &pic, c.scx, c.scy, c.key, c.clear); }, &fastOk);
      const std::vector<uint32_t> plain = After(
          dst, [&] { return LensReference(dst, c.cx, c.cy, c.r, c.d, &pic, c.scx, c.scy, c.key, c.clear); },
          &plainOk);
      EXPECT_EQ(fastOk, plainOk);
      EXPECT_TRUE(fast == plain);
      drawn += plainOk;
    }
  }
  EXPECT_EQ(drawn, 18);  // all but the lens too deep to form
  DDReleaseSurface(&pic);
  DDReleaseSurface(&small);
}

TEST_P(EffectFastPath, MosaicGivesThePixelsOfThePlainForm) {
  DDSURFACEDATA pic, small;
  ASSERT_TRUE(MakeSurface(&pic, 200, 150));
  ASSERT_TRUE(MakeSurface(&small, 120, 90));
  Noise(&pic, 11);
  struct Case {
    int x, y, w, h, block, sx, sy, key;
  } cases[] = {
      {0, 0, 200, 150, 8, 0, 0, 0},     {13, 7, 190, 140, 7, 5, 3, 1},  {-20, -9, 100, 80, 6, -15, -4, 1},
      {600, 440, 90, 70, 16, 150, 100, 0}, {30, 30, 50, 40, 1, 0, 0, 1}, {5, 5, 300, 300, 64, 0, 0, 0},
      {40, 20, 33, 17, 240, 170, 140, 1},
  };
  for (DDSURFACEDATA* dst : {&BackBuffer, &small}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (dst == &small ? "small " : "screen ") << c.x << "," << c.y << " " << c.w
                                      << "x" << c.h << " block " << c.block << " key " << c.key);
      bool fastOk = false, plainOk = false;
      const std::vector<uint32_t> fast = After(
          dst, [&] { return DDMosaic(dst, c.x, c.y, c.w, c.h, c.block, &pic, c.sx, c.sy, c.key); }, &fastOk);
      const std::vector<uint32_t> plain = After(
          dst, [&] { return MosaicReference(dst, c.x, c.y, c.w, c.h, c.block, &pic, c.sx, c.sy, c.key); }, &plainOk);
      EXPECT_TRUE(fastOk && plainOk);
      EXPECT_TRUE(fast == plain);
    }
  }
  DDReleaseSurface(&pic);
  DDReleaseSurface(&small);
}

// The plain form itself against pixels worked out by hand, so that the fast
// path is compared with what the mosaic must draw and not with a copy of itself: a 5 x 3 picture
// in blocks of 2 (columns 2, 2, 1; rows 2, 1) mosaicked at (1, 1), keyed.
class MosaicByHand : public cDrawTest {
 protected:
  static constexpr uint32_t kUntouched = 0xAB111111u;
  // The plain form and the fast path mosaic src into a 7 x 5 target at (1, 1) in
  // blocks of 2, keyed: each target pixel (c, r) must be want(c, r, inside).
  template <class Want>
  void ExpectMosaic(DDSURFACEDATA* src, Want want) {
    DDSURFACEDATA dst;
    ASSERT_TRUE(MakeSurface(&dst, 7, 5));
    for (auto* mosaic : {&MosaicReference, &DDMosaic}) {
      FillAll(&dst, kUntouched);
      ASSERT_TRUE(mosaic(&dst, 1, 1, 5, 3, 2, src, 0, 0, 1));
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) {
          const bool inside = c >= 1 && c <= 5 && r >= 1 && r <= 3;
          EXPECT_EQ(Get(&dst, c, r), want(c, r, inside))
              << (mosaic == &DDMosaic ? "fast " : "plain ") << c << "," << r;
        }
    }
    DDReleaseSurface(&dst);
  }
};

TEST_F(MosaicByHand, EachBlockTakesTheAverageOfItsOpaquePixelsOrItsTopLeftTexel) {
  // DirectDraw 32 bits: the average of each block's opaque pixels, the target's
  // fourth byte kept; a block of key pixels only is not drawn.
  {
    ASSERT_TRUE(StartLayer({0, 32, 0}));
    const uint32_t K = dwColorKey;
    const uint32_t picture[3][5] = {
        {Rgb32(10, 20, 30), Rgb32(30, 40, 50), K, K, Rgb32(100, 0, 7)},
        {Rgb32(20, 0, 10), Rgb32(0, 60, 1), K, K, Rgb32(0, 50, 9)},
        {Rgb32(9, 9, 9), Rgb32(3, 3, 3), Rgb32(200, 100, 0), K, Rgb32(1, 2, 3)},
    };
    // Block (0,0): (60/4, 120/4, 91/4); (2,0): keys only; (4,0): (100/2, 50/2, 16/2);
    // (0,2): (12/2, 12/2, 12/2); (2,2): the one opaque pixel; (4,2): itself.
    const uint32_t blocks[2][3] = {{Rgb32(15, 30, 22), 0, Rgb32(50, 25, 8)},
                                   {Rgb32(6, 6, 6), Rgb32(200, 100, 0), Rgb32(1, 2, 3)}};
    DDSURFACEDATA src;
    ASSERT_TRUE(MakeSurface(&src, 5, 3));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) Put(&src, c, r, picture[r][c]);
    ExpectMosaic(&src, [&](int c, int r, bool inside) {
      const uint32_t block = inside ? blocks[(r - 1) / 2][(c - 1) / 2] : 0;
      return block ? (kUntouched & 0xFF000000u) | block : kUntouched;
    });
    DDReleaseSurface(&src);
    DDRelease();
  }
  // Direct3D 32 bits: each block's top-left texel with its alpha made whole; a
  // block whose top-left texel has no alpha is not drawn.
  {
    ASSERT_TRUE(StartLayer({1, 32, 0}));
    DDSURFACEDATA src;
    ASSERT_TRUE(MakeSurface(&src, 5, 3));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) Put(&src, c, r, Argb32(0x40, 10 * c, 10 * r, 5));
    Put(&src, 2, 0, Rgb32(1, 1, 1));  // the corner of block (2, 0): transparent
    ExpectMosaic(&src, [](int c, int r, bool inside) {
      const int bc = (c - 1) / 2 * 2, br = (r - 1) / 2 * 2;
      return !inside || (bc == 2 && br == 0) ? kUntouched : Argb32(0xFF, 10 * uint32_t(bc), 10 * uint32_t(br), 5);
    });
    DDReleaseSurface(&src);
  }
}

// The plain forms of the lens and the turn, and the fast paths, against pixels
// worked out by hand (DirectDraw 32 bits, a 20 x 20 picture whose every pixel
// differs, a target filled with a colour no drawing writes).
class LensAndTurnByHand : public cDrawTest {
 protected:
  static constexpr uint32_t kUntouched = 0xAB111111u;
  static uint32_t Pic(int c, int r) { return Rgb32(10 * uint32_t(c), 10 * uint32_t(r), 5); }
  void SetUp() override {
    cDrawTest::SetUp();
    ASSERT_TRUE(StartLayer({0, 32, 0}));
    ASSERT_TRUE(MakeSurface(&m_pic, 20, 20));
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 20; ++c) Put(&m_pic, c, r, Pic(c, r));
    ASSERT_TRUE(MakeSurface(&m_dst, 21, 21));
  }
  void TearDown() override {
    DDReleaseSurface(&m_pic);
    DDReleaseSurface(&m_dst);
    cDrawTest::TearDown();
  }
  // Each target pixel after `draw` (the plain form, then the fast path) must be
  // want(c, r): a picture pixel, or 0 for untouched.
  template <class Draw, class Want>
  void Expect(Draw draw, Want want) {
    for (bool fast : {false, true}) {
      FillAll(&m_dst, kUntouched);
      ASSERT_TRUE(draw(fast));
      for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c) {
          const uint32_t w = want(c, r);
          EXPECT_EQ(Get(&m_dst, c, r), w ? w : kUntouched) << (fast ? "fast " : "plain ") << c << "," << r;
        }
    }
  }
  DDSURFACEDATA m_pic, m_dst;
};

// A lens of radius 6 and depth 8 round (10, 10): R = trunc(sqrt(36 + 64)) = 10, and
// the point (dx, dy) shows the picture at trunc(dx x 8 / sqrt(100 - dx^2 - dy^2) +
// 0.5) (the same for dy), truncated toward zero: along the middle row dx = -6 .. 6
// shows -5, -4, -2, -2, -1, 0, 0, 1, 2, 3, 3, 5, 6; (4, 4) shows (4, 4) and
// (-4, -4) shows (-3, -3). Points beyond the circle stay as they were.
TEST_F(LensAndTurnByHand, TheLensShowsEachPointFromNearerItsCentre) {
  const int row[13] = {-5, -4, -2, -2, -1, 0, 0, 1, 2, 3, 3, 5, 6};
  Expect(
      [&](bool fast) {
        return fast ? DDBltLens(&m_dst, 10, 10, 6, 8, &m_pic, 10, 10, 0, 0)
                    : LensReference(&m_dst, 10, 10, 6, 8, &m_pic, 10, 10, 0, 0);
      },
      [&](int c, int r) -> uint32_t {
        const int dx = c - 10, dy = r - 10;
        if (dx * dx + dy * dy > 36) return 0;
        if (dy == 0) return Pic(10 + row[dx + 6], 10);
        if (dx == 4 && dy == 4) return Pic(14, 14);
        if (dx == -4 && dy == -4) return Pic(7, 7);
        return Get(&m_dst, c, r);  // the other points are not worked out here
      });
}

// The 4 x 2 picture at (0, 0) turned about its pivot (2, 1), drawn with the pivot
// at (5, 5). At 0 degrees it lies as it is, from (3, 4). At 90 degrees (s = 1024,
// c = 0) the picture's row 0 becomes column 6 and row 1 column 5, its columns 0..3
// running down rows 3..6: turned clockwise.
TEST_F(LensAndTurnByHand, TheTurnPutsThePictureClockwiseAboutItsPivot) {
  for (int angle : {0, 90}) {
    SCOPED_TRACE(angle);
    Expect(
        [&](bool fast) {
          return fast ? DDBltRotate(&m_dst, 5, 5, 4, 2, 2, 1, angle, &m_pic, 0, 0, 0)
                      : RotateReference(&m_dst, 5, 5, 4, 2, 2, 1, angle, &m_pic, 0, 0, 0);
        },
        [&](int c, int r) -> uint32_t {
          if (angle == 0) return c >= 3 && c <= 6 && r >= 4 && r <= 5 ? Pic(c - 3, r - 4) : 0;
          return (c == 5 || c == 6) && r >= 3 && r <= 6 ? Pic(r - 3, 6 - c) : 0;
        });
  }
}

// The DirectDraw half blend (the Direct3D one draws a quad): keyed and not,
// over a target holding the key colour here and there, cut by the target's and
// the picture's edges.
TEST_P(EffectFastPath, HalfBlendGivesThePixelsOfThePlainForm) {
  if (lpDTCon) GTEST_SKIP() << "Direct3D mixes through the quad";
  DDSURFACEDATA pic, small;
  ASSERT_TRUE(MakeSurface(&pic, 200, 150));
  ASSERT_TRUE(MakeSurface(&small, 120, 90));
  Noise(&pic, 17);
  struct Case {
    int x, y, w, h, sx, sy, key;
  } cases[] = {
      {0, 0, 200, 150, 0, 0, 1},  {13, 7, 37, 19, 5, 3, 0},     {-20, -9, 100, 80, -15, -4, 1},
      {600, 440, 90, 70, 150, 100, 1}, {30, 30, 1, 40, 0, 0, 1}, {5, 5, 300, 300, 0, 0, 0},
  };
  for (DDSURFACEDATA* dst : {&BackBuffer, &small}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (dst == &small ? "small " : "screen ") << c.x << "," << c.y << " " << c.w
                                      << "x" << c.h << " key " << c.key);
      bool fastOk = false, plainOk = false;
      const std::vector<uint32_t> fast = After(
          dst, [&] { return DDBltHalf(dst, c.x, c.y, c.w, c.h, &pic, c.sx, c.sy, c.key, BlendTable); }, &fastOk);
      const std::vector<uint32_t> plain = After(
          dst, [&] { return HalfBlendReference(dst, c.x, c.y, c.w, c.h, &pic, c.sx, c.sy, c.key, BlendTable); },
          &plainOk);
      EXPECT_TRUE(fastOk && plainOk);
      EXPECT_TRUE(fast == plain);
    }
  }
  DDReleaseSurface(&pic);
  DDReleaseSurface(&small);
}

// The pixel path of the turned blit (every back end's surfaces in system memory).
TEST_P(EffectFastPath, TurnGivesThePixelsOfThePlainForm) {
  DDSURFACEDATA pic, small;
  ASSERT_TRUE(MakeSurface(&pic, 200, 150));
  ASSERT_TRUE(MakeSurface(&small, 120, 90));
  Noise(&pic, 5);
  struct Case {
    int x, y, w, h, px, py, angle, sx, sy, key;
  } cases[] = {
      {320, 240, 200, 150, 100, 75, 30, 0, 0, 0},   {10, 10, 180, 120, 0, 0, 135, 10, 20, 1},
      {630, 470, 64, 48, 32, 24, -77, 150, 100, 1}, {60, 45, 250, 170, 125, 85, 1440, -20, -10, 0},
      {100, 300, 90, 60, 200, 10, 359, 30, 30, 1},  {50, 50, 1, 1, 0, 0, 45, 3, 3, 0},
  };
  for (DDSURFACEDATA* dst : {&BackBuffer, &small}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (dst == &small ? "small " : "screen ") << c.x << "," << c.y << " angle "
                                      << c.angle << " key " << c.key);
      bool fastOk = false, plainOk = false;
      const std::vector<uint32_t> fast = After(
          dst, [&] { return DDBltRotate(dst, c.x, c.y, c.w, c.h, c.px, c.py, c.angle, &pic, c.sx, c.sy, c.key); },
          &fastOk);
      const std::vector<uint32_t> plain = After(
          dst, [&] { return RotateReference(dst, c.x, c.y, c.w, c.h, c.px, c.py, c.angle, &pic, c.sx, c.sy, c.key); },
          &plainOk);
      EXPECT_TRUE(fastOk && plainOk);
      EXPECT_TRUE(fast == plain);
    }
  }
  DDReleaseSurface(&pic);
  DDReleaseSurface(&small);
}

// With the texture alpha off, a blit without the colour key writes every pixel
// of its rectangle, transparent-coloured ones included, whatever the target held
// (so the layer need not clear the rectangle first): straight, in stripes and in
// waves of rows and columns.
TEST_P(EffectFastPath, AnOpaqueBlitOfAKeyedPictureCoversItsRectangle) {
  DDSURFACEDATA pic;
  ASSERT_TRUE(MakeSurface(&pic, 64, 48, 1, DDMEMKIND_SYSTEM, DTMEMORYTYPE_VIDEO_RT));
  Noise(&pic, 3);
  const std::function<bool()> draws[] = {
      [&] {
        DDBltFast(&BackBuffer, 20, 30, 64, 48, &pic, 0, 0, 0);
        return true;
      },
      [&] { return DDBltSplit(&BackBuffer, 20, 30, 64, 48, 6, 3, &pic, 0, 0, 0, 0) == 1; },
      [&] {
        DDBltWave(&BackBuffer, 20, 30, 64, 48, 2, 5.0, 10, 1, &pic, 0, 0, 0, 1);
        return true;
      },
      [&] {
        DDBltWave(&BackBuffer, 20, 30, 64, 48, 3, 4.0, 0, 2, &pic, 0, 0, 0, 0);
        return true;
      },
  };
  DDSetAlphaOp(1);
  int k = 0;
  for (const auto& draw : draws) {
    SCOPED_TRACE(k++);
    bool ok1 = false, ok2 = false;
    std::vector<uint32_t> one = After(&BackBuffer, draw, &ok1, 1), two = After(&BackBuffer, draw, &ok2, 2);
    EXPECT_TRUE(ok1 && ok2);
    // Inside the rectangle (the shifted strips stay within 5 dots of it) both agree.
    int differing = 0;
    for (int y = 36; y < 72; ++y)
      for (int x = 26; x < 78; ++x) differing += one[size_t(y) * 640 + x] != two[size_t(y) * 640 + x];
    EXPECT_EQ(differing, 0);
  }
  DDResetAlphaOp();
  DDReleaseSurface(&pic);
}

INSTANTIATE_TEST_SUITE_P(Configs, EffectFastPath,
                         testing::Values(draw_tool::DrawConfig{0, 8, 0}, draw_tool::DrawConfig{0, 16, 0},
                                         draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 16, 0},
                                         draw_tool::DrawConfig{1, 32, 0}),
                         [](const testing::TestParamInfo<draw_tool::DrawConfig>& info) {
                           return std::string(info.param.backEnd ? "D3D" : "DDraw") + std::to_string(info.param.bpp);
                         });

}  // namespace

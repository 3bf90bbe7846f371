#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "tests/draw/effect_fixture.h"

namespace {

class RotatedBlit : public cDrawTest {};

// A 4 x 2 picture (pivot (2, 1)) at (8, 8) of a 16 x 16 sheet; a DirectDraw
// surface in system memory, or under Direct3D a texture (quad) or a dynamic
// texture in system memory (pixels).
bool MakeSheet(DDSURFACEDATA* sd, int dtType) {
  if (!MakeSurface(sd, 16, 16, 1, DDMEMKIND_SYSTEM, dtType)) return false;
  FillAll(sd, lpDTCon ? 0 : dwColorKey);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) Put(sd, 8 + c, 8 + r, (lpDTCon ? 0xFF000000u : 0u) | SourcePixel(c, r));
  return true;
}

// Where each picture pixel landed around (100, 100), relative to it.
std::map<std::pair<int, int>, std::pair<int, int>> LandedAroundPivot() {
  std::map<std::pair<int, int>, std::pair<int, int>> out;
  for (const auto& [source, at] : LandedSource(90, 90, 20, 20)) out[source] = {at.first - 10, at.second - 10};
  return out;
}

using Mapping = std::function<std::pair<int, int>(int c, int r)>;

std::map<std::pair<int, int>, std::pair<int, int>> ExpectedLanding(const Mapping& m) {
  std::map<std::pair<int, int>, std::pair<int, int>> out;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) out[{c, r}] = m(c, r);
  return out;
}

TEST_F(RotatedBlit, FixedPointFactorsTruncate) {
  struct Case {
    int angle, s, c;
  } cases[] = {{0, 0, 1024}, {30, 511, 886}, {60, 886, 512}, {90, 1024, 0}, {180, 0, -1024}, {-90, -1024, 0}};
  for (const Case& k : cases) {
    int s = 0, c = 0;
    DDRotateFactors(k.angle, &s, &c);
    EXPECT_EQ(s, k.s) << k.angle;
    EXPECT_EQ(c, k.c) << k.angle;
  }
}

// The pixel path (DirectDraw, and Direct3D with a source in system memory): the
// pivot pixel lands on (x, y); clockwise turns; 360 is 0.
// The pixel path's exact turns of the 4 x 2 picture about its pivot (2, 1):
// where picture pixel (c, r) lands, relative to the point the pivot goes to.
const std::pair<int, Mapping> kPixelTurns[] = {
    {0, [](int c, int r) { return std::pair{c - 2, r - 1}; }},
    {90, [](int c, int r) { return std::pair{1 - r, c - 2}; }},  // 2 wide, 4 high
    {180, [](int c, int r) { return std::pair{2 - c, 1 - r}; }},
    {270, [](int c, int r) { return std::pair{r - 1, 2 - c}; }},
    {360, [](int c, int r) { return std::pair{c - 2, r - 1}; }},
};

TEST_F(RotatedBlit, PixelPathTurnsAboutThePivotPixel) {
  const auto& cases = kPixelTurns;
  for (const draw_tool::DrawConfig& config : {draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 32, 0}}) {
    SCOPED_TRACE(config.Name());
    ASSERT_TRUE(StartLayer(config));
    DDSURFACEDATA sheet;
    ASSERT_TRUE(MakeSheet(&sheet, DTMEMORYTYPE_SYSTEM));
    for (const auto& [angle, mapping] : cases) {
      FillAll(&BackBuffer, 0);
      ASSERT_TRUE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, angle, &sheet, 8, 8, 1));
      EXPECT_EQ(LandedAroundPivot(), ExpectedLanding(mapping)) << angle;
    }
    DDReleaseSurface(&sheet);
    DDRelease();
  }
}

// The quad path (Direct3D, a texture onto a render target): the unturned
// rectangle's centre at (x, y), the corners turned about the pivot at the pixel
// edge (x - 0.5, y - 0.5). 0 and 360 draw the picture unturned, 90 and 180 exactly.
TEST_F(RotatedBlit, QuadPathTurnsAboutThePivotEdge) {
  const std::pair<int, Mapping> cases[] = {
      {0, [](int c, int r) { return std::pair{c - 2, r - 1}; }},
      {90, [](int c, int r) { return std::pair{-r, c - 2}; }},
      {180, [](int c, int r) { return std::pair{1 - c, -r}; }},
      {360, [](int c, int r) { return std::pair{c - 2, r - 1}; }},
  };
  ASSERT_TRUE(StartLayer({1, 32, 0}));
  DDSURFACEDATA sheet;
  ASSERT_TRUE(MakeSheet(&sheet, DTMEMORYTYPE_VIDEO_RT));
  for (const auto& [angle, mapping] : cases) {
    FillAll(&BackBuffer, 0);
    ASSERT_TRUE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, angle, &sheet, 8, 8, 1));
    EXPECT_EQ(LandedAroundPivot(), ExpectedLanding(mapping)) << angle;
  }
  DDReleaseSurface(&sheet);
}

// Key flag 1 skips transparent pixels (DirectDraw: the colour key; Direct3D: the
// texture's alpha), key flag 0 copies them. Direct3D at 16 bits writes the
// full-screen back buffer in its own format.
TEST_F(RotatedBlit, TransparentPixelsAndTheSixteenBitBackBuffer) {
  ASSERT_TRUE(StartLayer({0, 32, 0}));
  DDSURFACEDATA sheet;
  ASSERT_TRUE(MakeSheet(&sheet, DTMEMORYTYPE_SYSTEM));
  Put(&sheet, 9, 8, dwColorKey);
  FillAll(&BackBuffer, 0x010101);
  ASSERT_TRUE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, 0, &sheet, 8, 8, 1));
  EXPECT_EQ(Get(&BackBuffer, 99, 99), 0x010101u);
  ASSERT_TRUE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, 0, &sheet, 8, 8, 0));
  EXPECT_EQ(Get(&BackBuffer, 99, 99), dwColorKey);
  DDReleaseSurface(&sheet);
  DDRelease();

  ASSERT_TRUE(StartLayer({1, 16, 0}));
  ASSERT_TRUE(MakeSurface(&sheet, 4, 2));
  FillAll(&sheet, A1R5G5B5(1, 3, 17, 9));
  Put(&sheet, 1, 0, 0);  // a transparent texel as keyed pictures load
  FillAll(&BackBuffer, 0x1111);
  ASSERT_TRUE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, 0, &sheet, 0, 0, 1));
  EXPECT_EQ(Get(&BackBuffer, 98, 99), R5G6B5(3, 34, 9));
  EXPECT_EQ(Get(&BackBuffer, 99, 99), 0x1111u);
  DDReleaseSurface(&sheet);
  DDRelease();

  // Direct3D at 32 bits: a keyed picture's transparent texel (alpha 0) is skipped,
  // an opaque texel of the key's colour is drawn.
  ASSERT_TRUE(StartLayer({1, 32, 0}));
  ASSERT_TRUE(MakeSurface(&sheet, 4, 2));
  FillAll(&sheet, 0xFF102030u);
  Put(&sheet, 1, 0, dwColorKey & 0x00FFFFFFu);
  Put(&sheet, 2, 0, dwColorKey | 0xFF000000u);
  FillAll(&BackBuffer, 0xFF111111u);
  ASSERT_TRUE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, 0, &sheet, 0, 0, 1));
  EXPECT_EQ(Get(&BackBuffer, 99, 99), 0xFF111111u);
  EXPECT_EQ(Get(&BackBuffer, 100, 99), dwColorKey | 0xFF000000u);
  DDReleaseSurface(&sheet);
}

// DirectDraw at 8 bits: palette numbers are copied as they are, turned about the
// pivot pixel; with the key flag the key's number is left out, without it drawn.
TEST_F(RotatedBlit, EightBitPicturesTurnNumberForNumber) {
  ASSERT_TRUE(StartLayer({0, 8, 0}));
  const uint32_t key = dwColorKey;
  DDSURFACEDATA sheet;
  ASSERT_TRUE(MakeSurface(&sheet, 4, 2, 1));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) Put(&sheet, c, r, uint32_t(20 + c + 4 * r));
  Put(&sheet, 3, 1, key);
  for (int keyed : {1, 0}) {
    SCOPED_TRACE(keyed);
    FillAll(&BackBuffer, 7);
    ASSERT_TRUE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, 90, &sheet, 0, 0, keyed));
    // 90 degrees: picture pixel (c, r) lands at (100 + 1 - r, 100 + c - 2).
    int drawn = 0;
    for (int y = 90; y < 110; ++y)
      for (int x = 90; x < 110; ++x) drawn += Get(&BackBuffer, x, y) != 7;
    EXPECT_EQ(drawn, keyed ? 7 : 8);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) {
        const uint32_t want = (c == 3 && r == 1) ? (keyed ? 7u : key) : uint32_t(20 + c + 4 * r);
        EXPECT_EQ(Get(&BackBuffer, 101 - r, 98 + c), want) << c << "," << r;
      }
  }
  DDReleaseSurface(&sheet);
}

// Turned pictures cut at the target's corners touch only the target, and there
// draw the part of the turned picture that lies inside it, turn by turn; missing
// surfaces draw nothing and succeed; a failed lock fails.
TEST_F(RotatedBlit, EdgesMissingSurfacesAndFailedLocks) {
  ASSERT_TRUE(StartLayer({0, 32, 0}));
  DDSURFACEDATA sheet;
  ASSERT_TRUE(MakeSheet(&sheet, DTMEMORYTYPE_SYSTEM));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 479}, std::pair{639, 479}}) {
    // The 9 x 9 window of the target at this corner.
    const int x0 = std::min(std::max(x - 4, 0), 640 - 9), y0 = std::min(std::max(y - 4, 0), 480 - 9);
    for (const auto& [angle, mapping] : kPixelTurns) {
      SCOPED_TRACE(testing::Message() << "corner " << x << "," << y << " angle " << angle);
      FillAll(&BackBuffer, 0);
      ASSERT_TRUE(DDBltRotate(&BackBuffer, x, y, 4, 2, 2, 1, angle, &sheet, 8, 8, 1));
      std::map<std::pair<int, int>, std::pair<int, int>> inside;
      for (const auto& [source, at] : ExpectedLanding(mapping)) {
        const int tx = x + at.first, ty = y + at.second;
        if (tx >= 0 && tx < 640 && ty >= 0 && ty < 480) inside[source] = {tx - x0, ty - y0};
      }
      EXPECT_EQ(LandedSource(x0, y0, 9, 9), inside);
    }
    // A larger rectangle turned by angles that are no quarter turn, reading the
    // sheet around the picture, stays inside the target too.
    for (int angle : {45, 200})
      ASSERT_TRUE(DDBltRotate(&BackBuffer, x, y, 16, 16, 8, 8, angle, &sheet, 0, 0, 1));
  }
  // A picture rectangle reaching past the source reads only what is there.
  ASSERT_TRUE(DDBltRotate(&BackBuffer, 300, 300, 16, 16, 8, 8, 0, &sheet, 8, 8, 0));
  EXPECT_EQ(Get(&BackBuffer, 292, 292), SourcePixel(0, 0));
  EXPECT_TRUE(DDBltRotate(nullptr, 0, 0, 4, 2, 2, 1, 0, &sheet, 0, 0, 0));
  EXPECT_TRUE(DDBltRotate(&BackBuffer, 0, 0, 4, 2, 2, 1, 0, nullptr, 0, 0, 0));
  plat::DisplayControl().FailNext(plat::DisplayOp::kLock);
  EXPECT_FALSE(DDBltRotate(&BackBuffer, 100, 100, 4, 2, 2, 1, 0, &sheet, 8, 8, 0));
  DDReleaseSurface(&sheet);
}

}  // namespace

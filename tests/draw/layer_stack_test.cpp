// Background layers drawn as one stack give the pixels of their tiles drawn in
// turn, on every back end and depth: pictures smaller and larger than the
// screen, scrolled anywhere, the bottom one keyed or not, over a noisy target.
// Where the stack cannot be drawn so, it draws nothing and says so.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "draw/dd_layer_stack.h"
#include "stage/layer_tiles.h"
#include "tests/draw/effect_fixture.h"

namespace {

class LayerStacks : public cDrawTest, public testing::WithParamInterface<draw_tool::DrawConfig> {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    ASSERT_TRUE(StartLayer(GetParam()));
  }
  // A layer picture: an opaque part under a transparent sky, keyed holes in
  // runs, a few rows all transparent or all opaque; its run-length form made as
  // a loaded picture's is. Direct3D pictures are render-target textures, whose
  // transparent texels have no alpha.
  static bool MakePicture(DDSURFACEDATA* sd, int w, int h, std::mt19937& rng) {
    if (!MakeSurface(sd, w, h, 1, DDMEMKIND_SYSTEM, DTMEMORYTYPE_VIDEO_RT)) return false;
    plat::cSurface* s = StorageOf(sd);
    const int bytes = s->BytesPerPixel();
    const uint32_t mask = bytes == 1 ? 0xFFu : bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    const int sky = int(rng() % uint32_t(h));
    for (int y = 0; y < h; ++y) {
      bool opaque = y >= sky;
      for (int x = 0; x < w; ++x) {
        if (y >= sky && rng() % 23 == 0) opaque = !opaque;
        uint32_t v = rng() & mask;
        if (lpDTCon) {
          v = bytes == 4 ? (opaque ? v | 0xFF000000u : v & 0xFFFFFF) : (opaque ? v | 0x8000u : v & 0x7FFF);
        } else if (!opaque) {
          v = dwColorKey;
        } else if (v == dwColorKey) {
          v ^= 1;
        }
        s->SetPixel(x, y, v);
      }
    }
    s->MakeKeyRuns();
    return s->KeyRuns() != nullptr;
  }
  static void Noise(uint32_t seed) {
    std::mt19937 rng(seed);
    plat::cSurface* s = StorageOf(&BackBuffer);
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) s->SetPixel(x, y, rng());
  }
};

TEST_P(LayerStacks, DrawTheirTilesPixelsEachOnce) {
  std::mt19937 rng(9102);
  const int sizes[][2] = {{640, 480}, {100, 70}, {33, 480}, {640, 17}, {256, 256}, {700, 500}};
  for (int round = 0; round < 10; ++round) {
    const int n = 1 + int(rng() % 5);
    std::vector<DDSURFACEDATA> pictures(static_cast<size_t>(n));
    std::vector<DDLAYERTILES> layers;
    std::string described;
    for (int i = 0; i < n; ++i) {
      const auto& size = sizes[rng() % 6];
      ASSERT_TRUE(MakePicture(&pictures[size_t(i)], size[0], size[1], rng));
      const int key = i == 0 ? int(rng() % 2) : 1;
      layers.push_back({&pictures[size_t(i)], int(rng() % uint32_t(size[0])), int(rng() % uint32_t(size[1])), key});
      described += " " + std::to_string(size[0]) + "x" + std::to_string(size[1]) + " from " +
                   std::to_string(layers.back().sx0) + "," + std::to_string(layers.back().sy0) + " key " +
                   std::to_string(key) + ";";
    }
    SCOPED_TRACE("round " + std::to_string(round) + ":" + described);
    Noise(uint32_t(round));
    ASSERT_TRUE(DDDrawLayerStack(&BackBuffer, layers.data(), n));
    const std::vector<uint32_t> stacked = Block(&BackBuffer, 0, 0, 640, 480);
    Noise(uint32_t(round));
    for (const DDLAYERTILES& l : layers) DrawLayerTiles(&BackBuffer, l.lpPicture, l.sx0, l.sy0, l.nKey);
    EXPECT_TRUE(stacked == Block(&BackBuffer, 0, 0, 640, 480));
    for (DDSURFACEDATA& p : pictures) DDReleaseSurface(&p);
  }
}

// A picture without its form (written after it was made), and under Direct3D a
// blit state that does not draw texels as they are: nothing drawn, false.
TEST_P(LayerStacks, WhatTheStackCannotDrawIsLeftToTheTiles) {
  std::mt19937 rng(5);
  DDSURFACEDATA picture;
  ASSERT_TRUE(MakePicture(&picture, 64, 48, rng));
  DDLAYERTILES layer{&picture, 10, 20, 1};
  Noise(7);
  const std::vector<uint32_t> before = Block(&BackBuffer, 0, 0, 640, 480);
  if (lpDTCon) {
    DDSetDiffuse(0x80FFFFFF);
    EXPECT_FALSE(DDDrawLayerStack(&BackBuffer, &layer, 1));
    DDResetDiffuse();
  }
  StorageOf(&picture)->SetPixel(0, 0, 0);
  EXPECT_FALSE(DDDrawLayerStack(&BackBuffer, &layer, 1));
  EXPECT_TRUE(before == Block(&BackBuffer, 0, 0, 640, 480));
  DDReleaseSurface(&picture);
}

INSTANTIATE_TEST_SUITE_P(Configs, LayerStacks,
                         testing::Values(draw_tool::DrawConfig{0, 8, 0}, draw_tool::DrawConfig{0, 16, 0},
                                         draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 16, 0},
                                         draw_tool::DrawConfig{1, 32, 0}, draw_tool::DrawConfig{1, 32, 1}),
                         [](const testing::TestParamInfo<draw_tool::DrawConfig>& info) {
                           return std::string(info.param.backEnd ? "D3D" : "DDraw") + std::to_string(info.param.bpp) +
                                  (info.param.windowed ? "Window" : "");
                         });

}  // namespace

// The frame step's restore of lost DirectDraw surfaces: pictures with a file come
// back from it, surfaces a scene drew itself are left for the scene to draw again.
#include <gtest/gtest.h>

#include <vector>

#include "app/svc/mode_manager.h"
#include "draw/play_surfaces.h"
#include "modes/menu_scene.h"
#include "tests/support/draw_fixture.h"
#include "tests/support/game_window.h"

namespace {

// The menu scenes' surface list as every menu scene uses it.
struct cSceneSurfaces : cMenuScene {
  using cMenuScene::AddSceneSurface;
  using cMenuScene::ReleaseSceneSurfaces;
  using cMenuScene::SceneSurfaceLost;
};

std::vector<uint32_t> StoredPixels(DDSURFACEDATA* sd) {
  std::vector<uint32_t> v;
  plat::cSurface* s = StorageOf(sd);
  for (int y = 0; s && y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x) v.push_back(s->GetPixel(x, y));
  return v;
}

class FrameRestore : public cDrawTest {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    OpenStandInWindow();
  }
  void TearDown() override {
    cSceneSurfaces::ReleaseSceneSurfaces();
    DDReleaseSurfaceList(Off_Picture);
    Off_Picture.clear();
    PictureInfo.clear();
    CloseStandInWindow();
    cDrawTest::TearDown();
  }
};

// A menu picture drawn by its scene into video memory has no file to reload: the
// restore marks it, the frame goes on, and the scene sees the mark once and draws
// it again. A shown picture with a file is reloaded pixel for pixel.
TEST_F(FrameRestore, AMenuPictureWithoutAFileIsLeftForItsSceneToDrawAgain) {
  ASSERT_TRUE(WriteCellSheet("cells.bmp", 4, 2, 8, 8));
  for (int bpp : {8, 16, 32}) {
    SCOPED_TRACE(bpp);
    ASSERT_TRUE(StartLayer({0, bpp, 0}));
    DDSURFACEDATA* menu = cSceneSurfaces::AddSceneSurface(64, 32, 0);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->nMemKind, DDMEMKIND_VIDEO);
    DDFillRectPal(menu, 0, 0, 64, 32, 30);
    Off_Picture.emplace_back();
    PictureInfo.emplace_back();
    DDSURFACEDATA& picture = Off_Picture.back();
    ASSERT_EQ(DDCreateSurfaceFromFile(&picture, "cells.bmp", 1, bpp, DDMEMKIND_VIDEO, 0, 0, 0, 0, 0, 0), 0);
    const std::vector<uint32_t> picturePixels = StoredPixels(&picture);

    plat::DisplayControl().LoseSurfaces();
    EXPECT_FALSE(DDPresentDirectDraw(0));
    EXPECT_TRUE(ModeManager.RestoreLostSurfaces());
    EXPECT_EQ(StoredPixels(&picture), picturePixels);
    EXPECT_FALSE(picture.bLost);
    EXPECT_FALSE(IsSurfaceLost(*menu));
    EXPECT_TRUE(menu->bLost);
    EXPECT_TRUE(cSceneSurfaces::SceneSurfaceLost(0));  // the scene draws it again
    EXPECT_FALSE(cSceneSurfaces::SceneSurfaceLost(0));  // and only once
    EXPECT_TRUE(DDPresentDirectDraw(0));

    cSceneSurfaces::ReleaseSceneSurfaces();
    DDReleaseSurfaceList(Off_Picture);
    Off_Picture.clear();
    PictureInfo.clear();
    DDRelease();
  }
}

}  // namespace

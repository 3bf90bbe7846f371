// The frame step's own drawing: the restore of lost DirectDraw surfaces (pictures
// with a file come back from it, surfaces a scene drew itself are left for the
// scene to draw again) and the frames-per-second text.
#include <gtest/gtest.h>

#include <vector>

#include "app/svc/mode_manager.h"
#include "app/svc/system_ini.h"
#include "draw/play_surfaces.h"
#include "modes/menu_scene.h"
#include "tests/support/draw_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/test_clock.h"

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

// The back buffer's stored values in a rectangle.
std::vector<uint32_t> BackPixels(int x, int y, int w, int h) {
  std::vector<uint32_t> v;
  plat::cSurface* s = StorageOf(&BackBuffer);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) v.push_back(s->GetPixel(i, j));
  return v;
}

class FpsText : public cDrawTest {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    UseTestClock(true);
    OpenStandInWindow();
    m_saved = SystemIni;
    ASSERT_TRUE(draw_tool::StartDrawing({0, 32, 1}));
    ASSERT_TRUE(InitGameFonts(SJ("ＭＳ ゴシック"), 0, 0, 0, 0));
    ModeManager.m_nMode = 6;  // no scene: the frame draws only its own text
    ModeManager.m_nFrameRate = 60;
  }
  void TearDown() override {
    ModeManager.DeleteScenes();
    ModeManager.m_nMode = 0;
    SystemIni = m_saved;
    ReleaseGameFonts();
    CloseStandInWindow();
    UseTestClock(false);
    cDrawTest::TearDown();
  }
  // One frame over a plain back buffer.
  static void RunFrame() {
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 28);
    plat::MSG m;
    while (plat::PeekMessage(&m, true)) {
    }
    ASSERT_TRUE(ModeManager.Frame());
  }
  SYSTEMINIDATA m_saved;
};

// ShowFps 2: "FPS%2d(%2d)" in the small font at (549, 469); any other non-zero
// value: in the 16-dot font's text window at (495, 463); 0: nothing. The numbers
// change from frame to frame, so the text's first letters are compared with the
// same letters drawn the same way, and the rest of the screen stays as it was.
TEST_F(FpsText, TheTextAndItsPlaceFollowShowFps) {
  struct Case {
    int showFps;
    int x, y;  // where the text begins
    int keepLeft, keepTop;  // everything left of or above this is untouched
    void (*draw)(const char* text);
  } cases[] = {
      {2, 549, 469, 549, 469, [](const char* t) { Fonts[0].DrawF(&BackBuffer, 549, 469, "%s", t); }},
      {1, 495, 463, 480, 440, [](const char* t) { Fonts[1].DrawTextWindowF(&BackBuffer, 495, 463, 0, 0, "%s", t); }},
      {3, 495, 463, 480, 440, [](const char* t) { Fonts[1].DrawTextWindowF(&BackBuffer, 495, 463, 0, 0, "%s", t); }},
  };
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 28);
  const std::vector<uint32_t> plain = BackPixels(0, 0, 640, 480);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showFps);
    SystemIni.ShowFps = c.showFps;
    RunFrame();
    // The first two letters and everything left of them, in the rows of the text.
    const int w = c.x + 2 * (c.showFps == 2 ? 10 : 16), top = c.keepTop - 10, h = 480 - top;
    const std::vector<uint32_t> shown = BackPixels(0, top, w, h);
    const std::vector<uint32_t> all = BackPixels(0, 0, 640, 480);
    int touched = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (y < c.keepTop || x < c.keepLeft) touched += all[size_t(y) * 640 + x] != plain[size_t(y) * 640 + x];
    EXPECT_EQ(touched, 0);
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 28);
    c.draw("FPS");
    EXPECT_EQ(shown, BackPixels(0, top, w, h));
    EXPECT_NE(shown, std::vector<uint32_t>(shown.size(), plain[0]));
  }
  SystemIni.ShowFps = 0;
  RunFrame();
  EXPECT_EQ(BackPixels(0, 0, 640, 480), plain);
}

}  // namespace

// Where a frame is shown in a window of any size, and which frame pixel a window
// point falls on: the same for the server's scaling and SDL's.
#include <gtest/gtest.h>

#include "platform/frame_presenter.h"

namespace {

TEST(FrameLetterbox, TheFrameFillsWhatFitsWithItsAspectKeptCentred) {
  struct Case {
    int ww, wh;
    plat::FrameRect want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},          // one to one
      {1920, 1080, {240, 0, 1440, 1080}},    // bars beside
      {3840, 2160, {480, 0, 2880, 2160}},
      {1000, 1000, {0, 125, 1000, 750}},     // bars above and below
      {5000, 5000, {0, 625, 5000, 3750}},
      {1001, 600, {100, 0, 800, 600}},       // an odd bar width: the extra pixel on the right
      {1, 1, {0, 0, 1, 1}},                  // never smaller than a pixel
      {1, 480, {0, 239, 1, 1}},
      {0, 0, {0, 0, 1, 1}},                  // a window not yet sized
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
    const plat::FrameRect r = plat::LetterboxRect(640, 480, c.ww, c.wh);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.width, c.want.width);
    EXPECT_EQ(r.height, c.want.height);
  }
}

TEST(FrameLetterbox, WindowPointsMapOntoTheFramePixelTheyShow) {
  const plat::FrameRect shown = plat::LetterboxRect(640, 480, 3840, 2160);  // 4.5 window pixels a frame pixel
  struct Case {
    int wx, wy, fx, fy;
  } cases[] = {
      {480, 0, 0, 0},          {484, 4, 0, 0},   {485, 5, 1, 1},  // the first frame pixel is 4.5 wide
      {3359, 2159, 639, 479},                                      // the last window pixel of the picture
      {479, 0, -1, 0},         {3360, 0, 640, 0},                  // the bars fall outside the frame
      {0, 0, -107, 0},
  };
  for (const Case& c : cases) {
    int fx = 0, fy = 0;
    plat::WindowToFrame(shown, 640, 480, c.wx, c.wy, &fx, &fy);
    EXPECT_EQ(fx, c.fx) << c.wx;
    EXPECT_EQ(fy, c.fy) << c.wy;
  }
}

}  // namespace

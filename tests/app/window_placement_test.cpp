// The stored window placement (user_data\Window.dat) as the start takes it, on the
// stand-in desktop of a headless run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_data.h"
#include "platform/files.h"
#include "platform/window.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<unsigned char> StoredPlacement(int x, int y, int width, int height) {
  return cBytes().U32(752).U32(5).I32(x).I32(y).I32(width).I32(height).I32(0).U32(0).v;
}

// A size no display can show (the window system takes sizes in 16 bits: 65536
// would reach it as 0, which it refuses) makes the file a damaged one: nothing is
// taken from it, and a line says why. A stored position is held so that the whole
// stored window lies on the desktop.
TEST(WindowPlacement, ASizeNoDisplayCanShowIsADamagedFileAndAPositionComesBackOnTheDesktop) {
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  const int w = plat::kHeadlessDesktopWidth, h = plat::kHeadlessDesktopHeight;
  const struct {
    int x, y, width, height;
    bool taken;
    int heldX, heldY;
  } cases[] = {
      {30, 40, 640, 480, true, 30, 40},
      {30, 40, 800, 600, true, 30, 40},
      {30, 40, w, h, true, 0, 0},
      {-20, 50, 640, 480, true, 0, 50},
      {w - 100, 50, 640, 480, true, w - 640, 50},
      {10, 5000, 640, 480, true, 10, h - 480},
      {kMax, kMin, 640, 480, true, w - 640, 0},
      {kMin, kMax, 640, 480, true, 0, h - 480},
      {30, 40, 0, 480, false, 0, 0},
      {30, 40, 640, -1, false, 0, 0},
      {30, 40, 65535, 480, false, 0, 0},
      {30, 40, 65536, 480, false, 0, 0},
      {30, 40, 640, 131072, false, 0, 0},
      {30, 40, 196608, 196608, false, 0, 0},
      {30, 40, kMax, 480, false, 0, 0},
      {30, 40, 640, kMin, false, 0, 0},
      {30, 40, w + 1, 480, false, 0, 0},
      {30, 40, 640, h + 1, false, 0, 0},
  };
  cTempDir dir;
  ASSERT_TRUE(plat::MakeDirectory("user_data"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    dir.Write("user_data/Window.dat", StoredPlacement(c.x, c.y, c.width, c.height));
    cWindowData placement;
    EXPECT_EQ(placement.LoadPlacement(kWindowDataPath), c.taken ? 1 : 0);
    if (c.taken) {
      EXPECT_EQ(placement.m_nX, c.heldX);
      EXPECT_EQ(placement.m_nY, c.heldY);
      EXPECT_EQ(placement.m_nWidth, c.width);
      EXPECT_EQ(placement.m_nHeight, c.height);
    } else {
      EXPECT_EQ(placement.m_nWidth, 0) << "taken from a damaged file";
      EXPECT_TRUE(dir.ReportContains("user_data\\Window.dat : a window of " + std::to_string(c.width) + " x " +
                                     std::to_string(c.height) + " cannot be shown on this desktop (" +
                                     std::to_string(w) + " x " + std::to_string(h) +
                                     "); the window stays centred"));
    }
  }
}

}  // namespace

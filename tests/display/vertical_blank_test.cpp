// A present with vsync goes at the display's next blank, so a game that leaves its
// pacing to vsync runs at the display's rate; without vsync it goes at once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/display/d3d_device.h"
#include "platform/display/display_control.h"
#include "platform/display/vertical_blank.h"

namespace {

TEST(VerticalBlank, BlanksKeepTheRateExactlyOverASecond) {
  struct Case {
    uint32_t now;
    int hz;
    uint32_t next;
  } cases[] = {
      {0, 60, 17},   {16, 60, 17},  {17, 60, 34},   {33, 60, 34},   {34, 60, 50},
      {999, 60, 1000}, {1000, 60, 1017},  // the 60th blank falls on the second
      {0, 75, 14},   {13, 75, 14},  {14, 75, 27},   {0, 0, 17},     {0, -5, 17},  // no rate: 60
  };
  for (const Case& c : cases) EXPECT_EQ(plat::NextVerticalBlank(c.now, c.hz), c.next) << c.now << " at " << c.hz;
}

class VsyncPresent : public testing::Test {
 protected:
  void SetUp() override {
    plat::DisplayControl().Reset();
    plat::UseVirtualClock(true);
  }
  void TearDown() override {
    plat::UseVirtualClock(false);
    plat::DisplayControl().Reset();
  }
  // The clock's readings after each of `count` presents.
  static std::vector<uint32_t> PresentTimes(const plat::PresentParams& base, int count) {
    auto d3d = plat::cD3D::Create();
    plat::PresentParams pp = base;
    pp.backBufferFormat = plat::PixelFormat::kX8R8G8B8;
    std::shared_ptr<plat::cD3DDevice> device;
    EXPECT_EQ(d3d->CreateDevice(1, plat::kCreateHardwareVertexProcessing, &pp, &device), plat::kOk);
    std::vector<uint32_t> times;
    for (int i = 0; device && i < count; ++i) {
      EXPECT_EQ(device->Present(), plat::kOk);
      times.push_back(plat::TimeGetTime());
    }
    return times;
  }
};

TEST_F(VsyncPresent, APresentWithVsyncWaitsForTheDisplaysNextBlank) {
  plat::PresentParams windowed;  // vsync: the default interval
  std::vector<uint32_t> t = PresentTimes(windowed, 60);
  ASSERT_EQ(t.size(), 60u);
  EXPECT_EQ(t[0], 17u);
  EXPECT_EQ(t[1], 34u);
  EXPECT_EQ(t[2], 50u);
  EXPECT_EQ(t[59], 1000u);  // sixty frames a second

  // The desktop's rate in a window, the mode's in full screen.
  plat::UseVirtualClock(true);
  plat::DisplayControl().Machine().desktopRefresh = 75;
  EXPECT_EQ(PresentTimes(windowed, 75).back(), 1000u);
  plat::UseVirtualClock(true);
  plat::PresentParams full;
  full.windowed = false;
  full.width = 640;
  full.height = 480;
  full.refreshRate = 60;
  EXPECT_EQ(PresentTimes(full, 60).back(), 1000u);
}

TEST_F(VsyncPresent, APresentWithoutVsyncGoesAtOnce) {
  plat::PresentParams immediate;
  immediate.presentInterval = plat::kIntervalImmediate;
  EXPECT_EQ(PresentTimes(immediate, 100).back(), 0u);
}

// A run that times drawing turns the wait off; the display control's reset (what
// every test and the game start from) turns it on again.
TEST_F(VsyncPresent, WithTheBlankWaitOffAPresentWithVsyncGoesAtOnceUntilReset) {
  plat::PresentParams vsync;
  plat::DisplayControl().SetBlankWait(false);
  EXPECT_EQ(PresentTimes(vsync, 100).back(), 0u);
  plat::DisplayControl().Reset();
  plat::UseVirtualClock(true);  // from 0 again
  EXPECT_EQ(PresentTimes(vsync, 60).back(), 1000u);
}

}  // namespace

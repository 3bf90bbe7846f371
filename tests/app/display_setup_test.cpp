// The display values settled at start-up: the drawing modes refused and the
// message each gives, the automatic full-screen depth from the game-wide
// settings, and the copy switch of the DirectDraw full-screen present.
#include <gtest/gtest.h>

#include <string>

#include "app/base/message_box.h"
#include "app/display_setup.h"
#include "app/startup_steps.h"
#include "app/svc/mode_manager.h"
#include "app/svc/system_ini.h"
#include "tests/support/draw_fixture.h"

namespace {

const char kWindowMessage[] = "ウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
const char kGeneralMessage[] = "System.iniと画面の設定を見直して下さい！";

class DisplaySettle : public cDrawTest {
 protected:
  // How many report lines hold the text so far.
  int Count(const char* utf8) const { return m_dir->ReportCount(plat::Utf8ToSjis(utf8)); }
};

SYSTEMINIDATA Ini(int direct3D, int windowMode, int bpp, int vsync = 0) {
  SYSTEMINIDATA ini;
  ini.Direct3D = direct3D;
  ini.WindowMode = windowMode;
  ini.Bpp = bpp;
  ini.VSync = vsync;
  return ini;
}

// Direct3D takes 16 and 32; DirectDraw also 8, but only full screen and in the
// palette colour mode; a window must match the desktop. A window at 16 or 32 bits
// is told to match the desktop, every other refusal to look at both settings.
TEST_F(DisplaySettle, RefusedModesGiveTheirOwnMessage) {
  enum Says { kAccepted, kWindow, kGeneral };
  struct Case {
    const char* what;
    int direct3D, windowMode, bpp, desktop, colourMode;
    Says says;
  } cases[] = {
      {"Direct3D at 8 bits", 1, 0, 8, 32, 0, kGeneral},
      {"Direct3D window at 8 bits on an 8-bit desktop", 1, 1, 8, 8, 0, kGeneral},
      {"DirectDraw window at 8 bits", 0, 1, 8, 8, 0, kGeneral},
      {"DirectDraw full screen at 8 bits in full-colour mode", 0, 0, 8, 32, 1, kGeneral},
      {"24 bits", 0, 0, 24, 32, 0, kGeneral},
      {"DirectDraw window at 16 bits on a 32-bit desktop", 0, 1, 16, 32, 0, kWindow},
      {"Direct3D resizable window at 32 bits on a 16-bit desktop", 1, 2, 32, 16, 0, kWindow},
      {"DirectDraw full screen at 8 bits", 0, 0, 8, 32, 0, kAccepted},
      {"Direct3D window at 16 bits on a 16-bit desktop", 1, 1, 16, 16, 0, kAccepted},
      {"DirectDraw full screen at 32 bits on a 16-bit desktop", 0, 0, 32, 16, 1, kAccepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SYSTEMINIDATA ini = Ini(c.direct3D, c.windowMode, c.bpp);
    DISPLAYDEFAULTS defaults;
    defaults.nColourMode = c.colourMode;
    DISPLAYSETUP setup;
    const int window = Count(kWindowMessage), general = Count(kGeneralMessage);
    EXPECT_EQ(SettleDisplayValues(ini, defaults, c.desktop, setup), c.says == kAccepted);
    EXPECT_EQ(Count(kWindowMessage) > window, c.says == kWindow);
    EXPECT_EQ(Count(kGeneralMessage) > general, c.says == kGeneral);
    if (c.says == kAccepted) {
      EXPECT_EQ(setup.nBpp, c.bpp);
      EXPECT_EQ(setup.bDirect3D, c.direct3D);
      EXPECT_EQ(setup.bWindowed, c.windowMode != 0 ? 1 : 0);
    }
  }
}

// Bpp 0: a window takes the desktop's depth; full screen the game-wide settings'
// depth of the back end (Direct3D: 0 gives 32, 1 gives 16, others 32; DirectDraw:
// 0 gives 32, 1 gives 16, 2 gives 8, or 32 in full-colour mode, others 32). The
// depth is written back as Bpp.
TEST_F(DisplaySettle, AutomaticDepthComesFromTheSettingsFullScreen) {
  struct Case {
    int direct3D, windowMode, desktop, colourMode, d3dDepth, ddDepth, depth;
  } cases[] = {
      {1, 0, 16, 0, 0, 1, 32}, {1, 0, 32, 0, 1, 0, 16}, {1, 0, 16, 0, 7, 0, 32},
      {0, 0, 16, 0, 1, 0, 32}, {0, 0, 32, 0, 0, 1, 16}, {0, 0, 32, 0, 0, 2, 8},
      {0, 0, 16, 1, 0, 2, 32}, {0, 0, 16, 0, 0, 9, 32}, {0, 1, 16, 0, 0, 2, 16},
      {1, 1, 32, 0, 1, 1, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Direct3D " << c.direct3D << " window " << c.windowMode << " settings "
                                    << c.colourMode << "/" << c.d3dDepth << "/" << c.ddDepth);
    SYSTEMINIDATA ini = Ini(c.direct3D, c.windowMode, 0);
    DISPLAYDEFAULTS defaults;
    defaults.nColourMode = c.colourMode;
    defaults.nD3DColourDepth = c.d3dDepth;
    defaults.nDDColourDepth = c.ddDepth;
    DISPLAYSETUP setup;
    ASSERT_TRUE(SettleDisplayValues(ini, defaults, c.desktop, setup));
    EXPECT_EQ(setup.nBpp, c.depth);
    EXPECT_EQ(ini.Bpp, c.depth);
  }
}

// DirectDraw full screen copies finished frames at once when vsync is off or the
// display's refresh rate is below the frame rate; otherwise it flips at the
// vertical blank. A window and Direct3D never copy by this switch.
TEST_F(DisplaySettle, TheCopySwitchOfTheFullScreenPresent) {
  struct Case {
    int backEnd, windowed, vsync, refresh, copy;
  } cases[] = {
      {0, 0, 1, 60, 0}, {0, 0, 0, 60, 1}, {0, 0, 1, 50, 1}, {0, 0, 1, 75, 0}, {0, 1, 0, 50, 0}, {1, 0, 0, 60, 0},
  };
  const SYSTEMINIDATA saved = SystemIni;
  ModeManager.m_nFrameRate = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << BackEndName(c.backEnd) << " window " << c.windowed << " vsync " << c.vsync
                                    << " " << c.refresh << " Hz");
    plat::DisplayControl().Machine().fullScreenRefreshRates = {c.refresh};
    plat::DisplayControl().Machine().desktopRefresh = c.refresh;
    ASSERT_TRUE(StartLayer({c.backEnd, 32, c.windowed}));
    SystemIni.VSync = c.vsync;
    DisplaySetup.bPresentByCopy = 1 - c.copy;
    cStartup startup;
    EXPECT_TRUE(SetPresentCopySwitch(startup));
    EXPECT_EQ(DisplaySetup.bPresentByCopy, c.copy);
    DDRelease();
  }
  SystemIni = saved;
  DisplaySetup = DISPLAYSETUP();
}

// The start-up step itself: a Direct3D set-up that fails (here its device, after
// the device record exists) is released and DirectDraw is set up once with the
// same values, without a box; the settings and the settled values then name
// DirectDraw, and no Direct3D record is left to send draws down its paths.
// DirectDraw asked for is not tried twice, and a fall-back that fails too ends
// the start.
TEST_F(DisplaySettle, TheDrawingLayerFallsBackFromDirect3DToDirectDrawOnce) {
  struct Case {
    const char* what;
    int direct3D;
    bool noDirect3D, noDirectDraw, started;
  } cases[] = {
      {"Direct3D sets up", 1, false, false, true},
      {"Direct3D cannot: DirectDraw", 1, true, false, true},
      {"neither can", 1, true, true, false},
      {"DirectDraw cannot: no second try", 0, false, true, false},
  };
  const SYSTEMINIDATA saved = SystemIni;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::DisplayControl().Reset();
    if (c.noDirect3D) {
      plat::DisplayControl().FailNext(plat::DisplayOp::kCreateDeviceHardware);
      plat::DisplayControl().FailNext(plat::DisplayOp::kCreateDeviceSoftware);
    }
    if (c.noDirectDraw) plat::DisplayControl().FailNext(plat::DisplayOp::kDirectDrawCreate);
    SystemIni.Direct3D = c.direct3D;
    DisplaySetup = DISPLAYSETUP();
    DisplaySetup.bDirect3D = c.direct3D;
    DisplaySetup.nBpp = 32;
    cStartup startup;
    EXPECT_EQ(StartDrawingLayer(startup), c.started);
    if (c.started) {
      const int direct3D = c.noDirect3D ? 0 : 1;
      EXPECT_EQ(lpDTCon != nullptr, direct3D == 1);
      EXPECT_EQ(lpDDCon != nullptr, direct3D == 0);
      EXPECT_EQ(SystemIni.Direct3D, direct3D);
      EXPECT_EQ(DisplaySetup.bDirect3D, direct3D);
    }
    DDRelease();
  }
  SetFullScreenMesBox(nullptr);
  plat::SetDisplayWindowHooks({});
  SystemIni = saved;
  DisplaySetup = DISPLAYSETUP();
}

}  // namespace

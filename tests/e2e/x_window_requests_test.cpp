// What the window layer asks of a real X server of the test's own, in this
// process: sizes the server takes only in 16 bits are never sent (65536 would
// reach it as 0, which it refuses, and 65537 as 1), requests the server refuses
// are told and play goes on, and a refusal that says the game window is gone is
// taken as the window's end instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/display_loss.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/run_game.h"
#include "tests/support/scoped_env.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

std::vector<std::string> gRefusals;
void KeepRefusal(const std::string& text) { gRefusals.push_back(text); }

plat::LRESULT QuietWindowProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }

// The X server's requests come from this process: its window system on the test's server.
class XWindowRequests : public testing::Test {
 protected:
  void SetUp() override {
    if (CommandOutput("command -v Xvfb").empty() || CommandOutput("command -v xdotool").empty())
      GTEST_SKIP() << "needs Xvfb and xdotool";
    ASSERT_TRUE(m_x.Running());
    m_env.Set("KORVANE_HEADLESS", "0");
    m_env.Set("DISPLAY", m_x.Display().c_str());
    m_env.Set("WAYLAND_DISPLAY", nullptr);
    m_env.Set("SDL_VIDEODRIVER", nullptr);
    gRefusals.clear();
    plat::SetDisplayErrorNotice(&KeepRefusal);
  }
  void TearDown() override {
    plat::SetDisplayErrorNotice(nullptr);
    plat::ForgetGameWindowResources();
  }

  cXServer m_x;
  cScopedEnv m_env;
};

// ResizeClient sends no size beyond 32767, the largest the server takes whole;
// up to it, the size is taken as asked.
TEST_F(XWindowRequests, SizesBeyondWhatTheServerTakesAreNeverSent) {
  std::string why;
  ASSERT_TRUE(plat::StartVideo(why)) << why;
  const plat::HWND window = plat::CreateGameWindow(&QuietWindowProc, 0, 0, 640, 480);
  ASSERT_NE(window, 0u) << plat::GameWindowProblem();
  const std::string found =
      CommandOutput("DISPLAY=" + m_x.Display() + " xdotool search --pid " + std::to_string(getpid()) + " 2>/dev/null");
  const std::string xwindow = found.substr(0, found.find('\n'));
  ASSERT_FALSE(xwindow.empty());
  const struct {
    int width, height;
    bool taken;
  } cases[] = {{32767, 480, true},  {640, 32767, true},  {32768, 480, false}, {640, 32768, false},
               {65535, 480, false}, {65536, 480, false}, {65537, 480, false}, {640, 65537, false},
               {98304, 98304, false}, {0, 480, false},    {640, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    plat::ResizeClient(window, 640, 480);
    plat::ResizeClient(window, c.width, c.height);
    int width = 0, height = 0;
    ASSERT_TRUE(ServerWindowSize(m_x.Display(), xwindow, &width, &height));
    EXPECT_EQ(width, c.taken ? c.width : 640);
    EXPECT_EQ(height, c.taken ? c.height : 480);
    plat::MSG m;
    while (plat::PeekMessage(&m, true)) {
    }
    EXPECT_TRUE(gRefusals.empty()) << gRefusals.front();
  }
  plat::DestroyGameWindow(window);
  plat::ShutdownWindowSystem();
}

// A request the server refuses is told, the first 20 one by one, then once that
// the later ones are not; one refused on a resource of the game window with the
// error that says it is gone is not told, but seen as the window's end. While a
// game window is watched, other refusals wait for the window thread's word on it:
// told while it stands, dropped as part of its end once it is gone.
TEST_F(XWindowRequests, RefusedRequestsAreToldAndTheGameWindowsAreItsEnd) {
  plat::WatchDisplayConnection();
  const unsigned long nowhere = 0x3fffff0;
  // Watched for another error (the picture's, say): a window refused is no sign of its end.
  plat::ForgetGameWindowResources();
  plat::WatchGameWindowResource(nowhere, kXBadWindow + 1);
  ASSERT_TRUE(SendRequests(m_x.Display(), eRefusedRequest::kMap, nowhere));
  EXPECT_FALSE(plat::GameWindowGoneSeen());
  EXPECT_TRUE(gRefusals.empty()) << "told before the window's fate was known";
  ASSERT_TRUE(plat::RefusalsHeld());
  plat::SettleHeldRefusals(false);
  EXPECT_FALSE(plat::RefusalsHeld());
  ASSERT_EQ(gRefusals.size(), 1u);
  EXPECT_NE(gRefusals[0].find("the X server refused a request (BadWindow"), std::string::npos) << gRefusals[0];
  // The window gone: what was held was part of its end.
  ASSERT_TRUE(SendRequests(m_x.Display(), eRefusedRequest::kMap, nowhere, 3));
  plat::SettleHeldRefusals(true);
  EXPECT_FALSE(plat::RefusalsHeld());
  EXPECT_EQ(gRefusals.size(), 1u);
  // Watched as the game window: its end, not told.
  plat::WatchGameWindowResource(nowhere, kXBadWindow);
  ASSERT_TRUE(SendRequests(m_x.Display(), eRefusedRequest::kMap, nowhere));
  EXPECT_TRUE(plat::GameWindowGoneSeen());
  EXPECT_FALSE(plat::RefusalsHeld());
  ASSERT_TRUE(SendRequests(m_x.Display(), eRefusedRequest::kMap, nowhere - 16));
  EXPECT_EQ(gRefusals.size(), 1u);

  plat::ForgetGameWindowResources();
  EXPECT_FALSE(plat::GameWindowGoneSeen());
  ASSERT_TRUE(SendRequests(m_x.Display(), eRefusedRequest::kDestroy, nowhere, plat::kDisplayErrorsTold + 5));
  ASSERT_EQ(gRefusals.size(), static_cast<size_t>(plat::kDisplayErrorsTold + 1));
  EXPECT_EQ(gRefusals[1],
            "the X server refused a request (BadWindow (invalid Window parameter); request 4 (X_DestroyWindow), "
            "minor 0, resource 0x3fffff0): the game goes on");
  EXPECT_EQ(gRefusals.back(), "the X server refused more requests; they are not told one by one: the game goes on");
}

// The game window moved and destroyed by another program before the game reads the
// window's events: the window system's library, reading of the move, asks where the
// window's parent lies, which it cannot learn of a window that is gone, and the
// server refuses the question naming a window that was never the game's. That
// refusal is part of the window's end, never told as a refusal.
TEST_F(XWindowRequests, ARefusalMetWhileReadingAGoneWindowsEventsIsPartOfItsEnd) {
  std::string why;
  ASSERT_TRUE(plat::StartVideo(why)) << why;
  static std::vector<std::string> lost;
  lost.clear();
  plat::SetWindowLostNotice([](const std::string& display) { lost.push_back(display); });
  const plat::HWND window = plat::CreateGameWindow(&QuietWindowProc, 0, 0, 640, 480);
  ASSERT_NE(window, 0u) << plat::GameWindowProblem();
  plat::ShowMainWindow(window, plat::SW_SHOWNORMAL);
  const std::string found = CommandOutput("DISPLAY=" + m_x.Display() + " xdotool search --onlyvisible --pid " +
                                          std::to_string(getpid()) + " 2>/dev/null");
  const std::string xwindow = found.substr(0, found.find('\n'));
  ASSERT_FALSE(xwindow.empty());
  plat::MSG m;
  while (plat::PeekMessage(&m, true)) {
  }
  ASSERT_TRUE(MoveThenDestroyWindowOf(m_x.Display(), xwindow));
  EXPECT_TRUE(plat::GameWindowLost());
  while (plat::PeekMessage(&m, true)) {
  }
  EXPECT_EQ(lost.size(), 1u);
  EXPECT_TRUE(gRefusals.empty()) << gRefusals.front();
  plat::SetWindowLostNotice(nullptr);
  plat::DestroyGameWindow(window);
  plat::ShutdownWindowSystem();
}

}  // namespace

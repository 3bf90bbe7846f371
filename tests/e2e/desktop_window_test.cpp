// The real window on an X display (test.sh gives the tests a virtual one).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_keys.h"

namespace {

std::string Shell(const std::string& cmd) { return CommandOutput(cmd + " 2>/dev/null"); }

// Bounds a hang, not a speed: a sanitizer build on a busy machine may take many
// seconds to start and to close.
constexpr int kPatienceMs = 60000;

// The game's shown window (as xdotool prints it) once `ready` says the game is
// far enough for it; empty when it ended first or the patience ran out.
std::string WindowOnceShown(cBackgroundProgram& game, const std::function<bool()>& ready) {
  std::string window;
  WaitUntil(
      [&] {
        if (ready()) window = Shell("xdotool search --onlyvisible --pid " + std::to_string(game.Pid()));
        return !window.empty() || !game.Running();
      },
      kPatienceMs, 50);
  return window.substr(0, window.find('\n'));
}

// Esc in the window and Ctrl-C in the terminal (SIGINT) both close the game in
// order: exit code 0, the placement kept.
TEST(DesktopWindow, OpensA640x480WindowAndEscapeOrCtrlCClosesTheGameInOrder) {
  if (!std::getenv("DISPLAY") || Shell("command -v xdotool").empty()) GTEST_SKIP() << "needs an X display and xdotool";
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Escape" : "SIGINT");
    cTempDir dir(false);
    ASSERT_TRUE(MakeDemoProject(dir.Path(), kWindowedDirectDrawIni));
    cBackgroundProgram game("korvane", {}, dir.Path(), {"KORVANE_HEADLESS=0", "KORVANE_LOCK=" + dir.Path() + "/game.lock"});
    // The window is shown once start-up is through.
    const std::string window = WindowOnceShown(game, [&] { return dir.ReportContains("Mode : Window"); });
    ASSERT_FALSE(window.empty()) << "no window appeared";
    EXPECT_NE(Shell("xdotool getwindowgeometry " + window).find("Geometry: 640x480"), std::string::npos);
    if (byKey)
      cWindowKeys(std::getenv("DISPLAY"), window).Tap({"Escape"});
    else
      ASSERT_EQ(kill(game.Pid(), SIGINT), 0);
    EXPECT_EQ(game.Wait(kPatienceMs), 0);
    EXPECT_EQ(dir.Read("user_data/Window.dat").size(), 32u);
  }
}

// A key pressed in the real window shows up as its button bit in the frame's
// sampled input.
TEST(DesktopWindow, AKeyPressedInTheWindowReachesTheFramesInput) {
  if (!std::getenv("DISPLAY") || Shell("command -v xdotool").empty()) GTEST_SKIP() << "needs an X display and xdotool";
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path(), kWindowedDirectDrawIni));
  cBackgroundProgram game("korvane", {}, dir.Path(),
                          {"KORVANE_HEADLESS=0", "KORVANE_TRACE_INPUT=1", "KORVANE_LOCK=" + dir.Path() + "/game.lock"});
  const std::string window = WindowOnceShown(game, [&] { return dir.ReportContains("Input : frame"); });
  ASSERT_FALSE(window.empty()) << "no window appeared";
  // The game runs frames only while it has the focus, and without a window manager
  // every window that is shown takes it (another test's too): the game is given
  // it, then X is tapped once, and the game's word that it saw X (and saw it let
  // go) waited for.
  const auto reportLog = [&] {
    const std::vector<unsigned char> bytes = dir.Read("Report_Game.txt");
    return std::string(bytes.begin(), bytes.end());
  };
  const cWindowKeys keys(std::getenv("DISPLAY"), window, reportLog, {}, kPatienceMs);
  keys.Focus();
  EXPECT_TRUE(keys.TapSeen("x")) << "no key was sampled";
  bool pressed = false;
  for (const std::string& line : dir.ReportLines())
    pressed = pressed || (line.rfind("Input : ", 0) == 0 && line.find(" buttons 2") != std::string::npos);
  EXPECT_TRUE(pressed) << "button 2 (X) never sampled";
  keys.Tap({"Escape"});
  EXPECT_EQ(game.Wait(kPatienceMs), 0);
}

}  // namespace

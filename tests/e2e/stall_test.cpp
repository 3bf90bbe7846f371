// A stall of the whole game (the process stopped and continued, as a suspended
// machine, a stopped terminal job or a swapped-out process stalls it) is not played
// back at once: play goes on from the moment the stall ends, on both drawing back
// ends, with and without vsync, headless and in a window.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_server.h"

namespace {

size_t StageFramesIn(const cTempDir& dir) {
  const std::vector<unsigned char> bytes = dir.Read("trace.txt");
  const std::string text(bytes.begin(), bytes.end());
  size_t n = 0;
  for (size_t at = text.find(R"("mode":4,)"); at != std::string::npos; at = text.find(R"("mode":4,)", at + 1)) ++n;
  return n;
}

// The games of all the cases are stopped together, so that the test waits out
// one stop only.
TEST(GameStall, PlayGoesOnFromTheEndOfAStopWithoutPlayingTheMissedFrames) {
  struct Case {
    const char* what;
    std::string systemIni;
    bool window;
    // The frames the first 0.1 s after the stop may show: the pace's own six and
    // room for a frame or two late; Direct3D without vsync may first finish the run
    // of 60 frames it was in (its gate's rule). Played back, 5 s would be 300 frames.
    size_t most;
  };
  const std::string directDraw = kWindowedDirectDrawIni;
  const std::string vsync = "Direct3D=1\nWindowMode=1\nVSync=1\nExit\n";
  const std::string noVsync = "Direct3D=1\nWindowMode=1\nVSync=0\nExit\n";
  const Case cases[] = {
      {"DirectDraw", directDraw, false, 15},          {"DirectDraw in a window", directDraw, true, 15},
      {"Direct3D with vsync", vsync, false, 15},      {"Direct3D with vsync in a window", vsync, true, 15},
      {"Direct3D without vsync", noVsync, false, 75}, {"Direct3D without vsync in a window", noVsync, true, 75},
  };
  if (CommandOutput("command -v Xvfb").empty()) GTEST_SKIP() << "needs Xvfb";
  struct Game {
    std::unique_ptr<cTempDir> dir;
    // A display of its own: without a window manager a game runs its frames only
    // while its window has the focus, which the last window shown takes.
    std::unique_ptr<cXServer> x;
    std::unique_ptr<cBackgroundProgram> program;
    size_t stoppedAt = 0;
  };
  std::vector<Game> games;
  for (const Case& c : cases) {
    Game g;
    g.dir = std::make_unique<cTempDir>(false);
    ASSERT_TRUE(MakeDemoProject(g.dir->Path(), c.systemIni));
    std::vector<std::string> env = {"KORVANE_CLOCK=real", "KORVANE_TRACE=" + g.dir->Path() + "/trace.txt"};
    if (c.window) {
      g.x = std::make_unique<cXServer>();
      ASSERT_TRUE(g.x->Running());
      env.insert(env.end(), {"KORVANE_HEADLESS=0", "DISPLAY=" + g.x->Display(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    }
    g.program = std::make_unique<cBackgroundProgram>("korvane", std::vector<std::string>{"data\\stg4\\w01-1.stg4"},
                                                     g.dir->Path(), GameEnv(g.dir->Path(), env),
                                                     cStandardStreams{cStandardStreams::Kind::kFile,
                                                                      g.dir->Path() + "/errors.txt"});
    games.push_back(std::move(g));
  }
  for (size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    Game& g = games[i];
    ASSERT_TRUE(WaitUntil([&] { return !g.program->Running() || StageFramesIn(*g.dir) >= 30; }, 60000, 20) &&
                g.program->Running());
  }
  // The stall itself is the act: five seconds stopped, or more on a loaded machine.
  for (Game& g : games) ASSERT_EQ(kill(g.program->Pid(), SIGSTOP), 0);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  for (Game& g : games) g.stoppedAt = StageFramesIn(*g.dir);
  const auto continued = std::chrono::steady_clock::now();
  for (Game& g : games) ASSERT_EQ(kill(g.program->Pid(), SIGCONT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<size_t> after;
  for (Game& g : games) after.push_back(StageFramesIn(*g.dir));
  // The frames counted since the stall ended are held to the pace over the time
  // that truly went by until they were counted (a loaded machine may make it far
  // more than the 0.1 s asked for): 60 a second beyond each case's room for the
  // first 0.1 s. Played back, the stall would be 300 frames at once.
  const double tookSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - continued).count();
  const size_t paced = static_cast<size_t>(std::ceil(60 * std::max(0.0, tookSeconds - 0.1)));
  for (size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    Game& g = games[i];
    EXPECT_LE(after[i] - g.stoppedAt, cases[i].most + paced) << "counted " << tookSeconds << " s after the stall";
    // Then play goes on: a frame more comes.
    EXPECT_TRUE(WaitUntil([&] { return !g.program->Running() || StageFramesIn(*g.dir) > after[i]; }, 60000, 20) &&
                g.program->Running())
        << "play did not go on";
    ASSERT_EQ(kill(g.program->Pid(), SIGTERM), 0);
    EXPECT_EQ(g.program->Wait(60000), 0);
  }
}

}  // namespace

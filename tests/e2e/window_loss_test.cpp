// The game window destroyed by another program, as any client of the X server
// may: the window itself, or a window of that program's own that it was put into.
// To the game that is a lost display: it ends in order with exit code 1 and the
// reason, within a second, whatever close is asked for meanwhile, at any moment:
// at the title, in a stage, while the start-up stage loads, and while a question
// of the start is open in the window.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sanitizers.h"
#include "tests/support/desktop_session.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

// The bound of the end, from the window's destruction: a second, as a player
// would wait for a close; a sanitizer build runs slower.
constexpr int kEndWithinMs = plat::kAddressSanitizer || plat::kThreadSanitizer ? 3000 : 1000;

class WindowLoss : public cDesktopSession {};

enum class Moment { kTitle, kStage, kHeldLoad, kQuestion };

const char* MomentName(Moment m) {
  switch (m) {
    case Moment::kTitle: return "the title";
    case Moment::kStage: return "a stage";
    case Moment::kHeldLoad: return "the start-up stage's load";
    case Moment::kQuestion: return "the default data question";
  }
  return "";
}

TEST_F(WindowLoss, ADestroyedWindowEndsTheGameInOrderWithinASecond) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  const struct {
    Moment moment;
    bool parent;  // the window put into another program's window, which is destroyed
    int signal;   // sent at once after the destruction; 0: none
  } cases[] = {
      {Moment::kTitle, false, 0},         {Moment::kTitle, false, SIGTERM},   {Moment::kTitle, false, SIGINT},
      {Moment::kTitle, true, 0},          {Moment::kTitle, true, SIGTERM},    {Moment::kTitle, true, SIGINT},
      {Moment::kStage, false, 0},         {Moment::kStage, false, SIGTERM},   {Moment::kStage, false, SIGINT},
      {Moment::kStage, true, 0},          {Moment::kStage, true, SIGTERM},    {Moment::kStage, true, SIGINT},
      {Moment::kHeldLoad, false, 0},      {Moment::kHeldLoad, false, SIGTERM}, {Moment::kHeldLoad, true, 0},
      {Moment::kHeldLoad, true, SIGINT},  {Moment::kQuestion, false, 0},      {Moment::kQuestion, false, SIGTERM},
      {Moment::kQuestion, true, 0},       {Moment::kQuestion, true, SIGTERM},
  };
  cXServer x;
  ASSERT_TRUE(x.Running());
  const std::string said =
      "korvane: the game window on the display " + x.Display() + " was destroyed by another program: the game ends";
  int ended = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(MomentName(c.moment)) + (c.parent ? ", its parent destroyed" : ", destroyed") +
                 (c.signal ? std::string(", then ") + strsignal(c.signal) : std::string()));
    std::filesystem::remove(m_dir.Path() + "/Report_Game.txt");
    if (c.moment == Moment::kQuestion) std::filesystem::rename(m_dir.Path() + "/data", m_dir.Path() + "/default");
    const int copy = m_started + 1;
    std::vector<std::string> env, args;
    if (c.moment == Moment::kStage) args = {"data\\stg4\\w01-1.stg4"};
    if (c.moment == Moment::kHeldLoad) env = {"KORVANE_SLOW_LOAD=20000"}, args = {"data\\stg4\\w01-1.stg4"};
    auto game = StartWindowed(x, env, args);
    switch (c.moment) {
      case Moment::kTitle: ASSERT_TRUE(ReachesTitle(copy, *game)) << Errors(copy); break;
      case Moment::kStage: ASSERT_TRUE(ReachesStagePlay(copy, *game)) << Errors(copy); break;
      case Moment::kHeldLoad:
      case Moment::kQuestion:
        // The window shown (over the question), the start not through.
        ASSERT_TRUE(WaitInSession([&] { return !game->Running() || !ShownWindow(x, *game).empty(); }) &&
                    game->Running())
            << Errors(copy);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        break;
    }
    const std::string window = ShownWindow(x, *game);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(c.parent ? DestroyParentOf(x.Display(), window) : DestroyWindowOf(x.Display(), window));
    const auto destroyed = std::chrono::steady_clock::now();
    if (c.signal) kill(game->Pid(), c.signal);
    const int exitCode = game->Wait(kEndWithinMs);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - destroyed).count();
    EXPECT_EQ(exitCode, 1) << "still running after " << tookMs << " ms\n" << Errors(copy);
    if (exitCode == -1) {
      kill(game->Pid(), SIGKILL);
      game->Wait(kSessionPatienceMs);
    }
    if (exitCode == 1) ++ended;
    EXPECT_EQ(Occurrences(Errors(copy), said), 1u) << Errors(copy);
    EXPECT_TRUE(m_dir.ReportContains(said.substr(9)));
    EXPECT_FALSE(m_dir.ReportContains("the X server refused a request"));
    EXPECT_TRUE(WaitInSession([&] { return game->GroupProcesses() == 0; }, 5000)) << "a helper outlived the game";
    if (c.moment == Moment::kQuestion) {
      EXPECT_FALSE(m_dir.Exists("data"));
      std::filesystem::rename(m_dir.Path() + "/default", m_dir.Path() + "/data");
    }
    // Nothing written: the stored placement stays as it was, the window being gone.
    EXPECT_EQ(UserFiles(), m_before);
  }
  EXPECT_EQ(ended, 20) << "of 20 runs";
}

}  // namespace

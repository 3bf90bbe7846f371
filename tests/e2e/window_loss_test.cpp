// The game window destroyed by another program, as any client of the X server
// may: the window itself, or a window of that program's own that it was put into.
// To the game that is a lost display: it ends in order with exit code 1 and the
// reason, whatever close is asked for meanwhile, at any moment: at the title, in
// a stage, while the start-up stage loads, and while a question of the start is
// open in the window. How soon it ends is a figure, not a test:
// tools/bench_window_loss.sh measures it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/desktop_session.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

class WindowLoss : public cDesktopSession {};

std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return "";
  const size_t begin = text.rfind('\n', end);
  return text.substr(begin == std::string::npos ? 0 : begin + 1, end + 1 - (begin == std::string::npos ? 0 : begin + 1));
}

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

// How the window goes: itself; with a window of another program it was put into;
// or moved and destroyed at once, so that the game reads of the move only after
// the window is gone (and asks about it then, which the server refuses).
enum class Loss { kWindow, kParent, kMoved };

const char* LossName(Loss l) {
  switch (l) {
    case Loss::kWindow: return ", destroyed";
    case Loss::kParent: return ", its parent destroyed";
    case Loss::kMoved: return ", moved and destroyed";
  }
  return "";
}

TEST_F(WindowLoss, ADestroyedWindowEndsTheGameInOrder) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  const struct {
    Moment moment;
    Loss loss;
    int signal;  // sent at once after the destruction; 0: none
  } cases[] = {
      {Moment::kTitle, Loss::kWindow, 0},         {Moment::kTitle, Loss::kWindow, SIGTERM},
      {Moment::kTitle, Loss::kWindow, SIGINT},    {Moment::kTitle, Loss::kParent, 0},
      {Moment::kTitle, Loss::kParent, SIGTERM},   {Moment::kTitle, Loss::kParent, SIGINT},
      {Moment::kTitle, Loss::kMoved, 0},          {Moment::kStage, Loss::kWindow, 0},
      {Moment::kStage, Loss::kWindow, SIGTERM},   {Moment::kStage, Loss::kWindow, SIGINT},
      {Moment::kStage, Loss::kParent, 0},         {Moment::kStage, Loss::kParent, SIGTERM},
      {Moment::kStage, Loss::kParent, SIGINT},    {Moment::kHeldLoad, Loss::kWindow, 0},
      {Moment::kHeldLoad, Loss::kWindow, SIGTERM}, {Moment::kHeldLoad, Loss::kParent, 0},
      {Moment::kHeldLoad, Loss::kParent, SIGINT}, {Moment::kHeldLoad, Loss::kMoved, 0},
      {Moment::kQuestion, Loss::kWindow, 0},      {Moment::kQuestion, Loss::kWindow, SIGTERM},
      {Moment::kQuestion, Loss::kParent, 0},      {Moment::kQuestion, Loss::kParent, SIGTERM},
      {Moment::kQuestion, Loss::kMoved, 0},
  };
  cXServer x;
  ASSERT_TRUE(x.Running());
  const std::string said =
      "korvane: the game window on the display " + x.Display() + " was destroyed by another program: the game ends";
  int ended = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(MomentName(c.moment)) + LossName(c.loss) +
                 (c.signal ? std::string(", then ") + strsignal(c.signal) : std::string()));
    std::filesystem::remove(m_dir.Path() + "/Report_Game.txt");
    if (c.moment == Moment::kQuestion) std::filesystem::rename(m_dir.Path() + "/data", m_dir.Path() + "/default");
    const int copy = m_started + 1;
    std::vector<std::string> env, args;
    if (c.moment == Moment::kStage) args = {"data\\stg4\\w01-1.stg4"};
    if (c.moment == Moment::kHeldLoad) env = {kHoldEveryLoad}, args = {"data\\stg4\\w01-1.stg4"};
    auto game = StartWindowed(x, env, args);
    switch (c.moment) {
      case Moment::kTitle: ASSERT_TRUE(ReachesTitle(copy, *game)) << Errors(copy); break;
      case Moment::kStage: ASSERT_TRUE(ReachesStagePlay(copy, *game)) << Errors(copy); break;
      case Moment::kHeldLoad:
        // The window shown and the load held: the start is not through.
        ASSERT_TRUE(WaitInSession([&] {
          return !game->Running() || (m_dir.ReportContains(kLoadHeld) && !ShownWindow(x, *game).empty());
        }) && game->Running())
            << Errors(copy);
        break;
      case Moment::kQuestion:
        // The question's window shown: the start waits for its answer.
        ASSERT_TRUE(WaitInSession([&] { return !game->Running() || !ShownWindow(x, *game).empty(); }) &&
                    game->Running())
            << Errors(copy);
        break;
    }
    const std::string window = ShownWindow(x, *game);
    ASSERT_FALSE(window.empty());
    switch (c.loss) {
      case Loss::kWindow: ASSERT_TRUE(DestroyWindowOf(x.Display(), window)); break;
      case Loss::kParent: ASSERT_TRUE(DestroyParentOf(x.Display(), window)); break;
      case Loss::kMoved: ASSERT_TRUE(MoveThenDestroyWindowOf(x.Display(), window)); break;
    }
    if (c.signal) kill(game->Pid(), c.signal);
    // A held load would keep it for ten minutes: an end within the patience did not wait for it.
    const int exitCode = game->Wait(kSessionPatienceMs);
    EXPECT_EQ(exitCode, 1) << Errors(copy);
    if (exitCode == -1) {
      kill(game->Pid(), SIGKILL);
      game->Wait(kSessionPatienceMs);
    }
    if (exitCode == 1) ++ended;
    EXPECT_EQ(Occurrences(Errors(copy), said), 1u) << Errors(copy);
    EXPECT_FALSE(m_dir.ReportContains("the X server refused a request"));
    // The reason is the last word, on standard error and in the report log alike.
    EXPECT_EQ(LastLine(Errors(copy)), said) << Errors(copy);
    EXPECT_EQ(LastLine(BytesAsText(m_dir.Read("Report_Game.txt"))), said.substr(9));
    EXPECT_TRUE(WaitInSession([&] { return game->GroupProcesses() == 0; })) << "a helper outlived the game";
    if (c.moment == Moment::kQuestion) {
      EXPECT_FALSE(m_dir.Exists("data"));
      std::filesystem::rename(m_dir.Path() + "/default", m_dir.Path() + "/data");
    }
    // Nothing written: the stored placement stays as it was, the window being gone.
    EXPECT_EQ(UserFiles(), m_before);
  }
  EXPECT_EQ(ended, static_cast<int>(std::size(cases))) << "of " << std::size(cases) << " runs";
}

}  // namespace

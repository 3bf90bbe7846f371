// The real program, run headless on the virtual clock in a project folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sjis.h"
#include "platform/window.h"
#include "tests/support/child_process.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

const std::string kWindowedIni = "WindowMode=1\nExit\n";

int32_t I32At(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// The demo project with its own "System.ini" (none when systemIni is empty).
void MakeProject(const cTempDir& dir, const std::string& systemIni) {
  ASSERT_TRUE(MakeDemoProject(dir.Path()));
  std::remove((dir.Path() + "/System.ini").c_str());
  if (!systemIni.empty()) dir.Write("System.ini", systemIni);
}

bool WaitForReportLine(const cTempDir& dir, const std::string& text, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (dir.ReportContains(text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Also run under ThreadSanitizer: the window thread, the game thread and the close.
TEST(GameThreadRun, HeadlessRunsItsFramesAndClosesInOrder) {
  cTempDir dir(false);
  MakeProject(dir, kWindowedIni);
  cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=120"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  auto lines = dir.ReportLines();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "App : ver 752");
  EXPECT_EQ(lines[1].rfind("OS : ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("CPU : ", 0), 0u);
  EXPECT_TRUE(dir.ReportContains("Mode : Window"));
  EXPECT_TRUE(dir.ReportContains("Bpp : 32"));
  // The placement of the centred window, in the record format: 32 bytes.
  auto b = dir.Read("user_data/Window.dat");
  ASSERT_EQ(b.size(), 32u);
  EXPECT_EQ(I32At(b, 0), 752);
  EXPECT_EQ(I32At(b, 4), 5);
  EXPECT_EQ(I32At(b, 8), (plat::kHeadlessDesktopWidth - 640) / 2);
  EXPECT_EQ(I32At(b, 12), (plat::kHeadlessDesktopHeight - 480) / 2);
  EXPECT_EQ(I32At(b, 16), 640);
  EXPECT_EQ(I32At(b, 20), 480);
  EXPECT_EQ(I32At(b, 24), 0);
  EXPECT_EQ(I32At(b, 28), 0);
}

TEST(GameRun, UnreadableSystemIniIsReportedAndTheDefaultsApply) {
  cTempDir dir(false);
  MakeProject(dir, "WindowMode=1\n");  // no "Exit" line
  cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=2"}, {"data/stg4/none.stg4"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::string message = SJ("System.ini の読み込みに失敗しました！");
  EXPECT_TRUE(dir.ReportContains(message));
  EXPECT_TRUE(dir.ReportContains("MessageBox [" + std::string(SJ("エラー")) + "] " + message));
  // The defaults: full screen, so no placement is kept.
  EXPECT_TRUE(dir.ReportContains("Mode : Fullscreen"));
  EXPECT_FALSE(dir.Exists("user_data/Window.dat"));
  // A start-up stage that does not exist is only logged.
  EXPECT_TRUE(dir.ReportContains(SJ("「data/stg4/none.stg4」の読み込みに失敗しました！")));
}

// A stored window comes back whole on the screen; one of a size no display can
// show (or a file cut short) is a damaged file, and the window stays centred
// (the rule's cases: tests/app/window_placement_test.cpp).
TEST(GameRun, StoredPlacementComesBackOnTheScreen) {
  struct Case {
    const char* what;
    std::vector<unsigned char> file;
    int x, y;
  };
  auto placement = [](int x, int y, int width = 640, int height = 480) {
    return cBytes().U32(752).U32(5).I32(x).I32(y).I32(width).I32(height).I32(0).U32(0).v;
  };
  auto truncated = placement(10, 10);
  truncated.resize(20);
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  const int w = plat::kHeadlessDesktopWidth, h = plat::kHeadlessDesktopHeight;
  const int centreX = (w - 640) / 2, centreY = (h - 480) / 2;
  const Case cases[] = {
      {"inside", placement(30, 40), 30, 40},
      {"partly off the left edge", placement(-20, 50), 0, 50},
      {"below the screen", placement(10, 5000), 10, h - 480},
      {"far off every screen", placement(kMax, kMin), w - 640, 0},
      {"truncated", truncated, centreX, centreY},
      {"width 65536", placement(30, 40, 65536, 480), centreX, centreY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir(false);
    MakeProject(dir, kWindowedIni);
    dir.Write("user_data/Window.dat", c.file);
    cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=2"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto b = dir.Read("user_data/Window.dat");
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(I32At(b, 8), c.x);
    EXPECT_EQ(I32At(b, 12), c.y);
  }
}

TEST(GameRun, TestPlayTellsTheEditorOfItsStartAndEnd) {
  struct Case {
    const char* what;
    std::string systemIni;
    int exitCode;
    const char* notices;
  };
  const Case cases[] = {
      {"orderly end", kWindowedIni, 0, "NOTICE 1 1\nNOTICE 0 1\n"},
      // A 16-bit window on a 32-bit desktop is refused: start-up fails.
      {"failed start", "WindowMode=1\nBpp=16\nExit\n", 1, "NOTICE 1 1\nNOTICE 0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir(false);
    MakeProject(dir, c.systemIni);
    cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=3", "KORVANE_TESTPLAY=1",
                                            "KORVANE_NOTICE=" + dir.Path() + "/notices.txt"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    auto n = dir.Read("notices.txt");
    EXPECT_EQ(std::string(n.begin(), n.end()), c.notices);
  }
}

TEST(GameRun, SecondCopyAsksAndEndsTheFirstOnlyWhenToldTo) {
  cTempDir first(false), second(false);
  MakeProject(first, kWindowedIni);
  MakeProject(second, kWindowedIni);
  const std::string lock = "KORVANE_LOCK=" + first.Path() + "/shared.lock";
  // The first copy runs until it is asked to end (real clock: it idles at 60 frames a second).
  cBackgroundProgram running("korvane", {}, first.Path(), {"KORVANE_HEADLESS=1", lock});
  ASSERT_TRUE(WaitForReportLine(first, "Mode : Window", 60000));

  cProcessResult no = RunGame(second.Path(), {lock, "KORVANE_ANSWERS=no"});
  EXPECT_EQ(no.exitCode, 0) << no.output;
  // A copy that does not run says its question on standard error. The running copy
  // works in another project: the log of this one is the refused start's own, and
  // takes its heading and its question; the running copy's is not written into.
  EXPECT_TRUE(no.Printed("korvane: MessageBox [二重起動] 既に起動しています。")) << no.output;
  const std::vector<std::string> told = second.ReportLines();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), "App : ver 752");
  EXPECT_EQ(second.ReportCount(SJ("MessageBox [二重起動] 既に起動しています。")), 1);
  EXPECT_EQ(first.ReportCount("App : ver "), 1);
  EXPECT_EQ(first.ReportCount(SJ("既に起動しています。")), 0);
  EXPECT_TRUE(running.Running());

  // A start refused in the running copy's own project leaves that copy's log to
  // it: one the player removed is not made again, empty or not.
  std::filesystem::remove(first.Path() + "/Report_Game.txt");
  cProcessResult beside = RunGame(first.Path(), {lock, "KORVANE_ANSWERS=no"});
  EXPECT_EQ(beside.exitCode, 0) << beside.output;
  EXPECT_TRUE(beside.Printed("korvane: MessageBox [二重起動] 既に起動しています。")) << beside.output;
  EXPECT_FALSE(first.Exists("Report_Game.txt")) << "a refused start made the running copy's log";
  EXPECT_TRUE(running.Running());

  // Nobody answers (headless, no answer scripted): No, though Yes is the box's
  // default button; the start ends and the running copy plays on.
  cProcessResult unanswered = RunGame(second.Path(), {lock, "KORVANE_ANSWERS=", "KORVANE_FRAMES=30"});
  EXPECT_EQ(unanswered.exitCode, 0) << unanswered.output;
  EXPECT_TRUE(unanswered.Printed("korvane: MessageBox [二重起動] 既に起動しています。")) << unanswered.output;
  EXPECT_FALSE(second.ReportContains("Mode : Window")) << "the unanswered start played";
  EXPECT_TRUE(running.Running()) << "the unanswered start ended the running copy";

  cProcessResult yes = RunGame(second.Path(), {lock, "KORVANE_ANSWERS=yes", "KORVANE_FRAMES=5"});
  EXPECT_EQ(yes.exitCode, 0) << yes.output;
  EXPECT_TRUE(second.ReportContains("Mode : Window"));
  // The first copy has let go of the lock (the new copy took it over): it ends in
  // order (exit code 0, its placement saved) when it closed within the wait, else
  // by force (SIGKILL), which a loaded machine can make it need. Either way its end
  // needs nothing more, and is waited for; the bound only ends a hang.
  const int firstExit = running.Wait(60000);
  if (firstExit == 0) {
    EXPECT_EQ(first.Read("user_data/Window.dat").size(), 32u);
  } else {
    EXPECT_EQ(firstExit, 128 + 9) << "the first copy neither closed in order nor was ended";
  }
}

// The program a process runs.
std::string ProgramRunBy(pid_t pid) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// A lock held by another program, whatever its name (sleep, or sleep called
// korvane), or by its child after the process that took it ended: the game asks
// nothing (it would not end that program), says what holds it (its program,
// command line, that it still runs, and the ended process that took the lock),
// advises no end of it, tells it in the box and in the project's report log as
// well, never signals it, and does not start.
TEST(GameRun, ALockHeldByAnotherProgramIsNamedAndLeftAlone) {
  cTempDir dir(false);
  MakeProject(dir, kWindowedIni);
  const std::string lock = dir.Path() + "/shared.lock";
  const std::string namesake = dir.Path() + "/elsewhere/korvane";
  std::filesystem::create_directories(dir.Path() + "/elsewhere");
  std::filesystem::copy_file("/bin/sleep", namesake);
  const struct {
    const char* what;
    std::string program, name;
    bool takerEnds;
    std::string log;  // the project's report log before the start; none when empty
  } cases[] = {{"sleep", "/bin/sleep", "sleep", false, ""},
               {"sleep called korvane", namesake, namesake, false, "the last line of an earlier run\n"},
               {"sleep left holding it by the process that took it", "/bin/sleep", "sleep", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pid_t taker = 0;
    const pid_t holder = c.takerEnds ? StartHolderWhoseTakerEnded(lock, taker, c.program, {c.name, "60"})
                                     : StartOtherProgramHolding(lock, c.program, {c.name, "60"});
    ASSERT_GT(holder, 0);
    if (!c.log.empty()) dir.Write("Report_Game.txt", c.log);
    const cProcessResult yes = RunGame(dir.Path(), {"KORVANE_LOCK=" + lock, "KORVANE_ANSWERS=yes", "KORVANE_FRAMES=5"});
    EXPECT_EQ(yes.exitCode, 1) << yes.output;
    const std::string held = "the single-instance lock " + lock + " is held by process " + std::to_string(holder) +
                             " (" + ProgramRunBy(holder) + ", command line \"" + c.name + " 60\", still running" +
                             (c.takerEnds ? "; it holds the lock that process " + std::to_string(taker) +
                                                " took, which has ended"
                                          : "") +
                             "), which is not shown to be this game: it is left alone, and this start ends";
    EXPECT_TRUE(yes.Printed("korvane: " + held + "\n")) << yes.output;
    EXPECT_TRUE(yes.Printed("korvane: MessageBox [二重起動] " + held + "\n")) << "not told in the box\n" << yes.output;
    // No copy of the game runs in this project: its report log is the refused
    // start's, made when missing and never emptied, and takes its heading and what
    // holds the lock.
    const std::vector<unsigned char> bytes = dir.Read("Report_Game.txt");
    std::string log(bytes.begin(), bytes.end());
    EXPECT_EQ(log.rfind(c.log + "App : ver 752\n", 0), 0u) << log;
    std::replace(log.begin(), log.end(), '\n', ' ');
    EXPECT_NE(log.find(held), std::string::npos) << log;
    std::filesystem::remove(dir.Path() + "/Report_Game.txt");
    EXPECT_FALSE(yes.Printed("kill")) << yes.output;
    EXPECT_FALSE(yes.Printed("Restart?")) << "asked\n" << yes.output;
    EXPECT_EQ(kill(holder, 0), 0) << "the other program was signalled";
    EXPECT_NE(ProgramRunBy(holder), "") << "the other program was signalled";
    kill(holder, SIGKILL);
    if (!c.takerEnds) waitpid(holder, nullptr, 0);
    ASSERT_TRUE(WaitUntil([&] { return ProgramRunBy(holder).empty(); }, 10000, 1));
  }
}

// The game started from another place (a copy of the program elsewhere, or
// renamed) holding the lock: the new start asks nothing (it would not end that
// copy), says that it is the game from another place, with its command line, and
// how to end it, in the box as well, never signals it, and does not start.
TEST(GameRun, AGameStartedFromAnotherPlaceIsNamedAsSuchAndLeftAlone) {
  cTempDir dir(false);
  MakeProject(dir, kWindowedIni);
  std::filesystem::create_directories(dir.Path() + "/elsewhere");
  for (const std::string& elsewhere : {dir.Path() + "/elsewhere/korvane", dir.Path() + "/korvane-1.2"}) {
    SCOPED_TRACE(elsewhere);
    std::filesystem::copy_file(std::string(KORVANE_BIN_DIR) + "/korvane", elsewhere);
    const std::string lock = "KORVANE_LOCK=" + dir.Path() + "/shared.lock";
    std::filesystem::remove(dir.Path() + "/trace.txt");
    // On the real clock: it waits for its frames as a player's game does.
    cBackgroundProgram other(elsewhere, {}, dir.Path(),
                             GameEnv(dir.Path(), {lock, "KORVANE_CLOCK=real", "KORVANE_TRACE=" + dir.Path() + "/trace.txt"}));
    ASSERT_TRUE(WaitUntil([&] {
      const auto trace = dir.Read("trace.txt");
      return !other.Running() || std::string(trace.begin(), trace.end()).find("\"ev\":\"mode\"") != std::string::npos;
    }, 60000, 10) && other.Running());
    const cProcessResult yes = RunGame(dir.Path(), {lock, "KORVANE_ANSWERS=yes", "KORVANE_FRAMES=5"});
    EXPECT_EQ(yes.exitCode, 1) << yes.output;
    const std::string pid = std::to_string(other.Pid());
    const std::string held = "the single-instance lock " + dir.Path() + "/shared.lock is held by process " + pid +
                             " (" + elsewhere + ", command line \"" + elsewhere +
                             "\", still running), the game started from another place (the same program): it is "
                             "left alone, and this start ends; close that copy (its window, or kill " +
                             pid + ") and start again";
    EXPECT_TRUE(yes.Printed("korvane: " + held + "\n")) << yes.output;
    EXPECT_TRUE(yes.Printed("korvane: MessageBox [二重起動] " + held + "\n")) << "not told in the box\n" << yes.output;
    EXPECT_FALSE(yes.Printed("Restart?")) << "asked\n" << yes.output;
    EXPECT_TRUE(other.Running()) << "the game from another place was signalled";
    ASSERT_EQ(kill(other.Pid(), SIGTERM), 0);
    EXPECT_EQ(other.Wait(60000), 0);
  }
}

// Ctrl-C in the terminal (SIGINT) closes the game as the request of a second copy
// (SIGTERM) does: in order, the placement kept, the editor told of the end.
TEST(GameRun, TerminalSignalsCloseTheGameInOrder) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    cTempDir dir(false);
    MakeProject(dir, kWindowedIni);
    const std::string notices = dir.Path() + "/notices.txt";
    cBackgroundProgram game("korvane", {}, dir.Path(),
                            GameEnv(dir.Path(), {"KORVANE_TESTPLAY=1", "KORVANE_NOTICE=" + notices,
                                                 "KORVANE_TRACE=" + dir.Path() + "/trace.txt"}));
    // The game is running frames once the trace has its first mode line.
    bool running = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !running && std::chrono::steady_clock::now() < end && game.Running();) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const auto trace = dir.Read("trace.txt");
      running = std::string(trace.begin(), trace.end()).find("\"ev\":\"mode\"") != std::string::npos;
    }
    ASSERT_TRUE(running) << "the game never ran a frame";
    ASSERT_EQ(kill(game.Pid(), sig), 0);
    EXPECT_EQ(game.Wait(60000), 0);
    EXPECT_EQ(dir.Read("user_data/Window.dat").size(), 32u);
    const auto n = dir.Read("notices.txt");
    EXPECT_EQ(std::string(n.begin(), n.end()), "NOTICE 1 1\nNOTICE 0 1\n");
  }
}

}  // namespace

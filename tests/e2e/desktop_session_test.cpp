// The real game in a desktop session as a player's machine meets it: the X server
// ending under it, the terminal's signals, standard error into a pipe nobody reads,
// the single-instance lock in odd places, and questions the desktop cannot show.
// Each test runs its own X server. Whatever happens, the player's files stay whole
// (a digest of everything under user_data before and after), and the game never
// dies by a signal it was not sent.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sjis.h"
#include "tests/support/desktop_session.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

// The user's home folder as the password database names it (the lock's second
// place, under KORVANE_LOCK_ROOT in these tests).
std::string HomeFolder() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

class DesktopSession : public cDesktopSession {};

// The X server ended under the game at the title, in a stage, and at moments of
// start-up: the game says so and ends with exit code 1, never by a signal; the
// player's files are as they were.
TEST_F(DesktopSession, TheDisplayEndingUnderTheGameEndsItWithItsReason) {
  struct Case {
    const char* where;
    int signal;
    int afterMs;  // start-up: the server ends this long after the game started
  } cases[] = {{"title", SIGTERM, 0},  {"title", SIGKILL, 0},    {"stage", SIGTERM, 0}, {"stage", SIGKILL, 0},
               {"start-up", SIGKILL, 0}, {"start-up", SIGTERM, 30}, {"start-up", SIGKILL, 60},
               {"start-up", SIGTERM, 100}, {"start-up", SIGKILL, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " signal " + std::to_string(c.signal) + " after " +
                 std::to_string(c.afterMs) + " ms");
    cXServer x;
    ASSERT_TRUE(x.Running());
    const bool stage = std::string(c.where) == "stage";
    const int copy = m_started + 1;
    auto game = StartWindowed(x, {}, stage ? std::vector<std::string>{"data\\stg4\\w01-1.stg4"}
                                           : std::vector<std::string>{});
    // At start-up the pause only picks a moment: either outcome it lands on (the
    // display lost, or never opened) is asserted below.
    if (std::string(c.where) == "start-up")
      std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
    else
      ASSERT_TRUE(stage ? ReachesStagePlay(copy, *game) : ReachesTitle(copy, *game)) << Errors(copy);
    x.End(c.signal);
    EXPECT_EQ(game->Wait(kSessionPatienceMs), 1) << Errors(copy);
    const std::string errors = Errors(copy);
    if (std::string(c.where) != "start-up")
      EXPECT_NE(errors.find("korvane: the display " + x.Display() + " was lost"), std::string::npos) << errors;
    else
      EXPECT_TRUE(errors.find(" was lost") != std::string::npos ||
                  errors.find("korvane: the X display " + x.Display() + " cannot be opened: ") != std::string::npos)
          << errors;
    EXPECT_EQ(UserFiles(), m_before);
  }
}

// The display ending while a box is open inside the window (the question whether
// to make the data folder): the game ends as above, and makes no data folder.
TEST_F(DesktopSession, TheDisplayEndingUnderAnOpenBoxEndsTheGame) {
  std::filesystem::rename(m_dir.Path() + "/data", m_dir.Path() + "/default");
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto game = StartWindowed(x);
  const std::string search = "DISPLAY=" + x.Display() + " xdotool search --onlyvisible --pid " +
                             std::to_string(game->Pid()) + " 2>/dev/null";
  ASSERT_TRUE(WaitInSession([&] { return !game->Running() || !CommandOutput(search).empty(); }) && game->Running())
      << Errors(1);
  x.End(SIGKILL);
  EXPECT_EQ(game->Wait(kSessionPatienceMs), 1) << Errors(1);
  EXPECT_NE(Errors(1).find(" was lost"), std::string::npos) << Errors(1);
  EXPECT_FALSE(m_dir.Exists("data"));
  EXPECT_EQ(UserFiles(), m_before);
}

// SIGHUP (the terminal that started the game was closed) closes it in order as
// SIGTERM does: exit code 0, the window placement kept, the other files untouched.
TEST_F(DesktopSession, AClosedTerminalClosesTheGameInOrder) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto game = StartWindowed(x);
  ASSERT_TRUE(ReachesTitle(1, *game)) << Errors(1);
  ASSERT_EQ(kill(game->Pid(), SIGHUP), 0);
  EXPECT_EQ(game->Wait(kSessionPatienceMs), 0) << Errors(1);
  EXPECT_EQ(m_dir.Read("user_data/Window.dat").size(), 32u);
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// Whether the process has its handler on the signal yet (before it, the signal
// would end it as the system does, which no program can change).
bool CatchesSignal(pid_t pid, int signal) {
  const std::string status = CommandOutput("cat /proc/" + std::to_string(pid) + "/status 2>/dev/null");
  const size_t at = status.find("SigCgt:");
  return at != std::string::npos &&
         ((std::stoull(status.substr(at + 7, 20), nullptr, 16) >> (signal - 1)) & 1) != 0;
}

// A close asked for while a stage named on the command line loads (Ctrl-C, a closed
// terminal, a second copy's "Yes") at any moment of the start, from the first one
// the game can take it at to the stage in play: an orderly close, exit code 0, the
// window placement kept, no failure said.
TEST_F(DesktopSession, ACloseWhileTheStartUpStageLoadsClosesInOrder) {
  const struct {
    int signal;
    const char* after;  // "handler": the game catches the signal; "display": the log's display
                        // report; "play": the stage in play
    int delayMs;
  } cases[] = {{SIGTERM, "handler", 0}, {SIGHUP, "handler", 30},  {SIGTERM, "display", 0},
               {SIGHUP, "display", 10},  {SIGINT, "display", 25},  {SIGTERM, "display", 50},
               {SIGHUP, "display", 80},  {SIGTERM, "display", 120}, {SIGHUP, "display", 200},
               {SIGTERM, "play", 0}};
  cXServer x;
  ASSERT_TRUE(x.Running());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " " + std::to_string(c.delayMs) + " ms after " + c.after);
    std::filesystem::remove(m_dir.Path() + "/user_data/Window.dat");
    std::filesystem::remove(m_dir.Path() + "/Report_Game.txt");
    const int copy = m_started + 1;
    auto game = StartWindowed(x, {}, {"data\\stg4\\w01-1.stg4"});
    const std::string after = c.after;
    if (after == "handler")
      ASSERT_TRUE(WaitInSession([&] { return !game->Running() || CatchesSignal(game->Pid(), c.signal); }));
    else if (after == "display")
      ASSERT_TRUE(WaitInSession([&] { return !game->Running() || m_dir.ReportContains("Mode : Window"); }));
    else
      ASSERT_TRUE(ReachesStagePlay(copy, *game)) << Errors(copy);
    // The pause only picks a moment of the load: the close is orderly at any.
    std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
    ASSERT_EQ(kill(game->Pid(), c.signal), 0);
    EXPECT_EQ(game->Wait(kSessionPatienceMs), 0) << Errors(copy);
    EXPECT_EQ(Errors(copy).find("korvane: "), std::string::npos) << Errors(copy);
    EXPECT_EQ(m_dir.Read("user_data/Window.dat").size(), 32u);
    EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
  }
}

// A close asked for while the title's stage-file item loads the chosen file on the
// window thread (the load held by a slow disk for longer than the test waits):
// Esc in the window and SIGTERM each close the game in order without waiting for
// the load, exit code 0, the window placement kept, no failure said.
TEST_F(DesktopSession, ACloseWhileTheTitleLoadsAStageFileClosesInOrder) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Esc" : "SIGTERM");
    cXServer x;
    ASSERT_TRUE(x.Running());
    std::filesystem::remove(m_dir.Path() + "/user_data/Window.dat");
    const int copy = m_started + 1;
    auto game = StartWindowed(x, {kHoldEveryLoad, "KORVANE_TRACE_INPUT=1"});
    ASSERT_TRUE(ReachesTitle(copy, *game)) << Errors(copy);
    const std::string window = ShownWindow(x, *game);
    ASSERT_FALSE(window.empty());
    const cWindowKeys keys = Keys(x, copy, window);
    keys.Focus();
    // The stage-file item (the fourth), by the game's count of the cursor's moves;
    // then Z opens its dialog, whose last file End picks and Return loads.
    ASSERT_TRUE(keys.MoveCursor(3)) << Errors(copy);
    keys.Tap({"z"});
    ASSERT_TRUE(WaitInSession([&] { return !game->Running() || m_dir.ReportContains("FileDialog ["); }))
        << Errors(copy);
    keys.Tap({"End", "Return"});
    ASSERT_TRUE(WaitInSession([&] {
      return !game->Running() || m_dir.ReportContains(kLoadHeld);
    })) << Errors(copy);
    ASSERT_TRUE(game->Running());
    EXPECT_EQ(Occurrences(Trace(copy), R"("to":4)"), 0u) << "the stage started: the load was not held";
    if (byKey)
      keys.Tap({"Escape"});
    else
      ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
    // The load would hold it for ten minutes: an end within the patience did not wait for it.
    const int exitCode = game->Wait(kSessionPatienceMs);
    EXPECT_EQ(exitCode, 0) << "the close waited for the load\n" << Errors(copy);
    if (exitCode == -1) {
      kill(game->Pid(), SIGKILL);
      game->Wait(kSessionPatienceMs);
      continue;
    }
    EXPECT_EQ(Errors(copy).find("korvane: "), std::string::npos) << Errors(copy);
    EXPECT_EQ(m_dir.Read("user_data/Window.dat").size(), 32u);
    EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
  }
}

// A close asked for while the stage named on the command line loads slowly (a
// load held for longer than the test waits): the load ends at once, and the game
// closes in order, exit code 0, the window placement kept, nothing said.
TEST_F(DesktopSession, ACloseDuringAHeldStartUpStageLoadEndsAtOnce) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove(m_dir.Path() + "/user_data/Window.dat");
    std::filesystem::remove(m_dir.Path() + "/Report_Game.txt");
    const int copy = m_started + 1;
    auto game = StartWindowed(x, {kHoldEveryLoad}, {"data\\stg4\\w01-1.stg4"});
    ASSERT_TRUE(WaitInSession([&] { return !game->Running() || m_dir.ReportContains(kLoadHeld); }));
    ASSERT_TRUE(game->Running()) << Errors(copy);
    ASSERT_EQ(kill(game->Pid(), signal), 0);
    // The load would hold it for ten minutes: an end within the patience did not wait for it.
    const int exitCode = game->Wait(kSessionPatienceMs);
    EXPECT_EQ(exitCode, 0) << "the close waited for the load\n" << Errors(copy);
    if (exitCode == -1) {
      kill(game->Pid(), SIGKILL);
      game->Wait(kSessionPatienceMs);
      continue;
    }
    EXPECT_EQ(Errors(copy).find("korvane: "), std::string::npos) << Errors(copy);
    EXPECT_EQ(Occurrences(Trace(copy), R"("to":4)"), 0u) << "the stage started";
    EXPECT_EQ(m_dir.Read("user_data/Window.dat").size(), 32u);
    EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
  }
}

// A close asked for while a question of the start is open on the desktop (the
// drawing mode, whether to make the data folder) is the player's choice: the
// start ends in order, exit code 0, nothing said, and nothing is written that the
// question would have written (no Boot.dat, no data folder, the stored window
// placement left alone). A test play tells the editor of an orderly end.
TEST_F(DesktopSession, ACloseWhileAStartUpQuestionIsOpenEndsTheStartInOrder) {
  const struct {
    const char* what;
    bool drawingMode;  // else the default-data question
    int signal;
  } cases[] = {{"the drawing mode, SIGTERM", true, SIGTERM},
               {"the drawing mode, SIGHUP", true, SIGHUP},
               {"the default data, SIGTERM", false, SIGTERM},
               {"the default data, SIGINT", false, SIGINT}};
  cXServer x;
  ASSERT_TRUE(x.Running());
  const std::string notices = m_dir.Path() + "/notices.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.drawingMode) {
      m_dir.Write("System.ini", std::string("Direct3D=2\nWindowMode=1\nExit\n"));
    } else {
      m_dir.Write("System.ini", kWindowedDirectDrawIni);
      std::filesystem::rename(m_dir.Path() + "/data", m_dir.Path() + "/default");
    }
    std::filesystem::remove(notices);
    const int copy = m_started + 1;
    auto game = StartWindowed(x, {"KORVANE_TESTPLAY=1", "KORVANE_NOTICE=" + notices});
    // The question's window shown: the start waits for its answer.
    ASSERT_TRUE(WaitInSession([&] { return !game->Running() || !ShownWindow(x, *game).empty(); }) && game->Running())
        << Errors(copy);
    ASSERT_EQ(kill(game->Pid(), c.signal), 0);
    EXPECT_EQ(game->Wait(kSessionPatienceMs), 0) << Errors(copy);
    EXPECT_EQ(Errors(copy).find("korvane: "), std::string::npos) << Errors(copy);
    EXPECT_FALSE(m_dir.ReportContains("MessageBox [")) << "a box was shown after the close";
    EXPECT_EQ(BytesAsText(m_dir.Read("notices.txt")), "NOTICE 1 1\nNOTICE 0 1\n");
    EXPECT_FALSE(m_dir.Exists("user_data/Boot.dat"));
    EXPECT_EQ(UserFiles(), m_before);
    if (!c.drawingMode) {
      EXPECT_FALSE(m_dir.Exists("data"));
      std::filesystem::rename(m_dir.Path() + "/default", m_dir.Path() + "/data");
    }
  }
}

// A window size stored in Window.dat that no display can show is a damaged file:
// the report line says so, naming the size and the desktop's, and the resizable
// window starts centred at 640x480 and plays. Sizes the X server would take
// (beyond the desktop, but within its 16 bits) are refused as much as those it
// would take cut (65536 as 0, which it refuses); a size the desktop can show is
// taken.
TEST_F(DesktopSession, AStoredWindowSizeNoDisplayCanShowKeepsTheCentredWindow) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  m_dir.Write("System.ini", std::string("Direct3D=1\nWindowMode=2\nExit\n"));
  const struct {
    int width, height;
    const char* geometry;
  } cases[] = {{1281, 480, "640x480"},   {640, 1025, "640x480"},     {32767, 32767, "640x480"},
               {65536, 480, "640x480"},  {640, 131072, "640x480"},   {196608, 196608, "640x480"},
               {800, 600, "800x600"},    {1280, 1024, "1280x1024"}};
  cXServer x;
  ASSERT_TRUE(x.Running());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    m_dir.Write("user_data/Window.dat", cBytes().U32(752).U32(5).I32(0).I32(0).I32(c.width).I32(c.height).I32(0).U32(0).v);
    std::filesystem::remove(m_dir.Path() + "/Report_Game.txt");
    const int copy = m_started + 1;
    auto game = StartWindowed(x);
    ASSERT_TRUE(ReachesTitle(copy, *game)) << Errors(copy);
    const std::string window = ShownWindow(x, *game);
    ASSERT_FALSE(window.empty());
    EXPECT_NE(CommandOutput("DISPLAY=" + x.Display() + " xdotool getwindowgeometry " + window)
                  .find(std::string("Geometry: ") + c.geometry),
              std::string::npos);
    const bool refused = std::string(c.geometry) == "640x480";
    EXPECT_EQ(Occurrences(BytesAsText(m_dir.Read("Report_Game.txt")),
                          "user_data\\Window.dat : a window of " + std::to_string(c.width) + " x " +
                              std::to_string(c.height) +
                              " cannot be shown on this desktop (1280 x 1024); the window stays centred"),
              refused ? 1u : 0u);
    ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
    EXPECT_EQ(game->Wait(kSessionPatienceMs), 0) << Errors(copy);
    EXPECT_EQ(Errors(copy).find("korvane: "), std::string::npos) << Errors(copy);
    EXPECT_FALSE(m_dir.ReportContains("the X server refused a request"));
  }
}

// A step of the start that fails without a message of its own (the drawing-mode
// question cancelled) says what could not be done in the player's words, never the
// step's own text.
TEST_F(DesktopSession, AStartUpStepThatFailsSaysWhatCouldNotBeDone) {
  m_dir.Write("System.ini", std::string("Direct3D=2\nWindowMode=1\nExit\n"));
  const cProcessResult r = RunGame(m_dir.Path(), {"KORVANE_ANSWERS=cancel"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(r.Printed("korvane: the game cannot start: no drawing mode was chosen\n")) << r.output;
  EXPECT_EQ(Occurrences(r.output, "korvane: "), 1u) << r.output;
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// Standard error into a pipe whose reader has gone (`korvane 2>&1 | true`): the
// lines are lost, the game is not. A stage that cannot be found puts one there at
// start-up.
TEST_F(DesktopSession, StandardErrorIntoAPipeNobodyReadsLosesOnlyTheLines) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto game = StartWindowed(x, {}, {"no-such-stage"}, {cStandardStreams::Kind::kReaderGone, ""});
  ASSERT_TRUE(ReachesTitle(1, *game));
  ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
  EXPECT_EQ(game->Wait(kSessionPatienceMs), 0);
  EXPECT_TRUE(m_dir.ReportContains("no-such-stage"));
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// The lock in every start: a runtime folder that cannot hold it gives way to the
// user's home folder, whatever the environment names, and where no place can
// hold it the start stops and says why. A second copy finds the first through the
// fall-back.
TEST_F(DesktopSession, TheLockFallsBackFromARuntimeFolderThatCannotHoldIt) {
  const std::string root = m_dir.Path() + "/root";
  const std::string uid = std::to_string(getuid());
  const std::string runtime = root + "/run/user/" + uid;
  const std::string fallback = "root" + HomeFolder() + "/.korvane-game.lock";
  std::filesystem::create_directories(root + HomeFolder());
  // Another user's lock file (where the test can make one): the start goes on,
  // and the player hears whose it is.
  const bool root0 = geteuid() == 0;
  const struct {
    const char* what;
    std::function<void()> make;
    std::string said;
  } cases[] = {{"a runtime folder that does not exist", [] {}, ""},
               {"a file in its place", [&] { m_dir.Write("root/run/user/" + uid, std::string("x")); }, ""},
               {"a folder in the lock file's place",
                [&] { std::filesystem::create_directories(runtime + "/korvane-game.lock"); }, ""},
               {"another user's lock file",
                [&] {
                  std::filesystem::create_directories(runtime);
                  m_dir.Write("root/run/user/" + uid + "/korvane-game.lock", std::string("1\n"));
                  if (root0) {
                    ASSERT_EQ(chown((runtime + "/korvane-game.lock").c_str(), 65534, 65534), 0);
                  }
                },
                root0 ? "korvane: a place of the single-instance lock is another user's or open to other users; the "
                        "lock is kept in the other place: " + runtime + "/korvane-game.lock: owned by user "
                      : ""}};
  cXServer x;
  ASSERT_TRUE(x.Running());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root + "/run");
    c.make();
    // What the environment says is no place of the lock's.
    const std::vector<std::string> env = {"KORVANE_LOCK=", "KORVANE_LOCK_ROOT=" + root, "XDG_RUNTIME_DIR=/proc",
                                          "TMPDIR=/proc", "HOME=/proc"};
    const int copy = m_started + 1;
    auto first = StartWindowed(x, env);
    ASSERT_TRUE(ReachesTitle(copy, *first)) << Errors(copy);
    EXPECT_EQ(BytesAsText(m_dir.Read(fallback)), std::to_string(first->Pid()) + "\n");
    if (!c.said.empty()) {
      EXPECT_NE(Errors(copy).find(c.said), std::string::npos) << Errors(copy);
    }
    std::vector<std::string> second = env;
    second.insert(second.end(), {"KORVANE_ANSWERS=no", "KORVANE_FRAMES=3"});
    const cProcessResult r = RunProgram("korvane", {}, m_dir.Path(), GameEnv(m_dir.Path(), second));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.Printed("korvane: MessageBox [二重起動]")) << "the second copy did not ask\n" << r.output;
    EXPECT_TRUE(first->Running());
    ASSERT_EQ(kill(first->Pid(), SIGTERM), 0);
    EXPECT_EQ(first->Wait(kSessionPatienceMs), 0);
  }
  // Nowhere at all: the start stops.
  const cProcessResult r =
      RunProgram("korvane", {}, m_dir.Path(), GameEnv(m_dir.Path(), {"KORVANE_LOCK=", "KORVANE_LOCK_ROOT=/proc"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.Printed("korvane: no single-instance lock can be taken (/proc/run/user/" + uid +
                        "/korvane-game.lock: "))
      << r.output;
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// Two copies of one user meet at one lock whatever their shells' environments say
// (a desktop's terminal with XDG_RUNTIME_DIR, su or cron without it, any TMPDIR
// or HOME):
// the second is asked, answered No it ends without playing, and the first plays on.
// A stale lock file in the other place, a runtime folder made only after the first
// copy started, or none at all change nothing.
TEST_F(DesktopSession, CopiesOfOneUserMeetAtOneLockWhateverTheirEnvironment) {
  const std::string root = m_dir.Path() + "/root";
  const std::string runtime = root + "/run/user/" + std::to_string(getuid());
  const std::string a = m_dir.Path() + "/a", b = m_dir.Path() + "/b";
  for (const std::string& folder : {root + HomeFolder(), a, b}) std::filesystem::create_directories(folder);
  // Left by a copy that ended long ago: nobody holds it.
  m_dir.Write("root" + HomeFolder() + "/.korvane-game.lock", std::string("99999\n"));
  enum class Runtime { kThere, kMadeLater, kMissing };
  const struct {
    const char* what;
    std::vector<std::string> first, second;
    Runtime runtime;
  } cases[] = {
      {"the first with XDG_RUNTIME_DIR, the second without", {"XDG_RUNTIME_DIR=" + a, "TMPDIR=" + a},
       {"XDG_RUNTIME_DIR=", "TMPDIR=" + a}, Runtime::kThere},
      {"different TMPDIR and HOME", {"XDG_RUNTIME_DIR=", "TMPDIR=" + a, "HOME=" + a},
       {"XDG_RUNTIME_DIR=", "TMPDIR=" + b, "HOME=" + b},
       Runtime::kThere},
      {"TMPDIR and XDG_RUNTIME_DIR naming one folder, another for each copy",
       {"XDG_RUNTIME_DIR=" + a, "TMPDIR=" + a}, {"XDG_RUNTIME_DIR=" + b, "TMPDIR=" + b}, Runtime::kThere},
      {"the runtime folder made after the first started", {"XDG_RUNTIME_DIR=", "TMPDIR=" + a},
       {"XDG_RUNTIME_DIR=" + runtime, "TMPDIR=" + b}, Runtime::kMadeLater},
      {"no runtime folder", {"XDG_RUNTIME_DIR=" + a, "TMPDIR=" + a}, {"XDG_RUNTIME_DIR=", "TMPDIR=" + b},
       Runtime::kMissing},
  };
  cXServer x;
  ASSERT_TRUE(x.Running());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root + "/run");
    if (c.runtime == Runtime::kThere) std::filesystem::create_directories(runtime);
    std::vector<std::string> first = {"KORVANE_LOCK=", "KORVANE_LOCK_ROOT=" + root};
    first.insert(first.end(), c.first.begin(), c.first.end());
    const int copy = m_started + 1;
    auto running = StartWindowed(x, first);
    ASSERT_TRUE(ReachesTitle(copy, *running)) << Errors(copy);
    if (c.runtime == Runtime::kMadeLater) std::filesystem::create_directories(runtime);
    const std::string trace = m_dir.Path() + "/trace-refused.txt";
    std::filesystem::remove(trace);
    std::vector<std::string> second = {"KORVANE_LOCK=", "KORVANE_LOCK_ROOT=" + root, "KORVANE_ANSWERS=no",
                                       "KORVANE_FRAMES=3", "KORVANE_TRACE=" + trace};
    second.insert(second.end(), c.second.begin(), c.second.end());
    const cProcessResult r = RunProgram("korvane", {}, m_dir.Path(), GameEnv(m_dir.Path(), second));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.Printed("korvane: MessageBox [二重起動]")) << "the second copy did not ask\n" << r.output;
    EXPECT_EQ(Occurrences(BytesAsText(m_dir.Read("trace-refused.txt")), R"({"f":)"), 0u) << "it played";
    EXPECT_TRUE(running->Running());
    ASSERT_EQ(kill(running->Pid(), SIGTERM), 0);
    EXPECT_EQ(running->Wait(kSessionPatienceMs), 0) << Errors(copy);
  }
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// A first copy started with its standard descriptors closed (as a launcher may):
// its lock file still holds its process id, not its error lines, and a second copy
// answering Yes ends it in order and takes over.
TEST_F(DesktopSession, ASecondCopyEndsAFirstStartedWithClosedDescriptors) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto first = StartWindowed(x, {}, {}, {cStandardStreams::Kind::kClosed, ""});
  ASSERT_TRUE(ReachesTitle(1, *first));
  EXPECT_EQ(BytesAsText(m_dir.Read("game.lock")), std::to_string(first->Pid()) + "\n");
  const cProcessResult r = RunGame(m_dir.Path(), {"KORVANE_ANSWERS=yes", "KORVANE_FRAMES=3"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(first->Wait(kSessionPatienceMs), 0) << "the first copy closed in order when asked";
  EXPECT_EQ(m_dir.Read("user_data/Window.dat").size(), 32u);
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// Settings that have a copy stop itself at a moment of its single-instance lock
// (tests/preload/lock_stop.cpp): "held:N" in its Nth try for a lock another copy
// holds, "released" once it has let go of its lock in its close.
std::vector<std::string> StopAtLockMoment(const std::string& moment) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" KORVANE_LOCK_STOP_LIBRARY, "LOCK_STOP_AT=" + moment,
          // A sanitized game: the library is loaded before its runtime.
          std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
}

// Whether the process is stopped (here: it stopped itself).
bool StoppedProcess(pid_t pid) {
  const std::string stat = CommandOutput("cat /proc/" + std::to_string(pid) + "/stat 2>/dev/null");
  const size_t name = stat.rfind(')');
  return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'T';
}

// A second copy that finds the lock held by a copy that is closing waits for it
// rather than asking whether to end it. How soon a close lets go of the lock is the
// machine's load, so both copies are held where it does not matter: the new copy
// in its wait (stopped after its second try for the held lock), then the first,
// asked to close, once it has let go of the lock, still running. The new copy then
// goes on: waiting, it takes the lock; had it stopped waiting, it would find the
// first copy there and ask.
TEST_F(DesktopSession, ACopyThatIsClosingIsWaitedForNotAskedAbout) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto first = StartWindowed(x, StopAtLockMoment("released"));
  ASSERT_TRUE(ReachesTitle(1, *first)) << Errors(1);
  std::vector<std::string> env = {"KORVANE_HEADLESS=1", "KORVANE_ANSWERS=no", "KORVANE_FRAMES=3"};
  for (const std::string& setting : StopAtLockMoment("held:2")) env.push_back(setting);
  auto second = StartWindowed(x, env);
  ASSERT_TRUE(WaitInSession([&] { return !second->Running() || StoppedProcess(second->Pid()); }) &&
              second->Running())
      << "the new copy did not wait for the held lock: " << Errors(2);
  ASSERT_EQ(kill(first->Pid(), SIGTERM), 0);
  ASSERT_TRUE(WaitInSession([&] { return !first->Running() || StoppedProcess(first->Pid()); }) &&
              first->Running())
      << "the first copy did not let go of the lock in its close: " << Errors(1);
  ASSERT_EQ(kill(second->Pid(), SIGCONT), 0);
  EXPECT_EQ(second->Wait(kSessionPatienceMs), 0) << Errors(2);
  EXPECT_FALSE(m_dir.ReportContains(std::string("MessageBox [") + SJ("二重起動") + "]")) << Errors(2);
  EXPECT_NE(Trace(2).find(R"({"f":1,"ev":"mode","from":-1,"to":0})"), std::string::npos) << "the new copy did not play";
  ASSERT_EQ(kill(first->Pid(), SIGCONT), 0);
  EXPECT_EQ(first->Wait(kSessionPatienceMs), 0) << Errors(1);
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// The question whether to end the running copy, open on the desktop in the second
// copy: a close request (SIGTERM, SIGINT, SIGHUP) ends the new copy as No would,
// SIGKILL ends it, and the display's end ends it; the box's helper process never
// outlives it, and the first copy plays on (unless its display went too).
TEST_F(DesktopSession, TheSecondCopysOpenQuestionEndsWithIt) {
  const struct {
    const char* what;
    int signal;  // to the second copy; 0: the X server ends
    int exitCode;
  } cases[] = {{"SIGTERM", SIGTERM, 0},
               {"SIGINT", SIGINT, 0},
               {"SIGHUP", SIGHUP, 0},
               {"SIGKILL", SIGKILL, 128 + SIGKILL},
               {"the display ends", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cXServer x;
    ASSERT_TRUE(x.Running());
    const int copy = m_started + 1;
    auto first = StartWindowed(x);
    ASSERT_TRUE(ReachesTitle(copy, *first)) << Errors(copy);
    auto second = StartWindowed(x);
    // The desktop's box, which a helper process of the second copy's shows, open.
    ASSERT_TRUE(WaitInSession([&] {
      return !second->Running() || !ShownWindowTitled(x.Display(), "二重起動").empty();
    }) && second->Running())
        << Errors(copy + 1);
    if (c.signal)
      ASSERT_EQ(kill(second->Pid(), c.signal), 0);
    else
      x.End(SIGKILL);
    EXPECT_EQ(second->Wait(kSessionPatienceMs), c.exitCode) << Errors(copy + 1);
    EXPECT_TRUE(WaitInSession([&] { return second->GroupProcesses() == 0; })) << "a helper outlived its copy";
    EXPECT_EQ(UserFiles(), m_before);
    if (c.signal) {
      EXPECT_TRUE(first->Running());
      ASSERT_EQ(kill(first->Pid(), SIGTERM), 0);
      EXPECT_EQ(first->Wait(kSessionPatienceMs), 0);
    } else {
      EXPECT_EQ(first->Wait(kSessionPatienceMs), 1);
    }
    m_before = UserFiles();
  }
}

// The second copy's question answered Yes after a close request (SIGTERM) for
// that copy came: the close counts, as No would. The new start ends with exit code
// 0 and the running copy plays on. The new copy is held stopped from before the
// close until its box has taken the Yes, so that it meets both at once, whatever
// its threads were doing.
TEST_F(DesktopSession, AYesAfterACloseOfTheSecondCopyCountsAsNo) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto first = StartWindowed(x);
  ASSERT_TRUE(ReachesTitle(1, *first)) << Errors(1);
  auto second = StartWindowed(x);
  // The box's window, by its caption.
  std::string box;
  ASSERT_TRUE(WaitInSession([&] {
    box = ShownWindowTitled(x.Display(), "二重起動");
    return !second->Running() || !box.empty();
  }) && second->Running())
      << Errors(2);
  ASSERT_EQ(kill(second->Pid(), SIGSTOP), 0);
  ASSERT_EQ(kill(second->Pid(), SIGTERM), 0);
  // Yes is the box's default button: Return chooses it. The box's helper, a
  // process of its own, ends once it has the answer (a stopped game cannot end it).
  const cWindowKeys keys(x.Display(), box);
  keys.Focus();
  keys.Tap({"Return"});
  EXPECT_TRUE(WaitInSession([&] { return second->GroupProcesses() == 1; })) << "the box took no answer";
  ASSERT_EQ(kill(second->Pid(), SIGCONT), 0);
  EXPECT_EQ(second->Wait(kSessionPatienceMs), 0) << Errors(2);
  EXPECT_TRUE(first->Running()) << Errors(1);
  ASSERT_EQ(kill(first->Pid(), SIGTERM), 0);
  EXPECT_EQ(first->Wait(kSessionPatienceMs), 0) << Errors(1);
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// A question the desktop cannot show (no display for its box) is never answered
// for the player: its words go to standard error, the running copy is left alone
// and the new start ends, saying why.
TEST_F(DesktopSession, AQuestionNobodyCanSeeLeavesTheRunningCopyAlone) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto first = StartWindowed(x);
  ASSERT_TRUE(ReachesTitle(1, *first)) << Errors(1);
  auto second = StartWindowed(x, {"SDL_VIDEODRIVER=dummy", "DISPLAY="});
  EXPECT_EQ(second->Wait(kSessionPatienceMs), 1);
  const std::string errors = Errors(2);
  EXPECT_NE(errors.find("korvane: cannot show the box [二重起動] 既に起動しています。"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("korvane: another copy of the game is running and nobody can be asked"), std::string::npos)
      << errors;
  EXPECT_TRUE(first->Running());
  EXPECT_EQ(UserFiles(), m_before);
  ASSERT_EQ(kill(first->Pid(), SIGTERM), 0);
  EXPECT_EQ(first->Wait(kSessionPatienceMs), 0);
}

// The report log taken away while the game runs and replaced by what no line can
// be appended to: the loss is said once with its real reason, and the game closes
// in order all the same.
TEST_F(DesktopSession, AReportLogReplacedByNoFileIsSaidWithItsReason) {
  const struct {
    const char* what;
    const char* command;  // run in the project folder after the log is removed
    const char* reason;
  } cases[] = {{"a FIFO", "mkfifo Report_Game.txt", "(not a regular file: a FIFO)"},
               {"a link to a device", "ln -s /dev/full Report_Game.txt", "(not a regular file: a device)"}};
  cXServer x;
  ASSERT_TRUE(x.Running());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int copy = m_started + 1;
    auto game = StartWindowed(x);
    ASSERT_TRUE(ReachesTitle(copy, *game)) << Errors(copy);
    CommandOutput("cd '" + m_dir.Path() + "' && rm Report_Game.txt && " + c.command);
    ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
    EXPECT_EQ(game->Wait(kSessionPatienceMs), 0) << Errors(copy);
    const std::string errors = Errors(copy);
    EXPECT_EQ(Occurrences(errors, "korvane: the report log " + m_dir.Path() + "/Report_Game.txt can no longer be "
                                  "written " + c.reason + ": its later lines are lost"),
              1u)
        << errors;
    std::filesystem::remove(m_dir.Path() + "/Report_Game.txt");
  }
}

// A second start refused while a copy plays leaves that copy's report log as it
// was, its error line included, and writes nothing into it; the second copy says
// its question on standard error. The running copy's later lines follow its own.
TEST_F(DesktopSession, ARefusedSecondStartLeavesTheRunningCopysLogAlone) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  auto first = StartWindowed(x, {}, {"no-such-stage"});
  ASSERT_TRUE(ReachesTitle(1, *first)) << Errors(1);
  const std::string before = BytesAsText(m_dir.Read("Report_Game.txt"));
  ASSERT_NE(before.find("no-such-stage"), std::string::npos) << before;
  const cProcessResult second =
      RunProgram("korvane", {}, m_dir.Path(), GameEnv(m_dir.Path(), {"KORVANE_ANSWERS=no", "KORVANE_FRAMES=3"}));
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(second.Printed("korvane: MessageBox [二重起動] 既に起動しています。")) << second.output;
  EXPECT_EQ(BytesAsText(m_dir.Read("Report_Game.txt")), before);
  ASSERT_TRUE(first->Running());
  ASSERT_EQ(kill(first->Pid(), SIGTERM), 0);
  EXPECT_EQ(first->Wait(kSessionPatienceMs), 0) << Errors(1);
  const std::string after = BytesAsText(m_dir.Read("Report_Game.txt"));
  EXPECT_EQ(after.compare(0, before.size(), before), 0) << after;
  EXPECT_EQ(Occurrences(after, "App : ver "), 1u) << after;
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// What a copy of the default data cut short left beside "data" (a folder, or a
// file or a link by that name) is removed once the lock is held; the copy is then
// made anew. The player's own names that begin alike stay, and so does what a link
// pointed to.
TEST_F(DesktopSession, AnUnfinishedCopyOfTheDefaultDataIsRemovedAtTheNextStart) {
  std::filesystem::rename(m_dir.Path() + "/data", m_dir.Path() + "/default");
  const std::vector<std::string> players = {"data.copying notes.txt", "data.copying1", "data.copying02",
                                            "data.copying-old/notes.txt", "data.copying2.bak"};
  for (const std::string& name : players) m_dir.Write(name, "the player's " + name);
  m_dir.Write("mine/keep.txt", std::string("the player's folder"));
  enum class Left { kFolders, kFile, kLink };
  for (const Left left : {Left::kFolders, Left::kFile, Left::kLink}) {
    SCOPED_TRACE(left == Left::kFolders ? "folders" : left == Left::kFile ? "a file" : "a link");
    std::filesystem::remove_all(m_dir.Path() + "/data");
    if (left == Left::kFile) {
      m_dir.Write("data.copying", std::string("left"));
    } else if (left == Left::kLink) {
      std::filesystem::create_directory_symlink(m_dir.Path() + "/mine", m_dir.Path() + "/data.copying");
    } else {
      m_dir.Write("data.copying/System.dat", std::string("half"));
      m_dir.Write("data.copying2/database/Anime.dat", std::string("half"));
    }
    const cProcessResult r = RunGame(m_dir.Path(), {"KORVANE_ANSWERS=yes", "KORVANE_FRAMES=3"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(m_dir.Read("data/System.dat"), m_dir.Read("default/System.dat"));
    EXPECT_EQ(std::filesystem::symlink_status(m_dir.Path() + "/data.copying").type(),
              std::filesystem::file_type::not_found);
    EXPECT_FALSE(m_dir.Exists("data.copying2"));
    for (const std::string& name : players) EXPECT_EQ(BytesAsText(m_dir.Read(name)), "the player's " + name);
    EXPECT_EQ(BytesAsText(m_dir.Read("mine/keep.txt")), "the player's folder");
    EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
  }
}

}  // namespace

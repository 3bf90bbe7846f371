// Starts of the real game on desktops it cannot use, or can use only in part:
// each says at once what stands in its way, naming the display or the file, and
// never asks the player a question it would not act on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sjis.h"
#include "tests/support/desktop_session.h"
#include "tests/support/run_game.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

// Something that listens where an X server of display `number` would (its
// abstract socket, which clients try first), takes each connection and closes it
// at once, as a server that lets no client in.
class cRefusingListener {
 public:
  explicit cRefusingListener(int number) {
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    m_listening = m_fd >= 0 && bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                  listen(m_fd, 8) == 0;
    if (m_listening)
      m_thread = std::thread([fd = m_fd] {
        for (int client; (client = accept(fd, nullptr, nullptr)) >= 0;) close(client);
      });
  }
  ~cRefusingListener() {
    if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) close(m_fd);
  }
  bool Listening() const { return m_listening; }

 private:
  int m_fd = -1;
  bool m_listening = false;
  std::thread m_thread;
};

// A display number nothing listens at (nor takes while the test runs: the servers
// of tests pick the lowest free ones).
int FreeDisplayNumber(int from) {
  int n = from + static_cast<int>(getpid() % 1000);
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  return n;
}

class DesktopStart : public cDesktopSession {
 protected:
  // The game started in the foreground on `display`, in a window; a start that
  // goes on after all closes after a few frames.
  cProcessResult StartOn(const std::string& display, std::vector<std::string> env = {}) {
    env.insert(env.end(), {"KORVANE_HEADLESS=0", "DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                           "KORVANE_LOCK=" + LockFile(), "KORVANE_FRAMES=3"});
    return RunProgram("korvane", {}, m_dir.Path(), env);
  }
};

// An 8-bit X server, on which no window of the game can show its frames: the
// start fails with exit code 1, and standard error and the report log say SDL's
// error and the display's depth, beside the box's words.
TEST_F(DesktopStart, AnEightBitDisplayFailsTheStartWithSDLsErrorAndTheDepth) {
  cXServer x(1024, 768, {}, 8);
  ASSERT_TRUE(x.Running());
  auto game = StartWindowed(x);
  const std::string box = SJ("ウインドウが生成出来ません！");
  // The box waits for the player; the lines come before it.
  ASSERT_TRUE(WaitInSession([&] { return !game->Running() || m_dir.ReportContains(box); })) << Errors(1);
  ASSERT_TRUE(WaitInSession([&] { return !game->Running() || game->GroupProcesses() >= 2; }));
  if (game->Running()) {
    ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
  }
  EXPECT_EQ(game->Wait(kSessionPatienceMs), 1) << Errors(1);
  const std::string said = "the game window cannot be made: SDL cannot show frames in it (";
  const std::string depth = "); the display " + x.Display() + " shows 8 bits a pixel (PseudoColor)";
  const std::string errors = Errors(1);
  EXPECT_NE(errors.find("korvane: ウインドウが生成出来ません！ " + said), std::string::npos) << errors;
  EXPECT_NE(errors.find(depth), std::string::npos) << errors;
  EXPECT_TRUE(m_dir.ReportContains(said));
  EXPECT_TRUE(m_dir.ReportContains(depth));
  EXPECT_TRUE(WaitInSession([&] { return game->GroupProcesses() == 0; })) << "the box outlived the game";
  EXPECT_EQ(UserFiles(), m_before);
}

// The same box as the desktop shows it: its long line broken so that the whole box
// lies on the 1024-pixel screen; and when another program destroys its window, the
// box is answered as one that cannot be shown (the report log says why), its
// helper is ended, and the start ends as it would have after the box.
TEST_F(DesktopStart, TheDesktopsBoxFitsItsScreenAndALostOneEndsTheWait) {
  cXServer x(1024, 768, {}, 8);
  ASSERT_TRUE(x.Running());
  auto game = StartWindowed(x);
  // The box is the only window of that server.
  std::vector<std::string> shown;
  ASSERT_TRUE(WaitInSession([&] {
    shown = ShownTopWindows(x.Display());
    return !game->Running() || !shown.empty();
  }));
  ASSERT_TRUE(game->Running()) << Errors(1);
  const std::string box = shown.front();
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(ServerWindowRect(x.Display(), box, &left, &top, &width, &height));
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(left + width, 1024) << "at " << left << ", " << width << " wide";
  EXPECT_LE(top + height, 768);
  ASSERT_TRUE(DestroyWindowOf(x.Display(), box));
  EXPECT_EQ(game->Wait(kSessionPatienceMs), 1) << Errors(1);
  EXPECT_TRUE(m_dir.ReportContains("its window was destroyed by another program before it was answered"))
      << Errors(1);
  EXPECT_TRUE(WaitInSession([&] { return game->GroupProcesses() == 0; })) << "the box's helper outlived the game";
  EXPECT_EQ(UserFiles(), m_before);
}

// A display that cannot be opened is named, with the reason: no server at that
// number, a screen the server does not have, a name that is no display's, or a
// server that does not let this client in. Never the fall-back driver that shows
// nothing.
TEST_F(DesktopStart, ADisplayThatCannotBeOpenedIsNamedWithTheReason) {
  cXServer x;
  ASSERT_TRUE(x.Running());
  const std::string number = std::to_string(FreeDisplayNumber(6000));
  const std::string ended = ":" + number;
  const int refusing = FreeDisplayNumber(7000);
  cRefusingListener guarded(refusing);
  ASSERT_TRUE(guarded.Listening());
  const struct {
    std::string display, reason;
  } cases[] = {
      {ended, "no X server listens there (/tmp/.X11-unix/X" + number + ": No such file or directory)"},
      {x.Display() + ".3", "the X server there has 1 screen, and no screen 3"},
      {"screen-one", "\"screen-one\" is no display's name (the form is [HOST]:NUMBER[.SCREEN])"},
      {":" + std::to_string(refusing), "the X server there refused this client"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    const cProcessResult r = StartOn(c.display);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Printed("korvane: the X display " + c.display + " cannot be opened: " + c.reason)) << r.output;
    EXPECT_FALSE(r.Printed("offscreen")) << r.output;
  }
  EXPECT_EQ(UserFiles(), m_before);
}

// A server that fails while the game connects to it (this one aborts when asked
// for an extension it was started without): the game names the display and why,
// however far the start got, never the driver that shows nothing, which the media
// library would fall back on were it left to choose.
TEST_F(DesktopStart, AServerThatFailsWhileTheGameConnectsIsNamed) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    cXServer x(1024, 768, {"-extension", "XFIXES"});
    ASSERT_TRUE(x.Running());
    const cProcessResult r = StartOn(x.Display());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Printed("korvane: the display " + x.Display() + " was lost") ||
                r.Printed("korvane: the X display " + x.Display() + " cannot be opened: "))
        << r.output;
    EXPECT_FALSE(r.Printed("offscreen")) << r.output;
  }
  EXPECT_EQ(UserFiles(), m_before);
}

// DISPLAY=:N.1 puts the window on the server's second screen, centred there in a
// window and over that screen alone full screen; the placement kept at the close
// brings it back there.
TEST_F(DesktopStart, TheScreenTheDisplayNamesIsUsed) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  cXServer x(1024, 768, {"-screen", "1", "800x600x24"});
  ASSERT_TRUE(x.Running());
  const struct {
    const char* what;
    const char* ini;
    const char* place;
  } cases[] = {{"a window, centred", "Direct3D=0\nWindowMode=1\nExit\n", "Position: 80,60 (screen: 1)\n  Geometry: 640x480"},
               {"the placement kept", "Direct3D=0\nWindowMode=1\nExit\n", "Position: 80,60 (screen: 1)\n  Geometry: 640x480"},
               {"full screen", "Direct3D=1\nWindowMode=0\nExit\n", "Position: 0,0 (screen: 1)\n  Geometry: 800x600"}};
  std::filesystem::remove(m_dir.Path() + "/user_data/Window.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_dir.Write("System.ini", std::string(c.ini));
    const int copy = m_started + 1;
    auto game = StartWindowed(x, {}, {}, {}, "korvane", ".1");
    ASSERT_TRUE(ReachesTitle(copy, *game)) << Errors(copy);
    const std::string found = CommandOutput("DISPLAY=" + x.Display() + ".1 xdotool search --onlyvisible --pid " +
                                            std::to_string(game->Pid()) + " 2>/dev/null");
    const std::string window = found.substr(0, found.find('\n'));
    ASSERT_FALSE(window.empty());
    EXPECT_NE(CommandOutput("DISPLAY=" + x.Display() + ".1 xdotool getwindowgeometry " + window).find(c.place),
              std::string::npos)
        << CommandOutput("DISPLAY=" + x.Display() + ".1 xdotool getwindowgeometry " + window);
    ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
    EXPECT_EQ(game->Wait(kSessionPatienceMs), 0) << Errors(copy);
    EXPECT_EQ(Errors(copy).find("korvane: "), std::string::npos) << Errors(copy);
  }
}

// The lock held by the game started from another place (a copy of the program
// elsewhere, which this start never ends): the start asks nothing, says which
// copy holds the lock and how to end it, and shows that in the desktop's box as
// the second copy's question is shown; answered, the start ends; the other copy
// plays on.
TEST_F(DesktopStart, ALockHeldByTheGameFromAnotherPlaceIsToldInTheDesktopsBox) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  cXServer x;
  ASSERT_TRUE(x.Running());
  const std::string elsewhere = m_dir.Path() + "/elsewhere/korvane";
  std::filesystem::create_directories(m_dir.Path() + "/elsewhere");
  std::filesystem::copy_file(std::string(KORVANE_BIN_DIR) + "/korvane", elsewhere);
  auto other = StartWindowed(x, {}, {}, {}, elsewhere);
  ASSERT_TRUE(ReachesTitle(1, *other)) << Errors(1);
  auto second = StartWindowed(x);
  std::string box;
  ASSERT_TRUE(WaitInSession([&] {
    box = ShownWindowTitled(x.Display(), "二重起動");
    return !second->Running() || !box.empty();
  }) && !box.empty())
      << "no box\n" << Errors(2);
  cWindowKeys(x.Display(), box).Tap({"Return"});
  const int exitCode = second->Wait(kSessionPatienceMs);
  EXPECT_EQ(exitCode, 1) << Errors(2);
  if (exitCode == -1) kill(second->Pid(), SIGKILL);
  const std::string errors = Errors(2);
  EXPECT_EQ(errors.find("Restart?"), std::string::npos) << errors;
  EXPECT_NE(errors.find("korvane: the single-instance lock " + LockFile() + " is held by process " +
                        std::to_string(other->Pid()) + " (" + elsewhere + ", command line \"" + elsewhere +
                        "\", still running), the game started from another place (the same program): it is left "
                        "alone, and this start ends; close that copy (its window, or kill " +
                        std::to_string(other->Pid()) + ") and start again"),
            std::string::npos)
      << errors;
  EXPECT_TRUE(WaitInSession([&] { return second->GroupProcesses() == 0; })) << "the box outlived the start";
  EXPECT_TRUE(other->Running());
  ASSERT_EQ(kill(other->Pid(), SIGTERM), 0);
  EXPECT_EQ(other->Wait(kSessionPatienceMs), 0) << Errors(1);
  EXPECT_EQ(WithoutWindowPlacement(UserFiles()), WithoutWindowPlacement(m_before));
}

// Damaged options (user_data\Option.dat) are moved aside at the start, and the
// player is told once, in the box over the window: the start goes on to the title
// with the defaults, and the next start, which finds no damaged options, says
// nothing.
TEST_F(DesktopStart, DamagedOptionsAreToldOnce) {
  if (CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  cXServer x;
  ASSERT_TRUE(x.Running());
  m_dir.Write("user_data/Option.dat", std::string("volume=3\n"));
  const std::string told = "オプション設定 user_data\\Option.dat は壊れているため読み込めません！";
  for (const int copy : {1, 2}) {
    SCOPED_TRACE("start " + std::to_string(copy));
    std::filesystem::remove(m_dir.Path() + "/Report_Game.txt");
    auto game = StartWindowed(x);
    const auto toldOrTitle = [&] {
      return !game->Running() || Errors(copy).find(told) != std::string::npos ||
             Trace(copy).find(R"("to":0})") != std::string::npos;
    };
    ASSERT_TRUE(WaitInSession(toldOrTitle)) << Errors(copy);
    if (copy == 1) {
      ASSERT_NE(Errors(copy).find(told), std::string::npos) << "not told\n" << Errors(copy) << BytesAsText(m_dir.Read("Report_Game.txt"));
      // The box over the window, answered with Enter; the start goes on.
      const std::string window = ShownWindow(x, *game);
      ASSERT_FALSE(window.empty());
      const cWindowKeys keys(x.Display(), window);
      keys.Focus();
      keys.Tap({"Return"});
    }
    ASSERT_TRUE(ReachesTitle(copy, *game)) << Errors(copy);
    ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
    EXPECT_EQ(game->Wait(kSessionPatienceMs), 0) << Errors(copy);
    const std::string report = BytesAsText(m_dir.Read("Report_Game.txt"));
    EXPECT_EQ(Occurrences(Errors(copy), told), copy == 1 ? 1u : 0u) << Errors(copy);
    EXPECT_EQ(Occurrences(report, plat::Utf8ToSjis(told)) > 0, copy == 1);
    EXPECT_EQ(BytesAsText(m_dir.Read("user_data/Option.dat.bak")), "volume=3\n");
  }
}

}  // namespace

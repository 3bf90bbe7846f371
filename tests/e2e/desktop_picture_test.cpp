// The game's picture on a real X screen, grabbed from the screen itself: a 640x480
// window shows each frame as it is; full screen and a resized window show it scaled
// by the largest factor that fits, its aspect kept, centred between black bars, each
// screen pixel the frame's pixel under it (nearest pixel); the boxes and dialogs over
// a full-screen game are shown over the scaled frame. Every case runs on a server
// with the Render extension (with and without shared memory) and on one without it,
// each its own Xvfb.
//
// The frame to compare with is the title's still picture, as the game dumped it
// (KORVANE_DUMP): without the frame-rate counter (ShowFps=0) the title does not
// change once it has come. The grabs of the main cases are written as PNG files,
// into KORVANE_PICTURE_DIR when it names a folder (kept), else into the test's
// folder (removed with it); their paths are printed.
//
// The display's own size changing under the game is not among the cases: Xvfb
// (21.1) offers RandR with sizes from 1x1 up to its start size, but a request for
// another size or another mode is answered as done and changes nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/png_writer.h"
#include "platform/display/screen_grab.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_server.h"

namespace {

// Bounds a hang, not a speed: a sanitizer build on a loaded machine starts slowly.
constexpr int kPicturePatienceMs = 60000;
constexpr int kFrameWidth = 640, kFrameHeight = 480;
// The game's frames are dumped every this many frames: the picture to compare
// with, and a count that shows the game still runs.
constexpr int kDumpEvery = 30;

bool WaitForPicture(const std::function<bool()>& done, int ms = kPicturePatienceMs) {
  return WaitUntil(done, ms, 50);
}

struct cArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool Holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

std::string Describe(const cArea& a) {
  return std::to_string(a.width) + "x" + std::to_string(a.height) + " at " + std::to_string(a.x) + "," +
         std::to_string(a.y);
}

// Where a frame lands in a client area: scaled by the largest factor that fits
// (the picture's pixels rounded down), centred.
cArea Letterboxed(const cArea& client) {
  int w = client.width, h = client.height;
  if (static_cast<long long>(client.width) * kFrameHeight <= static_cast<long long>(client.height) * kFrameWidth)
    h = static_cast<int>(static_cast<long long>(client.width) * kFrameHeight / kFrameWidth);
  else
    w = static_cast<int>(static_cast<long long>(client.height) * kFrameWidth / kFrameHeight);
  return {client.x + (client.width - w) / 2, client.y + (client.height - h) / 2, w, h};
}

cArea Clipped(const cArea& a, int screenWidth, int screenHeight) {
  const int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
  const int x1 = std::min(a.x + a.width, screenWidth), y1 = std::min(a.y + a.height, screenHeight);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The frame's pixels a screen pixel of the scaled picture may show: those its
// square covers when laid over the frame. A pixel well inside a scaled pixel
// covers one; one on the edge between two covers both, and two correct scalers
// may round such an edge either way (a centre sample, or a fixed-point step).
void CoveredRange(int offset, int scaled, int source, int* first, int* last) {
  *first = static_cast<int>(static_cast<long long>(offset) * source / scaled);
  *last = static_cast<int>((static_cast<long long>(offset + 1) * source - 1) / scaled);
}

// Within `shown` (what of the client area is on the screen) the picture at
// `picture` is `frame` scaled by nearest pixel, and everything else black.
::testing::AssertionResult ShowsFrame(const cPngFrame& screen, const cPngFrame& frame, const cArea& picture,
                                      const cArea& shown) {
  if (screen.Empty() || frame.Empty()) return ::testing::AssertionFailure() << "no grab or no frame";
  long long wrong = 0, wrongBars = 0;
  std::string first;
  for (int y = shown.y; y < shown.y + shown.height; ++y) {
    int fy0 = 0, fy1 = 0;
    CoveredRange(y - picture.y, picture.height, frame.height, &fy0, &fy1);
    for (int x = shown.x; x < shown.x + shown.width; ++x) {
      const uint32_t got = screen.At(x, y);
      bool right = false;
      if (!picture.Holds(x, y)) {
        right = got == 0;
        if (!right) ++wrongBars;
      } else {
        int fx0 = 0, fx1 = 0;
        CoveredRange(x - picture.x, picture.width, frame.width, &fx0, &fx1);
        for (int fy = fy0; fy <= fy1 && !right; ++fy)
          for (int fx = fx0; fx <= fx1 && !right; ++fx) right = frame.At(fx, fy) == got;
      }
      if (right) continue;
      if (++wrong <= 5) {
        char line[160];
        std::snprintf(line, sizeof line, "\n  at %d,%d: %06X, the frame's %d,%d: %06X", x, y, got,
                      (x - picture.x) * frame.width / std::max(1, picture.width),
                      (y - picture.y) * frame.height / std::max(1, picture.height),
                      frame.At((x - picture.x) * frame.width / std::max(1, picture.width),
                               (y - picture.y) * frame.height / std::max(1, picture.height)));
        first += line;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels of " << Describe(shown) << " are not the frame scaled to "
                                       << Describe(picture) << " between black bars (" << wrongBars
                                       << " of them in the bars):" << first;
}

// The frame-sized picture a scaled picture on the screen shows, each pixel taken
// from the middle of its scaled square.
cPngFrame SampledPicture(const cPngFrame& screen, const cArea& picture) {
  cPngFrame f;
  f.width = kFrameWidth;
  f.height = kFrameHeight;
  f.pixels.resize(static_cast<size_t>(f.width) * f.height);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      f.pixels[static_cast<size_t>(y) * f.width + x] =
          screen.At(picture.x + (2 * x + 1) * picture.width / (2 * f.width),
                    picture.y + (2 * y + 1) * picture.height / (2 * f.height));
  return f;
}

// A box drawn over the frame `under`: the picture differs from the frame in one
// rectangle of at least a twentieth of it (the box), which is neither black nor of
// one colour; outside it the picture is the frame.
::testing::AssertionResult ShowsBoxOver(const cPngFrame& picture, const cPngFrame& under) {
  int x0 = picture.width, y0 = picture.height, x1 = -1, y1 = -1;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.At(x, y) != under.At(x, y)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return ::testing::AssertionFailure() << "the bare frame, no box";
  const cArea box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  if (box.width * box.height < kFrameWidth * kFrameHeight / 20)
    return ::testing::AssertionFailure() << "only " << Describe(box) << " differs from the frame";
  long long black = 0;
  std::vector<uint32_t> colours;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) {
      const uint32_t c = picture.At(x, y);
      black += c == 0;
      if (colours.size() < 3 && std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
  if (black * 2 > static_cast<long long>(box.width) * box.height)
    return ::testing::AssertionFailure() << "the box at " << Describe(box) << " is mostly black";
  if (colours.size() < 3) return ::testing::AssertionFailure() << "the box at " << Describe(box) << " is plain";
  return ::testing::AssertionSuccess() << "a box at " << Describe(box);
}

struct cServerKind {
  const char* name;
  std::vector<std::string> args;
  bool render;
};

// Test names and failures name the kind of server.
void PrintTo(const cServerKind& kind, std::ostream* out) { *out << kind.name; }

// With Render the server scales the frame; without shared memory it gets the frame
// through the connection instead; without Render the media library scales it.
const cServerKind kServerKinds[] = {{"WithRender", {}, true},
                                   {"WithRenderWithoutSharedMemory", {"-extension", "MIT-SHM"}, true},
                                   {"WithoutRender", {"-extension", "RENDER"}, false}};

// The game's window on a screen, as X places it.
struct cWindowPlace {
  std::string id;
  cArea client;
};

class DesktopPicture : public testing::TestWithParam<cServerKind> {
 protected:
  void SetUp() override {
    if (CommandOutput("command -v Xvfb").empty() || CommandOutput("command -v xdotool").empty())
      GTEST_SKIP() << "needs Xvfb and xdotool";
    ASSERT_TRUE(MakeDemoProject(m_dir.Path()));
    m_pictures = PictureFolder(m_dir);
  }

  // A server of the test's kind with one screen of width x height.
  std::unique_ptr<cXServer> StartServer(int width, int height, int depth = 24) {
    auto x = std::make_unique<cXServer>(width, height, GetParam().args, depth);
    if (!x->Running()) return nullptr;
    EXPECT_EQ(plat::DisplayHasExtension(x->Display(), "RENDER"), GetParam().render) << x->Display();
    return x;
  }

  // The game on `x` with this System.ini (the frame-rate counter off) and key
  // script; its output and errors in err-N.txt, every 30th frame in dump-N/.
  std::unique_ptr<cBackgroundProgram> StartGame(const cXServer& x, const std::string& systemIni,
                                                const std::string& keys = "") {
    const std::string n = std::to_string(++m_started);
    m_dir.Write("System.ini", systemIni + "ShowFps=0\nExit\n");
    std::string frames;
    for (int f = kDumpEvery; f <= 60 * 60 * 10; f += kDumpEvery) frames += (frames.empty() ? "" : ",") + std::to_string(f);
    std::vector<std::string> env = {"KORVANE_HEADLESS=0", "DISPLAY=" + x.Display(), "WAYLAND_DISPLAY=",
                                    "SDL_VIDEODRIVER=", "KORVANE_LOCK=" + m_dir.Path() + "/game.lock",
                                    "KORVANE_DUMP=" + m_dir.Path() + "/dump-" + n, "KORVANE_DUMP_FRAMES=" + frames};
    if (!keys.empty()) {
      m_dir.Write("keys-" + n + ".txt", keys);
      env.push_back("KORVANE_INPUT=keys-" + n + ".txt");
    }
    return std::make_unique<cBackgroundProgram>(
        "korvane", std::vector<std::string>{}, m_dir.Path(), env,
        cStandardStreams{cStandardStreams::Kind::kFile, m_dir.Path() + "/err-" + n + ".txt"});
  }
  std::string Errors() const {
    const std::vector<unsigned char> bytes = m_dir.Read("err-" + std::to_string(m_started) + ".txt");
    return std::string(bytes.begin(), bytes.end());
  }
  // The frame the newest game dumped as `frame` (read once it is whole).
  cPngFrame Dumped(int frame) const {
    char name[48];
    std::snprintf(name, sizeof name, "/dump-%d/frame-%06d.png", m_started, frame);
    cPngFrame f;
    WaitForPicture([&] { return !(f = ReadPngFrame(m_dir.Path() + name)).Empty(); });
    return f;
  }
  // How many frames the newest game dumped so far.
  int DumpedFrames() const {
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(m_dir.Path() + "/dump-" + std::to_string(m_started), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
      ++n;
    return n;
  }
  // The title's still picture: frames 60 and 90 alike.
  cPngFrame StillTitle() const {
    cPngFrame still = Dumped(60);
    const cPngFrame later = Dumped(90);
    EXPECT_EQ(still.pixels, later.pixels) << "the title changed between frames 60 and 90";
    return still;
  }
  // True once the frame count moved on by `more` dumps while the game runs.
  bool KeepsRunning(cBackgroundProgram& game, int more = 2) {
    const int from = DumpedFrames();
    return WaitForPicture([&] { return !game.Running() || DumpedFrames() >= from + more; }) && game.Running();
  }

  // The game's visible window on `x` (its client area; no window manager frames it).
  cWindowPlace GameWindow(const cXServer& x, cBackgroundProgram& game) {
    cWindowPlace place;
    const std::string search = "DISPLAY=" + x.Display() + " xdotool search --onlyvisible --pid " +
                               std::to_string(game.Pid()) + " 2>/dev/null";
    WaitForPicture([&] { return !game.Running() || !(place.id = CommandOutput(search)).empty(); });
    place.id = place.id.substr(0, place.id.find('\n'));
    if (place.id.empty()) return place;
    const std::string geometry =
        CommandOutput("DISPLAY=" + x.Display() + " xdotool getwindowgeometry " + place.id + " 2>/dev/null");
    const size_t at = geometry.find("Position: "), size = geometry.find("Geometry: ");
    if (at == std::string::npos || size == std::string::npos ||
        std::sscanf(geometry.c_str() + at, "Position: %d,%d", &place.client.x, &place.client.y) != 2 ||
        std::sscanf(geometry.c_str() + size, "Geometry: %dx%d", &place.client.width, &place.client.height) != 2)
      place.id.clear();
    return place;
  }
  void Xdotool(const cXServer& x, const std::string& args) {
    CommandOutput("DISPLAY=" + x.Display() + " xdotool " + args + " 2>/dev/null");
  }

  // Grabs the screen until `check` passes on the grab or the patience ends; the
  // check's last result. The grab is kept as `name`.png when a name is given.
  ::testing::AssertionResult GrabUntil(const cXServer& x,
                                       const std::function<::testing::AssertionResult(const cPngFrame&)>& check,
                                       const std::string& name = "") {
    cPngFrame screen;
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "the screen of " << x.Display()
                                                                      << " could not be grabbed";
    WaitForPicture([&] {
      if (!plat::GrabScreen(x.Display(), screen.pixels, &screen.width, &screen.height)) return false;
      result = check(screen);
      return static_cast<bool>(result);
    });
    if (!name.empty() && !screen.Empty()) {
      const std::string path = m_pictures + "/" + GetParam().name + "-" + name + ".png";
      if (plat::WritePngFile(path, screen.pixels.data(), screen.width, screen.height))
        std::printf("[ picture  ] %s\n", path.c_str());
    }
    return result;
  }
  // What of `client` is on the screen shows the frame letterboxed into it.
  ::testing::AssertionResult GrabShowsFrame(const cXServer& x, const cPngFrame& frame, const cArea& client,
                                            const std::string& name = "") {
    return GrabUntil(
        x,
        [&](const cPngFrame& screen) {
          return ShowsFrame(screen, frame, Letterboxed(client), Clipped(client, screen.width, screen.height));
        },
        name);
  }

  cTempDir m_dir{false};
  std::string m_pictures;
  int m_started = 0;
};

constexpr const char* kWindowIni = "Direct3D=0\nWindowMode=1\n";
constexpr const char* kFullScreenIni = "Direct3D=0\nWindowMode=0\n";
// A window the player may resize: the Direct3D back end's window mode 2, its
// frames paced by the display's blanks (the default vsync).
constexpr const char* kResizableIni = "Direct3D=1\nWindowMode=2\n";

// A 640x480 window shows the frame pixel for pixel.
TEST_P(DesktopPicture, AWindowShowsTheFrameAsItIs) {
  auto x = StartServer(1280, 1024);
  ASSERT_TRUE(x) << "Xvfb did not start";
  auto game = StartGame(*x, kWindowIni);
  const cPngFrame title = StillTitle();
  const cWindowPlace window = GameWindow(*x, *game);
  ASSERT_FALSE(window.id.empty()) << Errors();
  EXPECT_EQ(window.client.width, kFrameWidth);
  EXPECT_EQ(window.client.height, kFrameHeight);
  EXPECT_TRUE(GrabShowsFrame(*x, title, window.client, "window-640x480"));
  EXPECT_TRUE(game->Running()) << Errors();
}

// A screen of 30 bits a pixel (10 a channel) shows the frame as one of 24 does,
// where the server puts the pictures into the window; without Render nothing can
// show them there, and the start says so with the depth.
TEST_P(DesktopPicture, AThirtyBitScreenShowsTheFrameAsItIs) {
  auto x = StartServer(1280, 1024, 30);
  ASSERT_TRUE(x) << "Xvfb did not start";
  auto game = StartGame(*x, kWindowIni);
  if (!GetParam().render) {
    // The error box waits for the player; it is closed as the session would.
    const std::string said = "the game window cannot be made: SDL cannot show frames in it (";
    EXPECT_TRUE(WaitForPicture([&] { return !game->Running() || Errors().find(said) != std::string::npos; }));
    if (game->Running()) kill(game->Pid(), SIGTERM);
    EXPECT_EQ(game->Wait(kPicturePatienceMs), 1) << Errors();
    EXPECT_NE(Errors().find("shows 30 bits a pixel (TrueColor)"), std::string::npos) << Errors();
    return;
  }
  const cPngFrame title = StillTitle();
  const cWindowPlace window = GameWindow(*x, *game);
  ASSERT_FALSE(window.id.empty()) << Errors();
  EXPECT_TRUE(GrabShowsFrame(*x, title, window.client, "window-30-bits"));
  EXPECT_TRUE(game->Running()) << Errors();
}

// Full screen covers the screen: the frame scaled to its height, the bars black.
TEST_P(DesktopPicture, FullScreenScalesTheFrameWithItsAspectKept) {
  const struct {
    int width, height;
    cArea picture;  // as the rule above gives it, written out
  } cases[] = {{1920, 1080, {240, 0, 1440, 1080}}, {3840, 2160, {480, 0, 2880, 2160}}};
  for (const auto& c : cases) {
    const std::string screen = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(screen);
    const cArea client{0, 0, c.width, c.height};
    EXPECT_EQ(Describe(Letterboxed(client)), Describe(c.picture));
    auto x = StartServer(c.width, c.height);
    ASSERT_TRUE(x) << "Xvfb did not start";
    auto game = StartGame(*x, kFullScreenIni);
    const cPngFrame title = StillTitle();
    EXPECT_TRUE(GrabShowsFrame(*x, title, client, "full-screen-" + screen));
    EXPECT_TRUE(game->Running()) << Errors();
  }
}

// A resizable window resized while frames are shown, to sizes a player may give it
// or a broken window manager may: the game keeps running, and the frame is
// letterboxed into whatever size the window has (of a window larger than the
// screen, the part on the screen).
TEST_P(DesktopPicture, AResizedWindowLetterboxesTheFrameAndTheGameRunsOn) {
  auto x = StartServer(1280, 1024);
  ASSERT_TRUE(x) << "Xvfb did not start";
  auto game = StartGame(*x, kResizableIni);
  const cPngFrame title = StillTitle();
  cWindowPlace window = GameWindow(*x, *game);
  ASSERT_FALSE(window.id.empty()) << Errors();
  ASSERT_TRUE(GrabShowsFrame(*x, title, window.client));
  Xdotool(*x, "windowmove --sync " + window.id + " 0 0");
  const struct {
    int width, height;
    bool checked;  // too small to show a picture: only that the game runs
  } sizes[] = {{1000, 600, true}, {1, 1, false}, {5000, 5000, true}, {600, 1000, true}, {1000, 600, true}};
  int step = 0;
  for (const auto& s : sizes) {
    ++step;
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    SCOPED_TRACE(size);
    Xdotool(*x, "windowsize --sync " + window.id + " " + std::to_string(s.width) + " " + std::to_string(s.height));
    EXPECT_TRUE(KeepsRunning(*game)) << Errors();
    window = GameWindow(*x, *game);
    ASSERT_FALSE(window.id.empty()) << Errors();
    EXPECT_EQ(Describe(window.client), size + " at 0,0");
    if (s.checked) {
      EXPECT_TRUE(GrabShowsFrame(*x, title, window.client, "resized-" + std::to_string(step) + "-" + size));
    }
  }
  ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
  EXPECT_EQ(game->Wait(kPicturePatienceMs), 0) << Errors();
}

// A message box and a file dialog over the full-screen game: the box's picture is
// on the screen, scaled as the frames are, over the frame it was opened on.
TEST_P(DesktopPicture, BoxesOverTheFullScreenGameAreShownOverItsScaledFrame) {
  const struct {
    const char* what;
    const char* keys;  // from the title; the box opens on frame 150
    int under;         // a frame dumped before, which the box is drawn over
  } cases[] = {
      // The challenge list's stage file is missing: the game says so in a box.
      {"message-box", "20 DOWN=1\n21 DOWN=0\n30 DOWN=1\n31 DOWN=0\n40 Z=1\n41 Z=0\n150 Z=1\n151 Z=0\n", 120},
      // The title's free-play item asks for a stage file.
      {"file-dialog", "20 DOWN=1\n21 DOWN=0\n30 DOWN=1\n31 DOWN=0\n40 DOWN=1\n41 DOWN=0\n150 Z=1\n151 Z=0\n", 120},
  };
  std::filesystem::remove(m_dir.Path() + "/data/stg4/c01-1.stg4_752");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto x = StartServer(1920, 1080);
    ASSERT_TRUE(x) << "Xvfb did not start";
    auto game = StartGame(*x, kFullScreenIni, c.keys);
    const cPngFrame under = Dumped(c.under);
    EXPECT_EQ(under.pixels, Dumped(c.under - kDumpEvery).pixels) << "the frame under the box was not still";
    const cArea client{0, 0, 1920, 1080};
    const cArea picture = Letterboxed(client);
    EXPECT_TRUE(GrabUntil(
        *x,
        [&](const cPngFrame& screen) {
          const cPngFrame shown = SampledPicture(screen, picture);
          ::testing::AssertionResult box = ShowsBoxOver(shown, under);
          if (!box) return box;
          return ShowsFrame(screen, shown, picture, client) << " (" << box.message() << ")";
        },
        std::string("full-screen-") + c.what));
    EXPECT_TRUE(game->Running()) << Errors();
    ASSERT_EQ(kill(game->Pid(), SIGTERM), 0);
    EXPECT_EQ(game->Wait(kPicturePatienceMs), 0) << Errors();
  }
}

// The display going away while the game presents full screen on a 3840x2160
// screen: the game says so and ends with exit code 1, never by a signal.
TEST_P(DesktopPicture, TheDisplayEndingUnderAScaledPresentEndsTheGameWithItsReason) {
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    auto x = StartServer(3840, 2160);
    ASSERT_TRUE(x) << "Xvfb did not start";
    auto game = StartGame(*x, kFullScreenIni);
    const cPngFrame title = StillTitle();
    ASSERT_TRUE(GrabShowsFrame(*x, title, {0, 0, 3840, 2160}));
    x->End(signal);
    EXPECT_EQ(game->Wait(kPicturePatienceMs), 1) << Errors();
    EXPECT_NE(Errors().find("korvane: the display " + x->Display() + " was lost"), std::string::npos) << Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopPicture, testing::ValuesIn(kServerKinds),
                         [](const testing::TestParamInfo<cServerKind>& info) { return info.param.name; });

}  // namespace

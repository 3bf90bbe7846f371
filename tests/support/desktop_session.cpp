/*
 * Support for desktop tests that run the real game on an X server. SetUp builds the demo project,
 * runs it once and writes player files, then takes their digest into m_before. StartWindowed
 * numbers each copy it starts, and the Errors, Trace, Keys and Reaches* helpers read that copy's
 * err-N.txt and trace-N.txt files by the same number.
 */
#include "tests/support/desktop_session.h"

#include "data/save_data.h"
#include "data/user_records.h"
#include "tests/support/wait_until.h"

bool WaitInSession(const std::function<bool()>& done, int ms) { return WaitUntil(done, ms, 20); }

// Drops each line that ends in the 21-character suffix " user_data/Window.dat". Shorter lines are
// always kept, and every kept line gets a newline.
std::string WithoutWindowPlacement(const std::string& digest) {
  std::string kept;
  for (const std::string& line : SplitLines(digest))
    if (line.size() < 21 || line.compare(line.size() - 21, 21, " user_data/Window.dat") != 0) kept += line + "\n";
  return kept;
}

std::string BytesAsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Searching again from at + 1 counts overlapping matches: "aa" occurs 3 times in "aaaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void cDesktopSession::SetUp() {
  // Without Xvfb on the PATH the test is skipped, not failed.
  if (CommandOutput("command -v Xvfb").empty()) GTEST_SKIP() << "needs Xvfb";
  ASSERT_TRUE(MakeDemoProject(m_dir.Path(), kWindowedDirectDrawIni));
  // The player's files: the window placement of an earlier run, options and a story slot.
  ASSERT_EQ(RunGame(m_dir.Path(), {"KORVANE_FRAMES=2"}).exitCode, 0);
  cOptionData options;
  options.nVolume = 7;
  // Save reports success with 1.
  ASSERT_EQ(options.Save("user_data\\Option.dat"), 1);
  cSaveData save;
  save.nLives = 4;
  ASSERT_EQ(save.Save("user_data\\story\\Story01.dat"), 1);
  m_before = UserFiles();
  // Guards against an empty digest, which would make every later comparison with m_before pass
  // trivially.
  ASSERT_NE(Occurrences(m_before, "user_data/"), 0u);
}

std::string cDesktopSession::UserFiles() const {
  // The C-locale sort fixes the order of the lines, so two digests compare equal line by line.
  // Without -r, xargs would run sha256sum once even with no files.
  return CommandOutput("cd '" + m_dir.Path() + "' && find user_data -type f | LC_ALL=C sort | xargs -r sha256sum");
}

std::unique_ptr<cBackgroundProgram> cDesktopSession::StartWindowed(const cXServer& x, std::vector<std::string> env,
                                                                   const std::vector<std::string>& args,
                                                                   cStandardStreams streams,
                                                                   const std::string& program,
                                                                   const std::string& display) {
  // The pre-increment numbers copies from 1, so the first copy writes trace-1.txt and err-1.txt.
  const std::string n = std::to_string(++m_started);
  std::vector<std::string> all = {"KORVANE_HEADLESS=0", "DISPLAY=" + x.Display() + display, "WAYLAND_DISPLAY=",
                                  "SDL_VIDEODRIVER=", "KORVANE_LOCK=" + LockFile(),
                                  "KORVANE_TRACE=" + m_dir.Path() + "/trace-" + n + ".txt"};
  all.insert(all.end(), env.begin(), env.end());
  // An inherited stream is sent to err-N.txt instead, so that Errors(N) can read it.
  if (streams.kind == cStandardStreams::Kind::kInherit) {
    streams.kind = cStandardStreams::Kind::kFile;
    streams.file = m_dir.Path() + "/err-" + n + ".txt";
  }
  return std::make_unique<cBackgroundProgram>(program, args, m_dir.Path(), all, streams);
}

std::string cDesktopSession::Errors(int copy) const {
  return BytesAsText(m_dir.Read("err-" + std::to_string(copy) + ".txt"));
}

std::string cDesktopSession::Trace(int copy) const {
  return BytesAsText(m_dir.Read("trace-" + std::to_string(copy) + ".txt"));
}

std::string cDesktopSession::ShownWindow(const cXServer& x, cBackgroundProgram& game) {
  const std::string found = CommandOutput("DISPLAY=" + x.Display() + " xdotool search --onlyvisible --pid " +
                                          std::to_string(game.Pid()) + " 2>/dev/null");
  // Keeps only the first window id xdotool prints; with no match the result is empty.
  return found.substr(0, found.find('\n'));
}

cWindowKeys cDesktopSession::Keys(const cXServer& x, int copy, const std::string& window) const {
  return cWindowKeys(
      x.Display(), window, [this] { return BytesAsText(m_dir.Read("Report_Game.txt")); },
      [this, copy] { return Trace(copy); }, kSessionPatienceMs);
}

bool cDesktopSession::ReachesTitle(int copy, cBackgroundProgram& game) {
  // Stops waiting early if the game exits, but counts only if it is still running, so a crash
  // fails at once instead of after the full patience.
  return WaitInSession([&] { return !game.Running() || Trace(copy).find(R"("to":0})") != std::string::npos; }) &&
         game.Running();
}

bool cDesktopSession::ReachesStagePlay(int copy, cBackgroundProgram& game) {
  // Needs 30 trace entries with "mode":4, not just one, so the stage has been in play for several
  // frames.
  return WaitInSession([&] { return !game.Running() || Occurrences(Trace(copy), R"("mode":4,)") >= 30; }) &&
         game.Running();
}

#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_keys.h"
#include "tests/support/x_server.h"

// The real game in a desktop session of the test's own: a demo project that has
// run once, with the player's files of an earlier run (the window placement,
// options, a story slot) whose digest is taken before each test, and copies of
// the game started in a window on an X server the test runs.

// Bounds a hang, not a speed: a sanitizer build on a loaded machine starts slowly.
constexpr int kSessionPatienceMs = 60000;

// A stage file's load held for longer than a test waits (KORVANE_SLOW_LOAD): a
// close or a loss that ends the game within the patience did not wait for it.
inline const std::string kHoldEveryLoad = "KORVANE_SLOW_LOAD=600000";
// The report log's word that a load is being held.
inline const std::string kLoadHeld = "the load is held 600000 ms (KORVANE_SLOW_LOAD)";

bool WaitInSession(const std::function<bool()>& done, int ms = kSessionPatienceMs);

// A digest of the player's files without the line of the window placement (a run
// that closed in order writes it).
std::string WithoutWindowPlacement(const std::string& digest);

std::string BytesAsText(const std::vector<unsigned char>& bytes);
size_t Occurrences(const std::string& text, const std::string& what);

class cDesktopSession : public testing::Test {
 protected:
  void SetUp() override;

  // A sha256 line for every file under user_data.
  std::string UserFiles() const;

  // The game in a window on `x` (DISPLAY is x's, or x's with `display` added:
  // ".1" for its second screen), its output and errors in err-N.txt, its play
  // trace in trace-N.txt (N counts the copies started). `program` is the game's
  // path when it is not the build's own.
  std::unique_ptr<cBackgroundProgram> StartWindowed(const cXServer& x, std::vector<std::string> env = {},
                                                    const std::vector<std::string>& args = {},
                                                    cStandardStreams streams = {},
                                                    const std::string& program = "korvane",
                                                    const std::string& display = "");
  std::string Errors(int copy) const;
  std::string Trace(int copy) const;
  std::string LockFile() const { return m_dir.Path() + "/game.lock"; }

  // The id of the game's shown window on `x` (a question shows it too); empty while none is.
  static std::string ShownWindow(const cXServer& x, cBackgroundProgram& game);

  // Keys for the window of copy N, whose words they wait for: the project's
  // report log and the copy's play trace.
  cWindowKeys Keys(const cXServer& x, int copy, const std::string& window) const;

  // The title come (its mode started) and the game still running.
  bool ReachesTitle(int copy, cBackgroundProgram& game);
  // A stage named on the command line in play for some frames.
  bool ReachesStagePlay(int copy, cBackgroundProgram& game);

  cTempDir m_dir{false};
  std::string m_before;
  int m_started = 0;
};

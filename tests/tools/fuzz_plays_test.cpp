// The play fuzzer's hall ends in a stage clear that names the tower by its file:
// the fuzzer's play of the hall must go on into the tower, or the loading of a
// stage named by a clear is never fuzzed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_line.h"
#include "tools/play_sweep/fuzz_plays.h"

namespace {

// Where a stage's first frame stands: the view and the player's place.
std::string StartOf(const std::string& line) {
  const std::string player = TraceField(line, "p1");
  return "view " + TraceField(line, "view") + ", player at (" + TraceField(player, "x") + ", " +
         TraceField(player, "y") + ")";
}

bool IsStageFrame(const std::string& line) { return line.find("\"mode\":4,") != std::string::npos; }

cProcessResult RunFuzzPlay(const cTempDir& dir, const cPlayScript& play, const std::string& trace) {
  dir.Write("play.keys", play.keys);
  std::vector<std::string> env = {"KORVANE_INPUT=play.keys", "KORVANE_FRAMES=" + std::to_string(play.frames),
                                  "KORVANE_TRACE=" + trace};
  if (!play.answers.empty()) env.push_back("KORVANE_ANSWERS=" + play.answers);
  return RunGame(dir.Path(), env, play.args);
}

TEST(FuzzPlays, HallClearGoesOnIntoTheTowerItNames) {
  cTempDir dir;
  ASSERT_EQ(RunProgram("korvane-mkdemo", {"--fuzz", dir.Path()}, dir.Path()).exitCode, 0);
  // The tower's start, from its first frame played on its own.
  cPlayScript tower = TowerPlay();
  tower.frames = 1;
  cProcessResult r = RunFuzzPlay(dir, tower, "tower.trace");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string towerStart;
  for (const std::string& line : dir.Lines("tower.trace"))
    if (towerStart.empty() && IsStageFrame(line)) towerStart = StartOf(line);
  ASSERT_FALSE(towerStart.empty());

  r = RunFuzzPlay(dir, FuzzPlayOf(HallPlay), "hall.trace");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // After the hall's clear, the next stage set up (its first frame, before any
  // step of play) is the tower.
  bool cleared = false;
  std::string next;
  for (const std::string& line : dir.Lines("hall.trace")) {
    if (line.find("\"ev\":\"clear\"") != std::string::npos) cleared = true;
    if (cleared && next.empty() && IsStageFrame(line) && TraceInt(line, "phase") == 0 && TraceInt(line, "steps") == 0)
      next = StartOf(line);
  }
  ASSERT_TRUE(cleared) << "the hall was never cleared";
  ASSERT_FALSE(next.empty()) << "no stage was set up after the hall's clear";
  EXPECT_EQ(next, towerStart);
}

}  // namespace

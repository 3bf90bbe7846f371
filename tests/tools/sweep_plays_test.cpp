// The play sweep's walk-throughs press the sweep player's keys so that its flows
// can read them: the stick's positions are keys of their own, so a down or up
// pressed while right is held reads as a diagonal and the flows on down or up
// never run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tools/play_sweep/play_scripts.h"

namespace {

TEST(SweepPlays, WalkThroughPressesDownAndUpAloneWithTheirButtons) {
  cTempDir dir;
  ASSERT_EQ(RunProgram("korvane-mkdemo", {"--sweep", dir.Path()}, dir.Path()).exitCode, 0);
  const cPlayScript play = HallPlay();
  dir.Write("play.keys", play.keys);
  const cProcessResult r = RunGame(dir.Path(),
                                   {"KORVANE_INPUT=play.keys", "KORVANE_FRAMES=" + std::to_string(play.frames),
                                    "KORVANE_TRACE_INPUT=1"},
                                   play.args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Sampled directions: 1 left, 2 right, 4 up, 8 down; buttons: 1 button 1, 2 button 2.
  int downWithShot = 0, upWithJump = 0;
  for (const std::string& line : dir.ReportLines()) {
    unsigned frame = 0;
    int direction = 0, buttons = 0;
    const size_t at = line.find("Input : frame ");
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "Input : frame %u direction %d buttons %d", &frame, &direction, &buttons) != 3)
      continue;
    if (direction == 8 && (buttons & 2)) ++downWithShot;
    if (direction == 4 && (buttons & 1)) ++upWithJump;
  }
  // "Down with a shot" wants button 2 while down is held; "up then a jump", button
  // 1 while up still is (the second step counts the stick's release as a key).
  EXPECT_GE(downWithShot, 2);
  EXPECT_GE(upWithJump, 2);
}

}  // namespace

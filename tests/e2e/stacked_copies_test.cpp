// A stage whose characters are copied on one spot, each copy of a summoner
// summoning characters copied again: the characters a stage holds at once are
// bounded. The hall of the play fuzzer's base (the sweep's base and more) with
// every palette character at its largest copy count and no step between the
// copies held 6,400 characters at its start and 38,783 from its second frame of
// play on; it now plays within the bound, says so once in the report log, and
// costs what a bounded number of characters does.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sanitizers.h"
#include "stage/spawning.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_line.h"
#include "tools/play_sweep/play_scripts.h"
#include "tools/play_sweep/sweep_fields.h"

namespace {

// The game the test starts is of this build.
constexpr bool kCheckedGame = plat::kAddressSanitizer || plat::kThreadSanitizer;

// Processor seconds of the children this process has waited for (user and system).
double ChildrenProcessorSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Every character of the palette at its largest copy count, the copies on one spot.
void StackEveryCharacter(const cTempDir& dir) {
  const std::string palette = "data\\CommonPalette.cplt4";
  std::string error;
  const std::vector<cSweepField> fields = SweepFieldsOf(palette, error);
  ASSERT_EQ(error, "");
  std::vector<unsigned char> bytes = dir.Read("data/CommonPalette.cplt4");
  int set = 0;
  for (const cSweepField& f : fields) {
    const bool copies = f.name == "cEdChara.nCopies";
    if (!copies && f.name != "cEdChara.nSpawnStepX" && f.name != "cEdChara.nSpawnStepY") continue;
    for (const cSweepValue& v : SweepValuesOf(f))
      if (v.label == std::string(copies ? "max" : "0")) SetSweepValue(bytes, f, v);
    ++set;
  }
  ASSERT_EQ(set, 3);
  dir.Write("data/CommonPalette.cplt4", bytes);
}

struct cHallRun {
  double seconds = 0;       // the game's processor time
  std::vector<int> chars;   // the play trace's character count by frame (-1: no frame of play)
  std::string output;
};

cHallRun PlayHall(const cTempDir& dir, int frames) {
  const cPlayScript play = HallPlay();
  dir.Write("play.keys", play.keys);
  cHallRun run;
  const double before = ChildrenProcessorSeconds();
  const cProcessResult r = RunGame(dir.Path(),
                                   {"KORVANE_INPUT=play.keys", "KORVANE_FRAMES=" + std::to_string(frames),
                                    "KORVANE_TRACE=" + dir.Path() + "/trace.txt"},
                                   play.args);
  run.seconds = ChildrenProcessorSeconds() - before;
  run.output = r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  run.chars.assign(static_cast<size_t>(frames) + 1, -1);
  for (const std::string& line : dir.Lines("trace.txt")) {
    const int f = TraceInt(line, "f"), chars = TraceInt(line, "chars");
    if (chars >= 0 && f >= 0 && f <= frames) run.chars[static_cast<size_t>(f)] = chars;
  }
  return run;
}

// Frame 92 is the hall's second frame of play, where its summoners first summon.
TEST(StageCharaCap, CopiesStackedOnOneSpotStayWithinTheCap) {
  constexpr int kFrames = 130;
  cTempDir dir;
  ASSERT_EQ(RunProgram("korvane-mkdemo", {"--fuzz", dir.Path()}, dir.Path()).exitCode, 0);
  const cHallRun base = PlayHall(dir, kFrames);
  ASSERT_GT(base.chars[100], 0) << "the hall plays at frame 100";
  StackEveryCharacter(dir);
  const cHallRun stacked = PlayHall(dir, kFrames);
  ASSERT_GT(stacked.chars[100], base.chars[100]) << "the copies are made";
  int most = 0;
  for (int f = 0; f <= kFrames; ++f) {
    const int chars = stacked.chars[static_cast<size_t>(f)];
    most = std::max(most, chars);
    EXPECT_LE(chars, static_cast<int>(kMaxStageCharas)) << "frame " << f;
  }
  EXPECT_EQ(most, static_cast<int>(kMaxStageCharas)) << "the stage fills up to the cap";
  EXPECT_EQ(dir.ReportCount("Stage characters at their limit of 4096: no more placed, copied or summoned"), 1);
  // Placements the full stage refused lie inside the stage: no word of its limits.
  EXPECT_FALSE(dir.ReportContains("beyond the stage's outer limits"));
  // Processor time against the base's in the same run (the start-up weighs in
  // both): four times the base's at the cap, 18 times and growing with every
  // frame of play without it. Most of a frame at the cap is drawing 4,096
  // characters, whose pixel loops a checked build slows far more than the
  // start-up: nine times there.
  const double bound = kCheckedGame ? 16 : 8;
  EXPECT_LT(stacked.seconds, bound * base.seconds) << "base " << base.seconds << " s, stacked " << stacked.seconds << " s";
}

}  // namespace

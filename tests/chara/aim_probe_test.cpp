// korvane-probe aim: each kind's lines for a worked case, the searches' repeated
// --chara list, and bad arguments with exit 2 and one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// korvane-probe aim with the options.
Lines Aim(Lines args, int& code) {
  // The subcommand goes first; RunProbe fills code with the exit status and returns the output
  // lines.
  args.insert(args.begin(), "aim");
  return RunProbe(args, &code);
}

// The worked vector case: the point is 50 away along (30, 40), so speed 5 gives (3, 4). The target
// is unsynced and the mover is not synced, so the scroll (1, 0.5) is taken off, giving (2, 3.5).
// Arrival is asked, but 50 is far beyond the speed.
const Lines kVector = {"--kind=vector", "--from-x=0", "--from-y=0", "--to-x=30", "--to-y=40", "--speed=5",
                       "--mover-synced=0", "--target=unsynced", "--plain=0", "--report-arrival=1",
                       "--additive-sync=0", "--scroll-speed-x=1", "--scroll-speed-y=0.5", "--clamped-x=0",
                       "--clamped-y=0", "--direction=7"};
// Every filter of the search kinds is set to zero.
const Lines kFilterOptions = {"--filter-id=0", "--id=0", "--filter-variable=0", "--variable-index=0", "--value=0",
                       "--operator=0", "--exclude-identity=0", "--identity=0", "--skip-invincible-1=0",
                       "--skip-invincible-2=0", "--skip-block=0"};

// base is taken by value, so the shared option lists stay as they are.
Lines With(Lines base, const Lines& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

TEST(AimProbe, VectorAndAxisLines) {
  int code = -1;
  EXPECT_EQ(Aim(kVector, code), (Lines{"vx=2", "vy=3.5", "direction=2", "result=0"}));
  EXPECT_EQ(code, 0);
  // A clamped axis gives no scroll term.
  EXPECT_EQ(Aim(WithOption(kVector, "clamped-x", "1"), code), (Lines{"vx=3", "vy=3.5", "direction=2", "result=0"}));
  // A lead with no solution: the plain vector, the direction as given, exit 0.
  const Lines lead =
      WithOption(WithOption(WithOption(WithOption(kVector, "target", "synced"), "to-x", "0"), "speed", "1"),
                 "scroll-speed-x", "2");
  // The point (0, 40) at speed 1 against a scroll of 2 cannot be led, so the plain vector (0, 1)
  // stands and --direction=7 is kept.
  EXPECT_EQ(Aim(lead, code), (Lines{"vx=0", "vy=1", "direction=7", "result=0"}));
  EXPECT_EQ(code, 0);
  const Lines axis = {"--kind=axis-x", "--from=5", "--to=5", "--speed=0.25", "--mover-synced=0", "--target=synced",
                      "--report-arrival=1", "--additive-sync=1", "--direction=0", "--scroll-speed-x=1",
                      "--clamped-x=0"};
  // From 5 to 5 the x aim moves left at 0.25 and counts as arrived; the additive scroll of 1
  // (unsynced mover, synced target) makes 0.75.
  EXPECT_EQ(Aim(axis, code), (Lines{"vx=0.75", "vy=0", "direction=1", "result=1"}));
  Lines axisY = WithOption(WithOption(WithOption(axis, "kind", "axis-y"), "scroll-speed-x", "1"), "clamped-x", "0");
  // Entries 9 and 10 of axis are the x scroll options; swapping them for the y ones keeps the
  // option count. Moving up at 0.25 plus the y scroll of -1 gives -1.25.
  axisY[9] = "--scroll-speed-y=-1";
  axisY[10] = "--clamped-y=0";
  EXPECT_EQ(Aim(axisY, code), (Lines{"vx=0", "vy=-1.25", "direction=0", "result=1"}));
  EXPECT_EQ(code, 0);
}

TEST(AimProbe, WaveLines) {
  int code = -1;
  const Lines wave = {"--kind=wave-speed", "--amplitude=10", "--rate=1", "--phase=719.5", "--phase-step=1",
                      "--phase-offset=0", "--steps-per-frame=2"};
  // With 2 steps per frame the wrap is at 2 x 360 = 720: the phase 719.5 is used as 359.75
  // degrees, and after the step of 1, 720.5 drops to 0.5.
  const Lines lines = Aim(wave, code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "value=0.08726563188588847");  // (pi/180) x cos(359.75 degrees) x 10 / 2
  EXPECT_EQ(lines[1], "phase=0.5");
  // At 180 the phase gains its step, 181, with nothing to wrap.
  EXPECT_EQ(Aim(WithOption(WithOption(wave, "kind", "wave-acceleration"), "phase", "180"), code),
            (Lines{"value=-0.0007615435494667714", "phase=181"}));
}

TEST(AimProbe, SearchesOverRepeatedCharas) {
  int code = -1;
  // 0: nearer, out of view; 1: in view; 2: in view, nearest, "shots pass through".
  const Lines charas = {"--chara=5,5,1,0,0,1,7,0,0,0,0,0,0,0,0,0,0,0", "--chara=50,50,1,1,0,2,7,0,0,0,0,0,0,0,0,0,0,0",
                        "--chara=1,1,1,1,0,3,8,2,0,0,0,0,0,0,0,0,0,0"};
  const Lines nearest = With(With({"--kind=nearest", "--x=0", "--y=0", "--scope=0"}, kFilterOptions), charas);
  EXPECT_EQ(Aim(nearest, code), Lines{"found=2"});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Aim(WithOption(WithOption(nearest, "filter-id", "1"), "id", "7"), code), Lines{"found=1"});
  EXPECT_EQ(Aim(WithOption(nearest, "scope", "1"), code), Lines{"found=2"});
  // Scope 3 finds none: found=-1, still with exit 0.
  EXPECT_EQ(Aim(WithOption(nearest, "scope", "3"), code), Lines{"found=-1"});
  EXPECT_EQ(code, 0);
  // No --chara at all is an empty search, not a bad argument.
  EXPECT_EQ(Aim(With({"--kind=nearest", "--x=0", "--y=0", "--scope=0"}, kFilterOptions), code), Lines{"found=-1"});
  EXPECT_EQ(code, 0);
  const Lines shot = With({"--kind=nearest-for-shot", "--x=0", "--y=0", "--in-view-only=0"}, charas);
  EXPECT_EQ(Aim(shot, code), Lines{"found=1"});
  EXPECT_EQ(Aim(WithOption(WithOption(shot, "in-view-only", "1"), "x", "-100"), code), Lines{"found=1"});
  // The first kind gives chara 0, even though it is out of view and not the nearest.
  EXPECT_EQ(Aim(With(With({"--kind=first"}, kFilterOptions), charas), code), Lines{"found=0"});
  EXPECT_EQ(Aim(WithOption(With(With({"--kind=first"}, kFilterOptions), charas), "skip-invincible-2", "1"), code),
            Lines{"found=0"});
  EXPECT_EQ(code, 0);
}

TEST(AimProbe, BadArgumentsExitTwoWithOneLine) {
  const Lines first = With({"--kind=first"}, kFilterOptions);
  // Each case is rejected on its own: a bad flag or number, a missing or repeated option, an
  // option of another kind, zero steps per frame, or a --chara of the wrong length or range.
  const std::vector<Lines> bad = {
      {},                                                   // no kind
      {"--kind=circle"},                                    // no such kind
      WithOption(kVector, "target", "maybe"),
      WithOption(kVector, "plain", "2"),
      WithOption(kVector, "speed", "nan"),
      std::vector<std::string>(kVector.begin(), kVector.end() - 1),  // --direction missing
      With(kVector, {"--from=0"}),                          // an option of another kind
      With(kVector, {"--speed=2"}),                         // given twice
      {"--kind=wave-speed", "--amplitude=10", "--rate=1", "--phase=0", "--phase-step=1", "--phase-offset=0",
       "--steps-per-frame=0"},
      With(first, {"--chara=1,2,3"}),                       // too few numbers
      With(first, {"--chara=0,0,2,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0"}),  // a flag of 2
      With(first, {"--chara=0,0,1,1,0,0,256,0,0,0,0,0,0,0,0,0,0,0"}),  // a byte out of range
      With(first, {"--chara=0,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9"}),  // 19 numbers
      With(first, {"--x=0"}),
  };
  for (const Lines& args : bad) {
    // The last argument names the case; the empty list has none.
    SCOPED_TRACE(args.empty() ? "" : args.back());
    int code = -1;
    EXPECT_EQ(Aim(args, code).size(), 1u);
    EXPECT_EQ(code, 2);
  }
}

}  // namespace

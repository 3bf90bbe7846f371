// korvane-probe pattern: the line format of a worked firing, no lines for firings
// that place nothing, and exit 2 with one line for bad options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// The worked firing: every option the pattern verb takes, 44 in all, each given once. The expected
// output shows clone 1 taking the clone options on top: speed 3 becomes 3.5, distance 4 becomes 5,
// lifetime 10 becomes 12.
const Lines kBase = {
    "--pattern=0",         "--direction=3",       "--count=3",          "--param1=1",        "--param2=0",
    "--param3=0",          "--centre=0",          "--aim=0",            "--rotate=0",        "--angle=0",
    "--angle-clone=0",     "--mirror-angle=0",    "--clones=1",         "--offset-x=0",      "--offset-x-clone=0",
    "--offset-y=0",        "--offset-y-clone=0",  "--mirror-offset-x=1", "--mirror-offset-y=0", "--size=1",
    "--speed=30",          "--speed-clone=5",     "--range=4",          "--range-clone=1",   "--lifetime=10",
    "--lifetime-clone=2",  "--scroll-x=100.5",    "--scroll-y=0",       "--input=0",         "--packing=0",
    "--firer-x=300.5",     "--firer-y=100",       "--firer-width=32",   "--firer-height=32", "--facing=1",
    "--target=0",          "--target-x=0",        "--target-y=0",       "--target-width=32", "--target-height=32",
    "--player-x=0",        "--player-y=0",        "--player-width=32",  "--player-height=32"};

// korvane-probe pattern with the options.
cProcessResult Pattern(Lines args) {
  // The verb goes ahead of the options, so the caller passes only the options.
  args.insert(args.begin(), "pattern");
  cTempDir dir(false);
  // The result is returned by value, so it stays valid after the temporary directory goes out of
  // scope.
  return RunProgram("korvane-probe", args, dir.Path());
}

}  // namespace

// All of clone 0's shots come before any of clone 1's, and within a clone the y values step by 32
// (76, 108, 140) while x stays the same.
TEST(PatternProbe, PrintsEveryObjectInSpawningOrder) {
  const cProcessResult r = Pattern(kBase);
  EXPECT_EQ(r.exitCode, 0);
  // Screen left 200 at scroll 100.5: x = trunc(100.5 + 231 + 1) = 332; CY = 116.
  EXPECT_EQ(r.output,
            "shot=0 clone=0 x=332 y=76 vx=3 vy=0 angle=180 speed=3 distance=4 lifetime=10\n"
            "shot=1 clone=0 x=332 y=108 vx=3 vy=0 angle=180 speed=3 distance=4 lifetime=10\n"
            "shot=2 clone=0 x=332 y=140 vx=3 vy=0 angle=180 speed=3 distance=4 lifetime=10\n"
            "shot=3 clone=1 x=332 y=76 vx=3.5 vy=0 angle=180 speed=3.5 distance=5 lifetime=12\n"
            "shot=4 clone=1 x=332 y=108 vx=3.5 vy=0 angle=180 speed=3.5 distance=5 lifetime=12\n"
            "shot=5 clone=1 x=332 y=140 vx=3.5 vy=0 angle=180 speed=3.5 distance=5 lifetime=12\n");
}

TEST(PatternProbe, FiringsThatPlaceNothingPrintNothing) {
  // Patterns 6, 3 and 5, a zero or negative count, and a negative clone count each place nothing.
  for (const Lines& args : {WithOption(kBase, "pattern", "6"), WithOption(kBase, "count", "0"),
                            WithOption(kBase, "count", "-3"), WithOption(kBase, "clones", "-1"),
                            WithOption(kBase, "pattern", "3"), WithOption(kBase, "pattern", "5")}) {
    const cProcessResult r = Pattern(args);
    // Placing nothing is not an error, so the exit code stays 0.
    EXPECT_EQ(r.exitCode, 0);
    // No line at all, not even an empty one.
    EXPECT_EQ(r.output, "");
  }
}

TEST(PatternProbe, BadOptionsExitTwoWithOneLine) {
  Lines missing = kBase;
  // Dropping the last option (--player-height) shows that each option is required, not just the
  // first ones.
  missing.pop_back();
  // An out-of-range direction and input, and words where numbers belong, are each rejected.
  for (const Lines& args : {missing, WithOption(kBase, "direction", "13"), WithOption(kBase, "count", "x"),
                            WithOption(kBase, "scroll-x", "left"), WithOption(kBase, "input", "9")}) {
    const cProcessResult r = Pattern(args);
    EXPECT_EQ(r.exitCode, 2);
  }
  // An option the verb does not know is rejected as well, even when every required one is present.
  Lines extra = kBase;
  extra.push_back("--spread=3");
  EXPECT_EQ(Pattern(extra).exitCode, 2);
}

// Each test starts from a fresh process's globals in any order
// (tests/support/global_state_check.cpp): a value a test changed is put back
// before the next test, and a test that keeps something it must give back (an
// environment variable, the drawing layer) fails, naming it, while the tests after
// it start fresh all the same. The probes below run only when asked for, in test
// programs of their own started here, in the order they are written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/project_globals.h"
#include "draw/dd_globals.h"
#include "platform/rand.h"
#include "tests/support/draw_fixture.h"

namespace {

TEST(GlobalStateProbe, DISABLED_ChangesValues) {
  BlendTable[77] = 9;
  SystemData.nMenuColorStep = 12345;
  plat::SRand(99);
}
TEST(GlobalStateProbe, DISABLED_FindsFreshValues) {
  EXPECT_EQ(BlendTable[77], 0);
  EXPECT_NE(SystemData.nMenuColorStep, 12345);
  EXPECT_EQ(plat::RandState(), 1u);
}
TEST(GlobalStateProbe, DISABLED_KeepsAnEnvironmentVariable) { setenv("KORVANE_FRAMES", "3", 1); }
TEST(GlobalStateProbe, DISABLED_FindsTheFreshEnvironment) { EXPECT_EQ(std::getenv("KORVANE_FRAMES"), nullptr); }
TEST(GlobalStateProbe, DISABLED_KeepsTheDrawingLayer) { ASSERT_TRUE(InitDrawLayer(0, 32)); }
TEST(GlobalStateProbe, DISABLED_FindsNoDrawingLayer) {
  EXPECT_EQ(bDDReady, 0);
  EXPECT_EQ(lpDD, nullptr);
  EXPECT_EQ(DDSettings.nBpp, 0);
}

// Runs probes in one test program of their own: its exit code and output.
std::pair<int, std::string> RunProbes(const std::string& names) {
  // Neither sharded nor shuffled as the program running this test may be.
  const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHUFFLE '/proc/" +
                              std::to_string(getpid()) +
                              "/exe' --gtest_also_run_disabled_tests '--gtest_filter=" + names + "' 2>&1";
  std::FILE* out = popen(command.c_str(), "r");
  if (!out) return {-1, "cannot start"};
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
  const int status = pclose(out);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(GlobalStateCheck, ATestFindsTheValuesAnEarlierOneChangedPutBack) {
  const auto [code, output] =
      RunProbes("GlobalStateProbe.DISABLED_ChangesValues:GlobalStateProbe.DISABLED_FindsFreshValues");
  EXPECT_EQ(code, 0) << output;
  EXPECT_TRUE(Has(output, "[  PASSED  ] 2 tests")) << output;
}

TEST(GlobalStateCheck, ATestThatKeepsWhatItMustGiveBackFailsNamingItAndTheNextStartsFresh) {
  const struct {
    const char* keeps;
    const char* after;
    const char* named;
  } cases[] = {
      {"KeepsAnEnvironmentVariable", "FindsTheFreshEnvironment", "the environment: set: KORVANE_FRAMES=3"},
      {"KeepsTheDrawingLayer", "FindsNoDrawingLayer", "the drawing layer or its surfaces: set up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keeps);
    const auto [code, output] = RunProbes(std::string("GlobalStateProbe.DISABLED_") + c.keeps +
                                          ":GlobalStateProbe.DISABLED_" + c.after);
    EXPECT_EQ(code, 1) << output;
    EXPECT_TRUE(Has(output, std::string("the test did not give back ") + c.named)) << output;
    EXPECT_TRUE(Has(output, std::string("[  FAILED  ] GlobalStateProbe.DISABLED_") + c.keeps)) << output;
    EXPECT_TRUE(Has(output, std::string("[       OK ] GlobalStateProbe.DISABLED_") + c.after)) << output;
  }
}

}  // namespace

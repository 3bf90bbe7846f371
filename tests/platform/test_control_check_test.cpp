// The values of the test controls that start-up refuses, and those it takes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/test_control_check.h"
#include "tests/support/temp_dir.h"

namespace {

// One setting of one environment variable, and the exact text TestControlProblem must return while
// that variable alone is set; an empty problem means the value is taken.
struct cControlCase {
  const char* variable;
  std::string value;
  std::string problem;  // empty: the value can be used
};

TEST(TestControlCheck, ValuesThatCannotBeUsedAreNamedWithTheirReason) {
  cTempDir dir(false);
  dir.Write("file", std::string("kept"));
  // Every refused number ends in one of these suffixes after `VAR : "value"`. A refused path is
  // named unquoted instead, followed by the system's reason or "not a folder" in parentheses.
  const std::string frames = " is not a number of frames (a whole number from 1)";
  const std::string frame = " is not a frame number (a whole number from 1)";
  const std::string slow = " is not a number of milliseconds (a whole number from 1 to 600000)";
  // The pairs mark the bounds. 2147483647 frames is taken and 2147483648 refused; 600000 ms is
  // taken and 600001 refused. A sign, a trailing space or a unit refuses a number, and the clock
  // names match only in lower case. KORVANE_DUMP_FRAMES names only its bad entry and takes a
  // trailing comma.
  const cControlCase cases[] = {
      {"KORVANE_FRAMES", "120", ""},
      {"KORVANE_FRAMES", "", ""},
      {"KORVANE_FRAMES", "2147483647", ""},
      {"KORVANE_FRAMES", "abc", "KORVANE_FRAMES : \"abc\"" + frames},
      {"KORVANE_FRAMES", "-5", "KORVANE_FRAMES : \"-5\"" + frames},
      {"KORVANE_FRAMES", "0", "KORVANE_FRAMES : \"0\"" + frames},
      {"KORVANE_FRAMES", "+5", "KORVANE_FRAMES : \"+5\"" + frames},
      {"KORVANE_FRAMES", "5 ", "KORVANE_FRAMES : \"5 \"" + frames},
      {"KORVANE_FRAMES", "2147483648", "KORVANE_FRAMES : \"2147483648\"" + frames},
      {"KORVANE_FRAMES", "99999999999999999999", "KORVANE_FRAMES : \"99999999999999999999\"" + frames},
      {"KORVANE_SLOW_LOAD", "3000", ""},
      {"KORVANE_SLOW_LOAD", "600000", ""},
      {"KORVANE_SLOW_LOAD", "0", "KORVANE_SLOW_LOAD : \"0\"" + slow},
      {"KORVANE_SLOW_LOAD", "600001", "KORVANE_SLOW_LOAD : \"600001\"" + slow},
      {"KORVANE_SLOW_LOAD", "3s", "KORVANE_SLOW_LOAD : \"3s\"" + slow},
      {"KORVANE_CLOCK", "virtual", ""},
      {"KORVANE_CLOCK", "real", ""},
      {"KORVANE_CLOCK", "bogus", "KORVANE_CLOCK : \"bogus\" is neither \"virtual\" nor \"real\""},
      {"KORVANE_CLOCK", "Virtual", "KORVANE_CLOCK : \"Virtual\" is neither \"virtual\" nor \"real\""},
      {"KORVANE_DUMP_FRAMES", "1,60,120,", ""},
      {"KORVANE_DUMP_FRAMES", "1,x,3", "KORVANE_DUMP_FRAMES : \"x\"" + frame},
      {"KORVANE_DUMP_FRAMES", "0", "KORVANE_DUMP_FRAMES : \"0\"" + frame},
      {"KORVANE_DUMP_FRAMES", "1,-3", "KORVANE_DUMP_FRAMES : \"-3\"" + frame},
      {"KORVANE_DUMP", dir.Path() + "/new", ""},
      {"KORVANE_DUMP", dir.Path() + "/file", "KORVANE_DUMP : " + dir.Path() + "/file : cannot be written (not a folder)"},
      {"KORVANE_DUMP", dir.Path() + "/none/sub",
       "KORVANE_DUMP : " + dir.Path() + "/none/sub : cannot be written (No such file or directory)"},
      {"KORVANE_TRACE", dir.Path() + "/trace.txt", ""},
      {"KORVANE_TRACE", dir.Path() + "/file", ""},
      {"KORVANE_TRACE", dir.Path(), "KORVANE_TRACE : " + dir.Path() + " : cannot be written (Is a directory)"},
      {"KORVANE_TRACE", dir.Path() + "/none/trace.txt",
       "KORVANE_TRACE : " + dir.Path() + "/none/trace.txt : cannot be written (No such file or directory)"},
  };
  for (const cControlCase& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    setenv(c.variable, c.value.c_str(), 1);
    EXPECT_EQ(plat::TestControlProblem(), c.problem);
    // Unsetting after each case keeps a leftover value, such as a refused dump path, from becoming
    // the problem reported for the next case.
    unsetenv(c.variable);
  }
  // The dump folder is made; the trace's check leaves no file behind and keeps one
  // that was there.
  EXPECT_TRUE(dir.Exists("new"));
  EXPECT_FALSE(dir.Exists("trace.txt"));
  // The plain file was given as a dump folder, which was refused, and as a trace file, which was
  // taken; its unchanged content shows that neither check replaced or truncated it.
  const auto kept = dir.Read("file");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept");
}

}  // namespace

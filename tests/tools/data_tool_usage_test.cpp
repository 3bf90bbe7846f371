// A command line korvane-data cannot use: exit code 2, the reason on the first
// line of standard error, then the usage; nothing on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/dump_text.h"
#include "tests/support/temp_dir.h"
#include "tools/data_tool/data_tool.h"

namespace {

TEST(DataToolUsage, EachUnusableCommandLineSaysWhyBeforeTheUsage) {
  cTempDir dir;  // nothing is read or written: each case is refused first
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } kCases[] = {
      {{}, "no verb given"},
      {{"show", "System.dat"}, "unknown verb 'show'"},
      {{"dump"}, "dump takes one FILE"},
      {{"dump", "a/System.dat", "b/System.dat"}, "dump takes one FILE"},
      {{"upgrade", "System.dat"}, "upgrade takes IN and OUT"},
      {{"kinds", "System.dat"}, "kinds takes nothing more"},
      {{"dump", "System.dat", "--frob"}, "unknown option --frob"},
      {{"dump", "System.dat", "--kind"}, "option --kind needs a value"},
      {{"upgrade", "System.dat", "out.dat", "--palette"}, "option --palette needs a value"},
  };
  for (const auto& c : kCases) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunDataTool(c.args, DataKinds(), out, err), 2) << c.reason;
    EXPECT_EQ(TakeTempFileText(out), "") << c.reason;
    const std::string text = TakeTempFileText(err);
    EXPECT_EQ(text.substr(0, text.find('\n')), std::string("korvane-data: ") + c.reason);
    EXPECT_NE(text.find("\nusage: korvane-data dump FILE"), std::string::npos) << text;
  }
  EXPECT_FALSE(dir.Exists("out.dat"));
}

}  // namespace

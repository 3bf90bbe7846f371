#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/base/held_report_log.h"
#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "app/system_report.h"
#include "platform/sysinfo.h"
#include "tests/support/temp_dir.h"

namespace {

// Each call appends one line, formatted, after the lines before it. (Text with
// percent signs reaches the log through the game's own callers: the first-contact
// tests send a stage path with "%d%s%n" through a real start.)
TEST(ReportLog, LinesAreAppendedInTheirOrderAndTheTraceLogStaysOff) {
  cTempDir dir;
  EXPECT_TRUE(ReportLog("one %d", 1));
  EXPECT_TRUE(ReportLogEC("two %s", "words"));
  EXPECT_TRUE(ReportLogBox("three %02d", 3));
  EXPECT_EQ(dir.ReportLines(), (std::vector<std::string>{"one 1", "two words", "three 03", ErrorBoxLine("three 03")}));
  EXPECT_FALSE(dir.Exists("EC_Game.txt"));  // the trace log stays off
}

TEST(ReportLog, AMissingLogWritesNothing) {
  cTempDir dir(false);
  InitReportLog((dir.Path() + "/Report_Game.txt").c_str());
  std::remove((dir.Path() + "/Report_Game.txt").c_str());
  EXPECT_FALSE(ReportLog("x"));
  EXPECT_FALSE(ReportLogBox("x"));
  EXPECT_FALSE(dir.Exists("Report_Game.txt"));
}

// A start that ends before it runs holds its lines: its own log gets them added at
// its end (made when missing, never emptied); a running copy's log is left as it
// is, and one that was not there is not made, empty or not.
TEST(ReportLog, AStartThatEndsBeforeRunningAddsToItsOwnLogOnly) {
  for (const eHeldLogOwner owner : {eHeldLogOwner::kThisStart, eHeldLogOwner::kRunningCopy}) {
    for (const std::string before : {"", "an earlier run's line\n"}) {
      SCOPED_TRACE(testing::Message() << (owner == eHeldLogOwner::kThisStart ? "its own log" : "a running copy's log")
                                      << (before.empty() ? ", none before" : ", with a line"));
      cTempDir dir(false);
      const std::string path = dir.Path() + "/Report_Game.txt";
      if (!before.empty()) dir.Write("Report_Game.txt", before);
      ASSERT_TRUE(HoldReportLog(path.c_str()));
      EXPECT_EQ(dir.Exists("Report_Game.txt"), !before.empty()) << "made before a line was written";
      ReportLog("the heading");
      EndReportHeading();
      ReportLog("why it ends");
      LeaveReportLog(owner);
      EXPECT_FALSE(ReportLogHeld());
      if (owner == eHeldLogOwner::kRunningCopy && before.empty()) {
        EXPECT_FALSE(dir.Exists("Report_Game.txt"));
        continue;
      }
      const std::vector<unsigned char> bytes = dir.Read("Report_Game.txt");
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                before + (owner == eHeldLogOwner::kThisStart ? "the heading\nwhy it ends\n" : ""));
    }
  }
}

// A number of a system line: the whole text between its label and "MB", or NaN
// when that is no number of the form the pattern gives.
double NumberIn(const std::string& line, const std::string& label, const std::regex& form) {
  std::smatch m;
  if (line.rfind(label, 0) != 0 || line.size() < label.size() + 2 || line.compare(line.size() - 2, 2, "MB") != 0)
    return std::nan("");
  const std::string number = line.substr(label.size(), line.size() - label.size() - 2);
  if (!std::regex_match(number, m, form)) return std::nan("");
  return std::stod(number);
}

// The MemTotal of /proc/meminfo in megabytes (2^20 bytes), read here on our own.
double MemTotalMegabytes() {
  std::ifstream in("/proc/meminfo");
  std::string key, unit;
  double kilobytes = 0;
  while (in >> key >> kilobytes >> unit)
    if (key == "MemTotal:") return kilobytes / 1024;
  return -1;
}

// Each line whole, in the format the report writes it: the totals with three
// decimals ("%.3fMB"), the free values with none and at least three wide
// ("%3.fMB"), all in megabytes of 2^20 bytes; the processor's clock a whole
// number of MHz ("CPU : %s %s %d"); the free disk kept within the int it was
// designed with (2,147,483,647 bytes: 2048 MB as the line rounds it).
TEST(ReportLog, SystemReportLinesAreWholeInTheirFormats) {
  cTempDir dir;
  ASSERT_TRUE(ReportSystemInfo());
  const std::vector<std::string> lines = dir.ReportLines();
  ASSERT_EQ(lines.size(), 7u);
  const plat::SystemFacts facts = plat::ReadSystemFacts();
  EXPECT_EQ(lines[0], "OS : " + facts.osName);
  EXPECT_NE(lines[0].find("Linux"), std::string::npos);
  const std::string cpu = "CPU : " + facts.cpuVendor + " " + facts.cpuBrand + " ";
  EXPECT_EQ(lines[1].rfind(cpu, 0), 0u) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[1].substr(std::min(cpu.size(), lines[1].size())), std::regex("0|[1-9][0-9]*")))
      << lines[1];

  const std::regex decimals("[0-9]+[.][0-9]{3}");
  const std::regex whole("  [0-9]| [1-9][0-9]|[1-9][0-9]{2,}");
  const double memTotal = NumberIn(lines[2], "Mem Total : ", decimals);
  EXPECT_NEAR(memTotal, MemTotalMegabytes(), 0.0005) << lines[2];
  const double memFree = NumberIn(lines[3], "Mem Free : ", whole);
  EXPECT_TRUE(memFree >= 0 && memFree <= memTotal + 1) << lines[3];
  // The address space of a 64-bit process: 2^47 bytes.
  EXPECT_EQ(lines[4], sizeof(void*) == 8 ? "Vir Total : 134217728.000MB" : "Vir Total : 3072.000MB");
  const double virFree = NumberIn(lines[5], "Vir Free : ", whole);
  EXPECT_TRUE(virFree > 0 && virFree <= (sizeof(void*) == 8 ? 134217728 : 3072)) << lines[5];
  const double available = static_cast<double>(std::filesystem::space(dir.Path()).available);
  if (available >= 2147483647.0) {
    EXPECT_EQ(lines[6], "HD Free : 2048MB");
  } else {
    const double diskFree = NumberIn(lines[6], "HD Free : ", whole);
    EXPECT_NEAR(diskFree, available / 1048576, 64) << lines[6];  // other programs write meanwhile
  }
}

}  // namespace

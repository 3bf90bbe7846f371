// The player's files in the real program: a write that fails is told and play
// goes on, and what an ended run left half-written is cleared at the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/user_records.h"
#include "platform/sjis.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

class PlayerFilesRun : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MakeDemoProject(m_dir.Path())); }
  cTempDir m_dir{false};
};

// Title, up twice to the options, in; then cancel, which leaves and writes them.
constexpr const char* kOptionsAndBack = "20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 Z=1\n41 Z=0\n70 X=1\n71 X=0\n";

TEST_F(PlayerFilesRun, OptionsThatCannotBeWrittenAreToldAndPlayGoesOn) {
  cOptionData options;
  options.nVolume = 3;
  ASSERT_EQ(options.Save("user_data\\Option.dat"), 1);
  ASSERT_EQ(::chmod("user_data/Option.dat", 0444), 0);
  const std::vector<unsigned char> before = m_dir.Read("user_data/Option.dat");
  m_dir.Write("keys.txt", std::string(kOptionsAndBack) + "150 DOWN=1\n151 DOWN=0\n");
  cProcessResult r = RunGame(m_dir.Path(), {"KORVANE_FRAMES=160", "KORVANE_INPUT=keys.txt", "KORVANE_TRACE=trace.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("korvane: オプション設定 user_data\\Option.dat の保存に失敗しました！"), std::string::npos)
      << r.output;
  EXPECT_TRUE(m_dir.ReportContains(std::string("MessageBox [") + SJ("エラー") + "] " + SJ("オプション設定 ") +
                                   "user_data\\Option.dat"));
  EXPECT_TRUE(m_dir.ReportContains("user_data\\Option.dat : could not be written (Permission denied)"));
  EXPECT_EQ(m_dir.Read("user_data/Option.dat"), before);
  // Back on the title, which still takes keys; no file written.
  const std::vector<unsigned char> trace = m_dir.Read("trace.txt");
  const std::string text(trace.begin(), trace.end());
  EXPECT_NE(text.find(R"("ev":"mode","from":5,"to":0})"), std::string::npos);
  EXPECT_NE(text.find(R"({"f":150,"ev":"se","n":0})"), std::string::npos);
  EXPECT_EQ(text.find(R"("ev":"file")"), std::string::npos);
}

// Options that cannot be read (mode 000) are not damaged: they stay where they are
// byte for byte, never moved aside nor written over when the player leaves the
// options, and the player is told once at the start that they cannot be read.
// Root reads every file: a test run by root runs the game as another user.
TEST_F(PlayerFilesRun, OptionsThatCannotBeReadStayInPlaceAndAreToldOnce) {
  std::vector<std::string> runner;
  int uid = 0;
  std::string why;
  if (!UnprivilegedRunner(runner, uid, why)) GTEST_SKIP() << why;
  // The other user works in a project of its own, in a folder it can reach; its
  // options alone it cannot read.
  const std::string parent = TempFolderReachableBy(uid, why);
  if (parent.empty()) GTEST_SKIP() << why;
  const cTempDir there(false, parent);
  ASSERT_TRUE(MakeDemoProject(there.Path()));
  cOptionData options;
  options.nVolume = 3;
  ASSERT_EQ(options.Save("user_data\\Option.dat"), 1);
  const std::vector<unsigned char> before = there.Read("user_data/Option.dat");
  there.Write("keys.txt", kOptionsAndBack);
  ASSERT_TRUE(GiveFolderTo(there.Path(), uid));
  ASSERT_EQ(::chmod("user_data/Option.dat", 0), 0);
  cProcessResult r =
      RunGame(there.Path(), {"KORVANE_FRAMES=120", "KORVANE_INPUT=keys.txt", "KORVANE_TRACE=trace.txt"}, {}, runner);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  struct stat st {};
  ASSERT_EQ(::stat("user_data/Option.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0u);
  EXPECT_EQ(there.Read("user_data/Option.dat"), before);
  EXPECT_FALSE(there.Exists("user_data/Option.dat.bak"));
  EXPECT_EQ(there.ReportCount("user_data\\Option.dat : cannot be read (no permission to read); left as it is, the "
                              "defaults are used"),
            1);
  EXPECT_EQ(there.ReportCount(ErrorBoxLine(SJ("オプション設定 user_data\\Option.dat を読み込めません（読み込む権限がありません）！"))),
            1);
  EXPECT_FALSE(there.ReportContains(SJ("は壊れているため読み込めません")));
  EXPECT_FALSE(there.ReportContains("damaged"));
  // Leaving the options writes nothing over them, and says why.
  EXPECT_TRUE(there.ReportContains("user_data\\Option.dat : cannot be read (no permission to read); left as it is, "
                                   "this one is not saved"));
  EXPECT_TRUE(r.Printed("korvane: オプション設定 user_data\\Option.dat の保存に失敗しました！ "
                        "読み込めないファイルのため、上書きしません。"))
      << r.output;
  ::chmod("user_data/Option.dat", 0644);
}

// Options that a later version wrote are left byte for byte when the player
// leaves the options, and the player is told they were not saved, and why;
// damaged ones are kept aside as a copy, the player is told so once, at the
// start, and a sound file is written in their place.
TEST_F(PlayerFilesRun, ALaterVersionsOptionsStayAndDamagedOnesAreKeptAside) {
  cOptionData options;
  options.nVolume = 3;
  ASSERT_EQ(options.Save("user_data\\Option.dat"), 1);
  const std::vector<unsigned char> real = m_dir.Read("user_data/Option.dat");
  auto withVersion = [&real](uint32_t version) {
    std::vector<unsigned char> b = real;
    for (int k = 0; k < 4; ++k) b[static_cast<size_t>(k)] = static_cast<unsigned char>(version >> (8 * k));
    return b;
  };
  const std::string text = "volume=3\n";
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    bool later;
  } cases[] = {{"version 753", withVersion(753), true},
               {"version 999", withVersion(999), true},
               {"version 1000", withVersion(1000), false},
               {"cut short", std::vector<unsigned char>(real.begin(), real.end() - 2), false},
               {"a text", std::vector<unsigned char>(text.begin(), text.end()), false}};
  m_dir.Write("keys.txt", std::string(kOptionsAndBack));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_dir.Write("user_data/Option.dat", c.bytes);
    const cProcessResult r = RunGame(m_dir.Path(), {"KORVANE_FRAMES=120", "KORVANE_INPUT=keys.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.Printed("korvane: オプション設定 user_data\\Option.dat の保存に失敗しました！ "
                        "新しいバージョンで保存されたファイルのため、上書きしません。"),
              c.later)
        << r.output;
    const std::string damaged = "korvane: オプション設定 user_data\\Option.dat は壊れているため読み込めません！ "
                                "初期設定で始めます（壊れたファイルは user_data\\Option.dat.bak として残しました）。\n";
    size_t told = 0;
    for (size_t at = r.output.find(damaged); at != std::string::npos; at = r.output.find(damaged, at + 1)) ++told;
    EXPECT_EQ(told, c.later ? 0u : 1u) << r.output;
    if (c.later) {
      EXPECT_EQ(m_dir.Read("user_data/Option.dat"), c.bytes);
      EXPECT_FALSE(m_dir.Exists("user_data/Option.dat.bak"));
    } else {
      EXPECT_EQ(m_dir.Read("user_data/Option.dat.bak"), c.bytes);
      EXPECT_EQ(m_dir.Read("user_data/Option.dat").size(), 36u);
      EXPECT_TRUE(m_dir.ReportContains("user_data\\Option.dat : damaged; kept as user_data\\Option.dat.bak"));
      std::remove((m_dir.Path() + "/user_data/Option.dat.bak").c_str());
    }
  }
}

TEST_F(PlayerFilesRun, AStartRemovesTheTemporaryFilesOfEndedRunsOnly) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  // This test's own process stands for a copy that is still writing.
  const std::string stale = "user_data/story/.korvane-tmp-" + std::to_string(ended) + "-0";
  const std::string live = "user_data/story/.korvane-tmp-" + std::to_string(::getpid()) + "-0";
  m_dir.Write(stale, std::string("half a slot"));
  m_dir.Write(live, std::string("half a slot"));
  cProcessResult r = RunGame(m_dir.Path(), {"KORVANE_FRAMES=2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(m_dir.Exists(stale));
  EXPECT_TRUE(m_dir.Exists(live));
  EXPECT_TRUE(m_dir.ReportContains("user_data\\story\\.korvane-tmp-" + std::to_string(ended) +
                                   "-0 : left by a run that ended while writing; removed"));
}

}  // namespace

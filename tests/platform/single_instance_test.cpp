#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/single_instance.h"
#include "platform/test_controls.h"
#include "tests/support/temp_dir.h"

namespace {

// A first copy in a child process: it takes the lock, says so through the pipe and
// waits; `closes` decides whether it ends on the close request (SIGTERM).
pid_t StartFirstCopy(bool closes) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGTERM, closes ? SIG_DFL : SIG_IGN);
    const char ok = plat::AcquireInstanceLock() == plat::InstanceLock::kAcquired ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char ok = 0;
  const bool started = read(ready[0], &ok, 1) == 1 && ok == 'y';
  close(ready[0]);
  if (!started && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::make_unique<cTempDir>();
    setenv("KORVANE_LOCK", (m_dir->Path() + "/game.lock").c_str(), 1);
    plat::ReloadTestControls();
  }
  void TearDown() override {
    plat::ReleaseInstanceLock();
    unsetenv("KORVANE_LOCK");
    plat::ReloadTestControls();
  }
  std::unique_ptr<cTempDir> m_dir;
};

// Asked first; a copy that closes is not forced, one that does not close is ended
// by force after the wait, and either way the second copy takes the lock over.
TEST_F(SingleInstance, TheRunningCopyIsAskedFirstThenEndedByForce) {
  const struct {
    bool closes;
    plat::EndCopy result;
    int signal;
  } cases[] = {{true, plat::EndCopy::kEnded, SIGTERM}, {false, plat::EndCopy::kForced, SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closes);
    const pid_t first = StartFirstCopy(c.closes);
    ASSERT_GT(first, 0);
    ASSERT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kHeld);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::EndRunningCopy(500), c.result);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!c.closes) {
      EXPECT_GE(ms, 500);  // the orderly close had its time
    }
    EXPECT_LT(ms, 5000);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal);
    EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
    plat::ReleaseInstanceLock();
  }
}

}  // namespace

namespace {

std::string LockFileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteLockFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A held lock is a running copy whatever its file says: the system's table of
// locks names the holder, which is asked to close.
TEST_F(SingleInstance, AHeldLockCountsWhateverItsFileHolds) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  for (const std::string& text : {std::string("hello\n"), std::string(), std::to_string(gone) + "\n"}) {
    SCOPED_TRACE("file holds \"" + text + "\"");
    const pid_t first = StartFirstCopy(true);
    ASSERT_GT(first, 0);
    WriteLockFile(m_dir->Path() + "/game.lock", text);
    ASSERT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kHeld);
    EXPECT_EQ(plat::EndRunningCopy(500), plat::EndCopy::kEnded);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(LockFileText(m_dir->Path() + "/game.lock"), std::to_string(getpid()) + "\n");
    plat::ReleaseInstanceLock();
  }
}

// A lock file that nobody holds is taken whatever it holds.
TEST_F(SingleInstance, AFreeLockFileIsTakenWhateverItHolds) {
  WriteLockFile(m_dir->Path() + "/game.lock", "12345 and some text that is longer than an id\n");
  ASSERT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
  EXPECT_EQ(LockFileText(m_dir->Path() + "/game.lock"), std::to_string(getpid()) + "\n");
}

// Without KORVANE_LOCK: the user's runtime folder and the temporary folder, both
// under KORVANE_LOCK_ROOT here, named from the user's id whatever the environment
// says; nowhere at all stops the start with both reasons.
class SingleInstancePlace : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::make_unique<cTempDir>();
    for (const char* name : {"KORVANE_LOCK", "KORVANE_LOCK_ROOT", "XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    unsetenv("KORVANE_LOCK");
    plat::ReloadTestControls();
    setenv("KORVANE_LOCK_ROOT", m_dir->Path().c_str(), 1);
    ASSERT_EQ(mkdir((m_dir->Path() + "/tmp").c_str(), 0700), 0);
  }
  void TearDown() override {
    plat::ReleaseInstanceLock();
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    plat::ReloadTestControls();
  }
  std::string Runtime() const { return m_dir->Path() + "/run/user/" + std::to_string(getuid()); }
  std::string InRuntime() const { return Runtime() + "/korvane-game.lock"; }
  std::string Fallback() const { return m_dir->Path() + "/tmp/korvane-game-" + std::to_string(getuid()) + ".lock"; }
  void MakeRuntime() const {
    for (const std::string& folder : {m_dir->Path() + "/run", m_dir->Path() + "/run/user", Runtime()})
      mkdir(folder.c_str(), 0700);
  }

  std::unique_ptr<cTempDir> m_dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(SingleInstancePlace, ARuntimeFolderThatCannotHoldTheLockGivesWayToTheTemporaryFolder) {
  const struct {
    const char* what;
    bool runtime;        // the runtime folder made
    bool fileInItsPlace;  // a file where the runtime folder would be
    std::string expected;
  } cases[] = {{"the runtime folder", true, false, InRuntime()},
               {"no runtime folder", false, false, Fallback()},
               {"a file in its place", false, true, Fallback()}};
  // Whatever the environment names is no place of the lock's.
  setenv("XDG_RUNTIME_DIR", (m_dir->Path() + "/elsewhere").c_str(), 1);
  setenv("TMPDIR", (m_dir->Path() + "/elsewhere").c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(m_dir->Path() + "/run");
    if (c.runtime) MakeRuntime();
    if (c.fileInItsPlace) {
      MakeRuntime();
      rmdir(Runtime().c_str());
      WriteLockFile(Runtime(), "");
    }
    EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
    EXPECT_EQ(plat::InstanceLockPath(), c.expected);
    // Every place that can hold the lock holds it, with this copy's id.
    EXPECT_EQ(LockFileText(Fallback()), std::to_string(getpid()) + "\n");
    plat::ReleaseInstanceLock();
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir->Path() + "/elsewhere"));
  setenv("KORVANE_LOCK_ROOT", "/proc", 1);
  EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kUnavailable);
  const std::string uid = std::to_string(getuid());
  EXPECT_NE(plat::InstanceLockProblem().find("/proc/run/user/" + uid + "/korvane-game.lock: "), std::string::npos)
      << plat::InstanceLockProblem();
  EXPECT_NE(plat::InstanceLockProblem().find("; /proc/tmp/korvane-game-" + uid + ".lock: "), std::string::npos)
      << plat::InstanceLockProblem();
}

// A copy found in either place: one that began while the runtime folder did not
// exist (its lock only in the temporary folder), and one whose runtime folder was
// removed under it (a logout), whose lock in the temporary folder still holds.
TEST_F(SingleInstancePlace, ARunningCopyIsFoundInEitherPlace) {
  const struct {
    const char* what;
    bool runtimeAtFirst;
  } cases[] = {{"the runtime folder made after the first copy started", false},
               {"the runtime folder removed after the first copy started", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(m_dir->Path() + "/run");
    if (c.runtimeAtFirst) MakeRuntime();
    const pid_t first = StartFirstCopy(true);
    ASSERT_GT(first, 0);
    if (c.runtimeAtFirst)
      std::filesystem::remove_all(m_dir->Path() + "/run");
    else
      MakeRuntime();
    EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kHeld);
    EXPECT_EQ(plat::InstanceLockPath(), Fallback());
    EXPECT_EQ(plat::EndRunningCopy(500), plat::EndCopy::kEnded);
    ASSERT_EQ(waitpid(first, nullptr, 0), first);
    plat::ReleaseInstanceLock();
  }
}

}  // namespace

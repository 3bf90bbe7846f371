#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/single_instance.h"
#include "platform/test_controls.h"
#include "tests/support/child_process.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// How long a copy that ends on the close request, or when it is killed, is waited
// for: a bound on a hang, which returns as soon as the copy has let go of the lock.
constexpr uint32_t kCopyClosesWithinMs = 60000;

// A first copy in a child process: it takes the lock and waits; `closes` decides
// whether it ends on the close request (SIGTERM).
pid_t StartFirstCopy(bool closes) {
  return StartChild(
      [closes] {
        signal(SIGTERM, closes ? SIG_DFL : SIG_IGN);
        return plat::AcquireInstanceLock() == plat::InstanceLock::kAcquired;
      },
      WaitForever);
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
// The waits for a copy that closes and for one that was killed only bound a hang:
// how soon a process ends on its signal is the machine's load, not the game's.
TEST_F(SingleInstance, TheRunningCopyIsAskedFirstThenEndedByForce) {
  const struct {
    bool closes;
    uint32_t closeWaitMs;
    plat::EndCopy result;
    int signal;
  } cases[] = {{true, kCopyClosesWithinMs, plat::EndCopy::kEnded, SIGTERM},
               {false, 2000, plat::EndCopy::kForced, SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closes);
    const pid_t first = StartFirstCopy(c.closes);
    ASSERT_GT(first, 0);
    ASSERT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kHeld);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::EndRunningCopy(c.closeWaitMs, kCopyClosesWithinMs), c.result);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!c.closes) {
      EXPECT_GE(ms, c.closeWaitMs);  // the orderly close had its time (a loaded machine only adds to it)
    }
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
    EXPECT_EQ(plat::EndRunningCopy(kCopyClosesWithinMs, kCopyClosesWithinMs), plat::EndCopy::kEnded);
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

// The home folder of a user as the password database names it.
std::string HomeOf(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Without KORVANE_LOCK: the user's runtime folder and the user's home folder (from
// the password database), both under KORVANE_LOCK_ROOT here, named whatever the
// environment says; nowhere at all stops the start with both reasons.
class SingleInstancePlace : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::make_unique<cTempDir>();
    for (const char* name : {"KORVANE_LOCK", "KORVANE_LOCK_ROOT", "XDG_RUNTIME_DIR", "TMPDIR", "HOME"}) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    unsetenv("KORVANE_LOCK");
    plat::ReloadTestControls();
    setenv("KORVANE_LOCK_ROOT", m_dir->Path().c_str(), 1);
    ASSERT_FALSE(HomeOf(getuid()).empty());
    std::filesystem::create_directories(Home());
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
  std::string Home() const { return m_dir->Path() + HomeOf(getuid()); }
  std::string Fallback() const { return Home() + "/.korvane-game.lock"; }
  void MakeRuntime() const {
    for (const std::string& folder : {m_dir->Path() + "/run", m_dir->Path() + "/run/user", Runtime()})
      mkdir(folder.c_str(), 0700);
  }

  std::unique_ptr<cTempDir> m_dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(SingleInstancePlace, ARuntimeFolderThatCannotHoldTheLockGivesWayToTheHomeFolder) {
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
  setenv("HOME", (m_dir->Path() + "/elsewhere").c_str(), 1);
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
  EXPECT_NE(plat::InstanceLockProblem().find("; /proc" + HomeOf(getuid()) + "/.korvane-game.lock: "), std::string::npos)
      << plat::InstanceLockProblem();
}

// A copy found in either place: one that began while the runtime folder did not
// exist (its lock only in the home folder), and one whose runtime folder was
// removed under it (a logout), whose lock in the home folder still holds.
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
    EXPECT_EQ(plat::EndRunningCopy(kCopyClosesWithinMs, kCopyClosesWithinMs), plat::EndCopy::kEnded);
    ASSERT_EQ(waitpid(first, nullptr, 0), first);
    plat::ReleaseInstanceLock();
  }
}

}  // namespace

namespace {

// Whether a process runs (neither gone nor a zombie): a holder signalled by
// mistake would end within the wait of EndRunningCopy.
bool HolderRuns(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() && line[name + 2] != 'Z';
}

// A holder of the test's own, ended with the test whatever it found.
struct cHolderKilledAtEnd {
  pid_t pid;
  ~cHolderKilledAtEnd() {
    if (pid > 0 && HolderRuns(pid)) kill(pid, SIGKILL);
  }
};

// Whether a process has ended within 10 s (a sanitizer build on a loaded machine
// is slow to end one).
bool HolderEnds(pid_t pid) {
  for (int i = 0; i < 10000 && HolderRuns(pid); ++i) usleep(1000);
  return !HolderRuns(pid);
}

// The path of the program a process runs.
std::string ProgramPathOfProcess(pid_t pid) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// Only a running copy of this game of this user is ever asked to close or ended:
// a lock held by another program, whatever its name, is left alone; the holder
// is the process found holding the lock (the one that took it may have ended,
// leaving it to a child), said with its program, its command line (safe to print)
// and whether it still runs, and with the ended process that took the lock.
TEST_F(SingleInstance, AHolderThatIsNoCopyOfTheGameIsNeverSignalled) {
  const std::string path = m_dir->Path() + "/game.lock";
  // A program called as this test program is, that is another program.
  const std::string namesake =
      m_dir->Path() + "/" + std::filesystem::path(ProgramPathOfProcess(getpid())).filename().string();
  std::filesystem::copy_file("/bin/sleep", namesake);
  std::filesystem::permissions(namesake, std::filesystem::perms::owner_all);
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    bool takerEnds;  // the process that took the lock has ended; its child holds it
    std::string said;  // after "process PID (PROGRAM"
  } cases[] = {
      {"another program", "/bin/sleep", {"sleep", "60"}, false, ", command line \"sleep 60\", still running)"},
      {"another program named as the game", namesake, {namesake, "60"}, false,
       ", command line \"" + namesake + " 60\", still running)"},
      {"a command line that is not safe to print", "/bin/sleep", {"it's \x1b[2J\xc3\xa9\\", "60"}, false,
       R"(, command line "'it\'s \x1B[2J\xC3\xA9\\' 60", still running))"},
      {"the process that took the lock has ended", "/bin/sleep", {"sleep", "60"}, true,
       ", command line \"sleep 60\", still running; it holds the lock that process TAKER took, which has ended)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pid_t taker = 0;
    const pid_t holder =
        c.takerEnds ? StartHolderWhoseTakerEnded(path, taker, c.program, c.args) : StartOtherProgramHolding(path, c.program, c.args);
    ASSERT_GT(holder, 0);
    const cHolderKilledAtEnd ended{holder};
    std::string said = c.said;
    if (const size_t at = said.find("TAKER"); at != std::string::npos) said.replace(at, 5, std::to_string(taker));
    ASSERT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kHeld);
    EXPECT_EQ(plat::IdentifyLockHolder(), plat::LockHolder::kOther);
    EXPECT_EQ(plat::EndRunningCopy(200, 200), plat::EndCopy::kNotTheGame);
    EXPECT_EQ(plat::InstanceLockHolder(),
              "process " + std::to_string(holder) + " (" + ProgramPathOfProcess(holder) + said);
    EXPECT_EQ(plat::InstanceLockHolderId(), holder);
    EXPECT_TRUE(HolderRuns(holder)) << "the other program was signalled";
    plat::ReleaseInstanceLock();
    kill(holder, SIGKILL);
    if (!c.takerEnds) waitpid(holder, nullptr, 0);
    ASSERT_TRUE(HolderEnds(holder));
  }
}

// A copy of the game that holds the lock the process that took it left it (that
// process has ended) is found and asked to close, as any running copy is.
TEST_F(SingleInstance, ACopyHoldingTheLockItsTakerLeftIsAskedToClose) {
  pid_t taker = 0;
  const pid_t holder = StartHolderWhoseTakerEnded(m_dir->Path() + "/game.lock", taker);
  ASSERT_GT(holder, 0);
  const cHolderKilledAtEnd ended{holder};
  ASSERT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kHeld);
  EXPECT_EQ(plat::IdentifyLockHolder(), plat::LockHolder::kThisGame);
  EXPECT_EQ(plat::InstanceLockHolderId(), holder);
  EXPECT_NE(plat::InstanceLockHolder().find("still running; it holds the lock that process " + std::to_string(taker) +
                                            " took, which has ended)"),
            std::string::npos)
      << plat::InstanceLockHolder();
  EXPECT_EQ(plat::EndRunningCopy(kCopyClosesWithinMs, kCopyClosesWithinMs), plat::EndCopy::kEnded);
  EXPECT_TRUE(HolderEnds(holder));
}

// The lock file is the player's alone: made with mode 600, an older one that others
// could read (and so hold a lock on) made 600.
TEST_F(SingleInstancePlace, TheLockFilesAreThePlayersAlone) {
  MakeRuntime();
  WriteLockFile(InRuntime(), "4242\n");
  ASSERT_EQ(chmod(InRuntime().c_str(), 0644), 0);
  ASSERT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
  for (const std::string& place : {InRuntime(), Fallback()}) {
    struct stat st {};
    ASSERT_EQ(stat(place.c_str(), &st), 0) << place;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << place;
    EXPECT_EQ(LockFileText(place), std::to_string(getpid()) + "\n") << place;
  }
  EXPECT_EQ(plat::InstanceLockPlacesTaken(), "");
}

// A place that is no file of the player's alone, or lies in a folder others may
// write to, holds no lock and is left as it is: the start goes on in the other
// place. One that another user has taken (their file, their folder, their lock on
// it) is said, with its owner, and so is one in a folder they could take it in.
TEST_F(SingleInstancePlace, APlaceThatIsNoFileOfThePlayersAloneGivesWayToTheOther) {
  const bool root = geteuid() == 0;
  const std::string mine = m_dir->Path() + "/notes.txt";  // a file of the player's
  const std::string other = root ? "owned by user " : "";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string said;  // in the places another user has taken
  } cases[] = {
      {"a symbolic link to a file of the player's", [&] { symlink(mine.c_str(), InRuntime().c_str()); }, ""},
      {"a FIFO", [&] { mkfifo(InRuntime().c_str(), 0600); }, ""},
      {"a folder", [&] { mkdir(InRuntime().c_str(), 0700); }, ""},
      {"a hard link to a file of the player's", [&] { link(mine.c_str(), InRuntime().c_str()); }, ""},
      {root ? "another user's file" : "a file the player cannot open",
       [&] {
         WriteLockFile(InRuntime(), "1\n");
         if (root) {
           chown(InRuntime().c_str(), 65534, 65534);
           chmod(InRuntime().c_str(), 0666);
         } else {
           chmod(InRuntime().c_str(), 0);
         }
       },
       other},
      {"a runtime folder others may write to", [&] { chmod(Runtime().c_str(), 0777); },
       "its folder can be written by other users"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(m_dir->Path() + "/run");
    MakeRuntime();
    WriteLockFile(mine, "the player's notes\n");
    c.make();
    EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
    EXPECT_EQ(plat::InstanceLockPath(), Fallback());
    EXPECT_EQ(LockFileText(Fallback()), std::to_string(getpid()) + "\n");
    EXPECT_EQ(LockFileText(mine), "the player's notes\n");
    if (c.said.empty())
      EXPECT_EQ(plat::InstanceLockPlacesTaken(), "");
    else
      EXPECT_NE(plat::InstanceLockPlacesTaken().find(InRuntime() + ": " + c.said), std::string::npos)
          << plat::InstanceLockPlacesTaken();
    plat::ReleaseInstanceLock();
  }
  if (!root) return;
  // The player's lock file held by a process of another user (one that opened it
  // while it could): that user has taken the place; no copy of the player's runs.
  std::filesystem::remove_all(m_dir->Path() + "/run");
  MakeRuntime();
  const std::string place = InRuntime();
  const pid_t intruder = StartChild(
      [&] {
        const int fd = open(place.c_str(), O_RDWR | O_CREAT, 0600);
        return fd >= 0 && setresuid(65534, 65534, 65534) == 0 && flock(fd, LOCK_EX) == 0;
      },
      WaitForever);
  ASSERT_GT(intruder, 0);
  EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
  EXPECT_EQ(plat::InstanceLockPath(), Fallback());
  EXPECT_NE(plat::InstanceLockPlacesTaken().find(InRuntime() + ": held by process " + std::to_string(intruder) +
                                                  " of user "),
            std::string::npos)
      << plat::InstanceLockPlacesTaken();
  plat::ReleaseInstanceLock();
  kill(intruder, SIGKILL);
  waitpid(intruder, nullptr, 0);
  // A runtime folder another user has made: named with its owner.
  std::filesystem::remove_all(m_dir->Path() + "/run");
  MakeRuntime();
  ASSERT_EQ(chown(Runtime().c_str(), 65534, 65534), 0);
  EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
  EXPECT_EQ(plat::InstanceLockPath(), Fallback());
  EXPECT_NE(plat::InstanceLockPlacesTaken().find(InRuntime() + ": its folder is owned by user "), std::string::npos)
      << plat::InstanceLockPlacesTaken();
}

// The other way round: a home folder that other users may write in holds no lock
// while the runtime folder does, and it is named, not passed over in silence.
TEST_F(SingleInstancePlace, AHomeFolderOthersMayWriteInIsNamedWhenTheRuntimeFolderHoldsTheLock) {
  MakeRuntime();
  ASSERT_EQ(chmod(Home().c_str(), 0777), 0);
  EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
  EXPECT_EQ(plat::InstanceLockPath(), InRuntime());
  EXPECT_FALSE(std::filesystem::exists(Fallback()));
  EXPECT_EQ(plat::InstanceLockPlacesTaken(), Fallback() + ": its folder can be written by other users");
  ASSERT_EQ(chmod(Home().c_str(), 0755), 0);
}

// What AcquireInstanceLock gives a user in a child process: "acquired PATH",
// "held PATH" or "unavailable" followed by the reasons. Run as `uid` (a test run
// by root takes an unprivileged user, so that a folder can be not writable).
std::string AcquireAs(uid_t uid) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (uid != geteuid() && (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
                             setresuid(uid, uid, uid) != 0))
      _exit(3);
    const plat::InstanceLock r = plat::AcquireInstanceLock();
    const std::string text = r == plat::InstanceLock::kAcquired ? "acquired " + plat::InstanceLockPath()
                             : r == plat::InstanceLock::kHeld   ? "held " + plat::InstanceLockPath()
                                                                : "unavailable " + plat::InstanceLockProblem();
    if (write(out[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
    _exit(0);
  }
  close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

// The home folder that the password database names missing, or one the user
// cannot write in: the runtime folder holds the lock alone; with no runtime folder
// either, the start stops and says why for both. A test run by root plays another
// user, who must reach the folders of the lock's places.
TEST_F(SingleInstancePlace, AHomeFolderThatIsMissingOrNotWritableLeavesTheRuntimeFolder) {
  const uid_t uid = geteuid() == 0 ? 65534 : geteuid();
  const std::string home = HomeOf(uid);
  if (home.empty()) GTEST_SKIP() << "no password entry for user " << uid;
  std::string why;
  const std::string parent = TempFolderReachableBy(static_cast<int>(uid), why);
  if (parent.empty()) GTEST_SKIP() << why;
  const cTempDir place(false, parent);
  ASSERT_EQ(chmod(place.Path().c_str(), 0755), 0);
  setenv("KORVANE_LOCK_ROOT", place.Path().c_str(), 1);
  const std::string runtime = place.Path() + "/run/user/" + std::to_string(uid);
  const std::string homePlace = place.Path() + home + "/.korvane-game.lock";
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "a home folder the user cannot write in" : "no home folder");
    std::filesystem::remove_all(place.Path() + home);
    if (made) {
      std::filesystem::create_directories(place.Path() + home);
      ASSERT_EQ(chmod((place.Path() + home).c_str(), 0555), 0);
    }
    std::filesystem::remove_all(place.Path() + "/run");
    std::filesystem::create_directories(runtime);
    ASSERT_EQ(chown(runtime.c_str(), uid, uid), 0);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    EXPECT_EQ(AcquireAs(uid), "acquired " + runtime + "/korvane-game.lock");
    std::filesystem::remove_all(place.Path() + "/run");
    const std::string nowhere = AcquireAs(uid);
    EXPECT_EQ(nowhere.rfind("unavailable " + runtime + "/korvane-game.lock: ", 0), 0u) << nowhere;
    EXPECT_NE(nowhere.find("; " + homePlace + ": " + (made ? "Permission denied" : "No such file or directory")),
              std::string::npos)
        << nowhere;
  }
}

}  // namespace

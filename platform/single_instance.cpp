#include "platform/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/env_value.h"
#include "platform/test_controls.h"

namespace plat {
namespace {

// The lock files this copy holds, and the one another copy was found holding (for
// waiting on it and naming its holder). Read between fork and exec
// (ForgetInstanceLockInChild), hence atomics in a fixed array.
constexpr size_t kMaxPlaces = 2;
std::atomic<int> gHeldFds[kMaxPlaces] = {-1, -1};
std::atomic<int> gWaitFd{-1};
bool gLocked = false;
std::string gLockPath;
std::string gProblem;

// Where the lock lives, named from the user's id alone. The environment differs
// from shell to shell (a desktop's terminal, su, ssh, a cron job: XDG_RUNTIME_DIR
// set or not, TMPDIR anything), so it is never asked: every copy of one user looks
// at the same places. The runtime folder the system makes for the user at login is
// the user's own; the shared temporary folder is there when that one is not (no
// login session, or no such folder on this system). A copy locks every place that
// can hold a lock, so a copy that began while one of them was missing is found in
// the other one.
std::vector<std::string> LockPlaces() {
  if (std::string set = LockPathSetting(); !set.empty()) return {set};
  // KORVANE_LOCK_ROOT, a test control: the two places under a folder of the test's
  // own, so that tests of the places leave the machine's alone.
  const std::string root = EnvValue("KORVANE_LOCK_ROOT");
  const std::string uid = std::to_string(getuid());
  return {root + "/run/user/" + uid + "/korvane-game.lock", root + "/tmp/korvane-game-" + uid + ".lock"};
}

// Opens a place for the lock: a regular file of this user, never through a link.
// -1 with the reason when it cannot be one.
int OpenLockFile(const std::string& path, std::string& why) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    why = path + ": " + (S_ISREG(st.st_mode) ? "owned by another user" : "not a regular file");
    close(fd);
    return -1;
  }
  return fd;
}

void WritePid(int fd) {
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    ssize_t n = pwrite(fd, pid.data(), pid.size(), 0);
    (void)n;  // the lock itself keeps a second copy out; the id only helps find this one
  }
}

// The owner of the lock on our file, from the system's table of locks: lines such
// as "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10952797 0 EOF" (device in hex, then
// the inode). 0 when not found.
pid_t OwnerFromLockTable(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return 0;
  std::ifstream table("/proc/locks");
  std::string line;
  pid_t sameInode = 0;
  while (std::getline(table, line)) {
    if (line.find("->") != std::string::npos) continue;  // a waiter, not an owner
    std::istringstream fields(line);
    std::string number, kind, mode, access, pidText, where;
    if (!(fields >> number >> kind >> mode >> access >> pidText >> where) || kind != "FLOCK") continue;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3 || inode != st.st_ino) continue;
    const long pid = std::strtol(pidText.c_str(), nullptr, 10);
    if (pid <= 0 || pid == getpid()) continue;
    if (major == major(st.st_dev) && minor == minor(st.st_dev)) return static_cast<pid_t>(pid);
    // Layered file systems may show another device than fstat does: the inode
    // alone, when nothing matches better.
    sameInode = static_cast<pid_t>(pid);
  }
  return sameInode;
}

pid_t OwnerFromFile(int fd) {
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(buf, &end, 10);
  if (end == buf || (*end != '\n' && *end != '\0') || pid <= 0 || pid == getpid()) return 0;
  return static_cast<pid_t>(pid);
}

pid_t LockOwner(int fd) {
  if (pid_t owner = OwnerFromLockTable(fd)) return owner;
  return OwnerFromFile(fd);
}

void CloseHeld() {
  for (std::atomic<int>& held : gHeldFds)
    if (const int fd = held.exchange(-1); fd >= 0) close(fd);
  if (const int fd = gWaitFd.exchange(-1); fd >= 0) close(fd);
  gLocked = false;
  gLockPath.clear();
}

// Whether fd is a file this copy already holds (one file reached by two names):
// its second lock would be refused as if another copy held it.
bool HeldAlready(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  for (const std::atomic<int>& held : gHeldFds) {
    struct stat other {};
    const int h = held.load();
    if (h >= 0 && fstat(h, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino) return true;
  }
  return false;
}

// Locks every place that can hold a lock, in their order. One place held by
// another copy is enough to stop: what this attempt took is let go of, and that
// place is kept to wait on.
InstanceLock LockEveryPlace() {
  CloseHeld();
  gProblem.clear();
  size_t taken = 0;
  for (const std::string& path : LockPlaces()) {
    std::string why;
    const int fd = OpenLockFile(path, why);
    if (fd >= 0 && HeldAlready(fd)) {
      close(fd);
      continue;
    }
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (taken < kMaxPlaces) gHeldFds[taken++].store(fd);
      if (gLockPath.empty()) gLockPath = path;
      continue;
    }
    if (fd >= 0 && errno == EWOULDBLOCK) {
      CloseHeld();
      gWaitFd.store(fd);
      gLockPath = path;
      return InstanceLock::kHeld;
    }
    if (fd >= 0) {
      why = path + ": " + std::strerror(errno);
      close(fd);
    }
    gProblem += (gProblem.empty() ? "" : "; ") + why;
  }
  if (taken == 0) return InstanceLock::kUnavailable;
  gLocked = true;
  for (const std::atomic<int>& held : gHeldFds)
    if (const int fd = held.load(); fd >= 0) WritePid(fd);
  return InstanceLock::kAcquired;
}

bool TryLock() { return gLocked || LockEveryPlace() == InstanceLock::kAcquired; }

}  // namespace

InstanceLock AcquireInstanceLock() {
  if (gLocked) return InstanceLock::kAcquired;
  return LockEveryPlace();
}

const std::string& InstanceLockProblem() { return gProblem; }

const std::string& InstanceLockPath() { return gLockPath; }

bool WaitForInstanceLock(uint32_t waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  do {
    if (TryLock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return TryLock();
}

EndCopy EndRunningCopy(uint32_t waitMs) {
  if (gWaitFd.load() < 0 && !gLocked) return EndCopy::kCannotEnd;
  if (TryLock()) return EndCopy::kNoCopy;
  const int fd = gWaitFd.load();
  if (fd < 0) return EndCopy::kCannotEnd;  // no place can hold a lock any more
  const pid_t pid = LockOwner(fd);
  // Held by a process nobody can name, or by one that is gone by now: the lock is
  // let go of within moments when its holder is ending, else it stays held.
  if (pid == 0 || kill(pid, SIGTERM) != 0) {
    if (pid != 0 && errno == EPERM) return EndCopy::kCannotEnd;
    return WaitForInstanceLock(waitMs) ? EndCopy::kNoCopy : EndCopy::kCannotEnd;
  }
  if (WaitForInstanceLock(waitMs)) return EndCopy::kEnded;
  // The orderly close did not come in time (the copy hangs, or ignores the
  // request): it is ended by force, so that two copies never run side by side.
  if (kill(pid, SIGKILL) != 0 && errno != ESRCH) return EndCopy::kCannotEnd;
  return WaitForInstanceLock(waitMs) ? EndCopy::kForced : EndCopy::kStillRunning;
}

void ReleaseInstanceLock() { CloseHeld(); }

void ForgetInstanceLockInChild() {
  for (const std::atomic<int>& held : gHeldFds)
    if (const int fd = held.load(); fd >= 0) close(fd);
  if (const int fd = gWaitFd.load(); fd >= 0) close(fd);
}

}  // namespace plat

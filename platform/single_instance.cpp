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

#include "platform/test_controls.h"

namespace plat {
namespace {

std::atomic<int> gLockFd{-1};  // read between fork and exec (ForgetInstanceLockInChild)
bool gLocked = false;
std::string gLockPath;
std::string gProblem;

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Where the lock may live, in the order tried. A per-user place only: another
// user's file could keep this user's game from ever starting.
std::vector<std::string> LockCandidates() {
  if (std::string set = LockPathSetting(); !set.empty()) return {set};
  std::vector<std::string> places;
  // The runtime folder must be an absolute path to count at all.
  if (std::string run = FromEnvironment("XDG_RUNTIME_DIR"); !run.empty() && run[0] == '/')
    places.push_back(run + "/korvane-game.lock");
  std::string tmp = FromEnvironment("TMPDIR");
  if (tmp.empty() || tmp[0] != '/') tmp = "/tmp";
  places.push_back(tmp + "/korvane-game-" + std::to_string(getuid()) + ".lock");
  return places;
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

bool TryLock() {
  const int fd = gLockFd.load();
  if (fd < 0) return false;
  if (gLocked) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  gLocked = true;
  WritePid(fd);
  return true;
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

// A place after the one this copy can use that another copy holds: one that
// started while this copy's place could not hold a lock yet (a runtime folder that
// did not exist then, made since by another program). -1 when there is none.
int HeldLaterPlace(const std::vector<std::string>& places, size_t used, std::string& heldPath) {
  for (size_t i = used + 1; i < places.size(); ++i) {
    const int fd = open(places[i].c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      heldPath = places[i];
      return fd;
    }
    close(fd);  // free (its lock, if taken just now, goes with the descriptor)
  }
  return -1;
}

}  // namespace

InstanceLock AcquireInstanceLock() {
  if (gLocked) return InstanceLock::kAcquired;
  if (gLockFd.load() >= 0) return TryLock() ? InstanceLock::kAcquired : InstanceLock::kHeld;
  gProblem.clear();
  const std::vector<std::string> places = LockCandidates();
  for (size_t i = 0; i < places.size(); ++i) {
    const std::string& path = places[i];
    std::string why;
    const int fd = OpenLockFile(path, why);
    if (fd >= 0) {
      const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (locked || errno == EWOULDBLOCK) {
        std::string heldPath;
        if (const int held = locked ? HeldLaterPlace(places, i, heldPath) : -1; held >= 0) {
          close(fd);
          gLockFd.store(held);
          gLockPath = heldPath;
          return InstanceLock::kHeld;
        }
        gLockFd.store(fd);
        gLockPath = path;
        if (!locked) return InstanceLock::kHeld;
        gLocked = true;
        WritePid(fd);
        return InstanceLock::kAcquired;
      }
      why = path + ": " + std::strerror(errno);
      close(fd);
    }
    gProblem += (gProblem.empty() ? "" : "; ") + why;
  }
  return InstanceLock::kUnavailable;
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
  const int fd = gLockFd.load();
  if (fd < 0) return EndCopy::kCannotEnd;
  if (TryLock()) return EndCopy::kNoCopy;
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

void ReleaseInstanceLock() {
  const int fd = gLockFd.exchange(-1);
  if (fd >= 0) close(fd);
  gLocked = false;
  gLockPath.clear();
}

void ForgetInstanceLockInChild() {
  const int fd = gLockFd.load();
  if (fd >= 0) close(fd);
}

}  // namespace plat

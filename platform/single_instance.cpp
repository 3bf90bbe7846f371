#include "platform/single_instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
std::string gTaken;
std::string gHolder;
int gHolderPid = 0;

// A user's entry in the password database: name and home folder; false when it
// has none.
bool LookUpUser(uid_t uid, std::string& name, std::string& home) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
  passwd entry {};
  passwd* found = nullptr;
  while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (!found) return false;
  name = found->pw_name ? found->pw_name : "";
  home = found->pw_dir ? found->pw_dir : "";
  return true;
}

// The user's home folder as the password database gives it; empty when it names
// none. HOME is the shell's, and differs between the ways a game is started.
std::string HomeFolder() {
  std::string name, home;
  return LookUpUser(getuid(), name, home) && !home.empty() && home[0] == '/' ? home : std::string();
}

// A user's name with its number, for saying who has taken a place.
std::string UserName(uid_t uid) {
  std::string name, home;
  const std::string number = std::to_string(uid);
  return LookUpUser(uid, name, home) && !name.empty() ? "user " + name + " (" + number + ")" : "user " + number;
}

// Where the lock lives, named from the user's id and the password database alone.
// The environment differs from shell to shell (a desktop's terminal, su, ssh, a
// cron job: XDG_RUNTIME_DIR set or not, HOME anything), so it is never asked:
// every copy of one user looks at the same places. The runtime folder the system
// makes for the user at login is the user's own; the home folder is there when
// that one is not (no login session, or no such folder on this system). Both are
// places no other user can write in, unlike the shared temporary folder. A copy
// locks every place that can hold a lock, so a copy that began while one of them
// was missing is found in the other one.
std::vector<std::string> LockPlaces() {
  if (std::string set = LockPathSetting(); !set.empty()) return {set};
  // KORVANE_LOCK_ROOT, a test control: the two places under a folder of the test's
  // own, so that tests of the places leave the machine's alone.
  const std::string root = EnvValue("KORVANE_LOCK_ROOT");
  const std::string uid = std::to_string(getuid());
  std::vector<std::string> places = {root + "/run/user/" + uid + "/korvane-game.lock"};
  const std::string home = HomeFolder();
  places.push_back(home.empty() ? std::string() : root + (home == "/" ? "" : home) + "/.korvane-game.lock");
  return places;
}

// Who owns a file or folder, when it is not this user: "owned by user NAME (UID)";
// empty for this user's own.
std::string OtherOwner(const struct stat& st) {
  return st.st_uid == geteuid() ? std::string() : "owned by " + UserName(st.st_uid);
}

// Why a place cannot hold the lock, and whether that is because another user has
// taken it (the file or its folder is theirs).
struct cRefusal {
  std::string why;
  bool taken = false;
};

// The folder of a place: another user may neither own it (root may: /run/user)
// nor be able to write in it, or the file could be replaced under the lock.
bool FolderSound(const std::string& path, cRefusal& refusal) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;  // the open says why
  if (st.st_uid != geteuid() && st.st_uid != 0) {
    refusal = {"its folder is " + OtherOwner(st), true};
    return false;
  }
  // Another user could put a file of theirs in the lock's place: said as a place
  // taken is.
  if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != getegid())) {
    refusal = {"its folder can be written by other users", true};
    return false;
  }
  return true;
}

// Opens a place for the lock: a regular file of this user's alone (mode 600, one
// link), never through a link, in a folder no other user can write in. -1, with
// the reason, when it cannot be one.
int OpenLockFile(const std::string& path, cRefusal& refusal) {
  refusal = {};
  if (path.empty()) {
    refusal.why = "no home folder in the password database";
    return -1;
  }
  if (!FolderSound(path, refusal)) {
    refusal.why = path + ": " + refusal.why;
    return -1;
  }
  // Non-blocking: a FIFO in the file's place is never waited on.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  struct stat st {};
  if (fd < 0) {
    const int error = errno;
    const bool there = lstat(path.c_str(), &st) == 0;
    const std::string what = there && S_ISLNK(st.st_mode) ? "a symbolic link" : std::strerror(error);
    const std::string owner = there ? OtherOwner(st) : std::string();
    refusal = {path + ": " + what + (owner.empty() ? "" : ", " + owner), !owner.empty()};
    return -1;
  }
  std::string problem;
  if (fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (const std::string owner = OtherOwner(st); !owner.empty()) {
    problem = (S_ISREG(st.st_mode) ? "" : "not a regular file, ") + owner;
    refusal.taken = true;
  } else if (!S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (st.st_nlink != 1) {
    // Another name of the same file may be any file of the user's, which writing
    // the id would destroy.
    problem = "a file with " + std::to_string(st.st_nlink) + " links";
  } else if ((st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
    // An older lock file that others could read (and so hold a lock on).
    problem = std::string("its mode cannot be made 600 (") + std::strerror(errno) + ")";
  }
  if (problem.empty()) return fd;
  refusal.why = path + ": " + problem;
  close(fd);
  return -1;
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

std::string ReadFirstLine(const std::string& path) {
  std::ifstream f(path);
  std::string line;
  std::getline(f, line);
  return line;
}

// A process's real and effective user, from its status; false when it cannot be read.
bool ProcessUsers(pid_t pid, uid_t& real, uid_t& effective) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 4, "Uid:") != 0) continue;
    std::istringstream fields(line.substr(4));
    unsigned long r = 0, e = 0;
    if (!(fields >> r >> e)) return false;
    real = static_cast<uid_t>(r);
    effective = static_cast<uid_t>(e);
    return true;
  }
  return false;
}

// A process of another user holding the lock on fd: no copy of this user's game,
// but that user taking the place. "held by process PID of user NAME (UID)", or
// empty (this user's, or a holder that cannot be told).
std::string HeldByAnotherUser(int fd) {
  const pid_t pid = OwnerFromLockTable(fd);
  uid_t real = 0, effective = 0;
  if (pid == 0 || !ProcessUsers(pid, real, effective) || effective == geteuid()) return std::string();
  return "held by process " + std::to_string(pid) + " of " + UserName(effective);
}

// Locks every place that can hold a lock, in their order. One place held by
// another copy is enough to stop: what this attempt took is let go of, and that
// place is kept to wait on.
InstanceLock LockEveryPlace() {
  CloseHeld();
  gProblem.clear();
  gTaken.clear();
  size_t taken = 0;
  for (const std::string& path : LockPlaces()) {
    cRefusal refusal;
    const int fd = OpenLockFile(path, refusal);
    if (fd >= 0 && HeldAlready(fd)) {
      close(fd);
      continue;
    }
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (taken < kMaxPlaces) gHeldFds[taken++].store(fd);
      if (gLockPath.empty()) gLockPath = path;
      continue;
    }
    if (fd >= 0) {
      const int error = errno;
      const std::string other = error == EWOULDBLOCK ? HeldByAnotherUser(fd) : std::string();
      if (error == EWOULDBLOCK && other.empty()) {
        CloseHeld();
        gWaitFd.store(fd);
        gLockPath = path;
        return InstanceLock::kHeld;
      }
      refusal = {path + ": " + (other.empty() ? std::string(std::strerror(error)) : other), !other.empty()};
      close(fd);
    }
    gProblem += (gProblem.empty() ? "" : "; ") + refusal.why;
    if (refusal.taken) gTaken += (gTaken.empty() ? "" : "; ") + refusal.why;
  }
  if (taken == 0) return InstanceLock::kUnavailable;
  gLocked = true;
  for (const std::atomic<int>& held : gHeldFds)
    if (const int fd = held.load(); fd >= 0) WritePid(fd);
  return InstanceLock::kAcquired;
}

// The process a pidfd stands for, so that a signal never reaches a process that
// took the id over after the one looked at ended; -1 where the system has none
// (then the id itself is signalled).
int OpenProcess(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

bool SendSignal(int pidfd, pid_t pid, int signal) {
#ifdef SYS_pidfd_send_signal
  if (pidfd >= 0) return syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
#endif
  (void)pidfd;
  return kill(pid, signal) == 0;
}

// The program a process runs, its path without the mark of a file replaced since.
std::string ProgramPath(const std::string& exeLink) {
  char buffer[4096];
  const ssize_t n = readlink(exeLink.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  std::string path(buffer, static_cast<size_t>(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path;
}

// What a process holding the lock is: a running copy of this game of this user
// (the same program: the same file, or one at the same path that a newer build
// replaced), the game of this user started from another place (a program of the
// same name elsewhere: another installation or build), or anything else.
// `program` names what it runs, for saying what holds the lock.
enum class eHolder { kThisGame, kGameElsewhere, kOther };

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

eHolder KindOfHolder(pid_t pid, std::string& program) {
  const std::string proc = "/proc/" + std::to_string(pid);
  program = ProgramPath(proc + "/exe");
  if (program.empty()) program = ReadFirstLine(proc + "/comm");
  uid_t real = 0, effective = 0;
  if (!ProcessUsers(pid, real, effective) || real != getuid() || effective != geteuid()) return eHolder::kOther;
  struct stat theirs {}, ours {};
  if (stat((proc + "/exe").c_str(), &theirs) == 0 && stat("/proc/self/exe", &ours) == 0 &&
      theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino)
    return eHolder::kThisGame;
  const std::string own = ProgramPath("/proc/self/exe");
  const std::string theirPath = ProgramPath(proc + "/exe");
  if (!own.empty() && theirPath == own) return eHolder::kThisGame;
  if (!own.empty() && !theirPath.empty() && FileName(theirPath) == FileName(own)) return eHolder::kGameElsewhere;
  return eHolder::kOther;
}

bool TryLock() { return gLocked || LockEveryPlace() == InstanceLock::kAcquired; }

// The process holding the lock, named in gHolder and gHolderPid, and what it is;
// pid 0 when the lock came free meanwhile (this copy holds it then), or its holder
// cannot be named. The lock's table keeps the id of the process that took a lock
// after that process ended (the lock lives on in another that shares the file),
// and the id may belong to another program by now: what runs under it now decides.
struct cHolder {
  pid_t pid = 0;
  int pidfd = -1;  // open on the holder when it is this game
  eHolder kind = eHolder::kOther;
  bool free = false;
};

cHolder FindHolder() {
  cHolder h;
  gHolder.clear();
  gHolderPid = 0;
  if (gWaitFd.load() < 0 && !gLocked) return h;
  if (TryLock()) {
    h.free = true;
    return h;
  }
  const int fd = gWaitFd.load();
  if (fd < 0) return h;  // no place can hold a lock any more
  const pid_t pid = LockOwner(fd);
  if (pid == 0) {
    gHolder = "a process that cannot be named";
    return h;
  }
  const int pidfd = OpenProcess(pid);
  const bool ended = pidfd < 0 && errno == ESRCH;
  std::string program;
  h.kind = ended ? eHolder::kOther : KindOfHolder(pid, program);
  if (h.kind != eHolder::kThisGame) {
    if (pidfd >= 0) close(pidfd);
    gHolder = "process " + std::to_string(pid) +
              (ended || program.empty() ? std::string(", which has ended") : " (" + program + ")");
    gHolderPid = ended ? 0 : pid;
    h.pid = pid;
    h.free = TryLock();
    return h;
  }
  gHolder = "process " + std::to_string(pid) + " (" + program + ")";
  gHolderPid = pid;
  h.pid = pid;
  h.pidfd = pidfd;
  return h;
}

}  // namespace

LockHolder IdentifyLockHolder() {
  const cHolder h = FindHolder();
  if (h.pidfd >= 0) close(h.pidfd);
  if (h.free) return LockHolder::kNone;
  if (h.pid == 0) return LockHolder::kUnknown;
  switch (h.kind) {
    case eHolder::kThisGame: return LockHolder::kThisGame;
    case eHolder::kGameElsewhere: return LockHolder::kGameElsewhere;
    case eHolder::kOther: break;
  }
  return LockHolder::kOther;
}

InstanceLock AcquireInstanceLock() {
  if (gLocked) return InstanceLock::kAcquired;
  return LockEveryPlace();
}

const std::string& InstanceLockProblem() { return gProblem; }

const std::string& InstanceLockPlacesTaken() { return gTaken; }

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
  const bool noPlace = gWaitFd.load() < 0 && !gLocked;
  const cHolder holder = FindHolder();
  if (noPlace) return EndCopy::kCannotEnd;
  if (holder.free) return EndCopy::kNoCopy;
  // Held by a process nobody can name: the lock is let go of within moments when
  // its holder is ending, else it stays held.
  if (holder.pid == 0) {
    if (gWaitFd.load() < 0) return EndCopy::kCannotEnd;  // no place can hold a lock any more
    return WaitForInstanceLock(waitMs) ? EndCopy::kNoCopy : EndCopy::kCannotEnd;
  }
  // Only a running copy of this game of this user is ever signalled; another
  // installation's player may be playing it: it is theirs to close.
  if (holder.kind != eHolder::kThisGame)
    return holder.kind == eHolder::kGameElsewhere ? EndCopy::kGameElsewhere : EndCopy::kNotTheGame;
  const pid_t pid = holder.pid;
  const int pidfd = holder.pidfd;
  auto finish = [pidfd](EndCopy result) {
    if (pidfd >= 0) close(pidfd);
    return result;
  };
  if (!SendSignal(pidfd, pid, SIGTERM)) {
    if (errno == EPERM) return finish(EndCopy::kCannotEnd);
    return finish(WaitForInstanceLock(waitMs) ? EndCopy::kNoCopy : EndCopy::kCannotEnd);
  }
  if (WaitForInstanceLock(waitMs)) return finish(EndCopy::kEnded);
  // The orderly close did not come in time (the copy hangs, or ignores the
  // request): it is ended by force, so that two copies never run side by side.
  if (!SendSignal(pidfd, pid, SIGKILL) && errno != ESRCH) return finish(EndCopy::kCannotEnd);
  return finish(WaitForInstanceLock(waitMs) ? EndCopy::kForced : EndCopy::kStillRunning);
}

const std::string& InstanceLockHolder() { return gHolder; }

int InstanceLockHolderId() { return gHolderPid; }

void ReleaseInstanceLock() { CloseHeld(); }

void ForgetInstanceLockInChild() {
  for (const std::atomic<int>& held : gHeldFds)
    if (const int fd = held.load(); fd >= 0) close(fd);
  if (const int fd = gWaitFd.load(); fd >= 0) close(fd);
}

}  // namespace plat

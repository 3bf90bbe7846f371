#include "platform/single_instance.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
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

// Text from another process (its program's path, its command line), safe to print
// anywhere: printable ASCII as it is, a backslash doubled, every other byte (control
// bytes, and bytes of any encoding, which the game's texts would misread) as \xNN;
// at most `limit` bytes of it, "..." marking the cut.
std::string PrintableText(const std::string& text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

// A process's command line as a shell would show it, safe to print: its words
// apart, a word with a space or a quote (or none at all) in single quotes, a
// quote in it as \'; at most 200 characters. Empty when it cannot be read (the
// process has ended, or is another user's).
std::string CommandLine(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string raw(4096, '\0');
  file.read(raw.data(), static_cast<std::streamsize>(raw.size()));
  raw.resize(static_cast<size_t>(file.gcount()));
  if (!raw.empty() && raw.back() == '\0') raw.pop_back();
  if (raw.empty()) return std::string();
  std::string line;
  size_t start = 0;
  while (start <= raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    const std::string word = PrintableText(raw.substr(start, end - start), raw.size());
    const bool quoted = word.empty() || word.find_first_of(" '\"") != std::string::npos;
    std::string shown;
    for (char c : word) shown += c == '\'' ? std::string("\\'") : std::string(1, c);
    line += (line.empty() ? "" : " ") + (quoted ? "'" + shown + "'" : shown);
    start = end + 1;
  }
  constexpr size_t kShown = 200;
  return line.size() > kShown ? line.substr(0, kShown) + "..." : line;
}

// Whether a process still runs: it ended when the system has no such process, or
// keeps only its exit status for its parent.
bool StillRuns(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  const std::string stat = ReadFirstLine("/proc/" + std::to_string(pid) + "/stat");
  // "PID (NAME) STATE ...": the name may hold anything, so the last parenthesis.
  const size_t name = stat.rfind(')');
  if (name == std::string::npos) return kill(pid, 0) == 0 || errno != ESRCH;
  return name + 2 >= stat.size() || (stat[name + 2] != 'Z' && stat[name + 2] != 'X');
}

// What is known of a process: "process PID (PROGRAM, command line "WORDS", still
// running)", what cannot be read left out; "process PID (ended)".
std::string DescribeProcess(pid_t pid) {
  const std::string head = "process " + std::to_string(pid);
  if (!StillRuns(pid)) return head + " (ended)";
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string program = ProgramPath(proc + "/exe");
  const std::string words = CommandLine(pid);
  std::string facts = program.empty() ? std::string() : PrintableText(program, 300) + ", ";
  if (!words.empty()) facts += "command line \"" + words + "\", ";
  return head + " (" + facts + "still running)";
}

// The processes holding the lock on fd's file: those with a descriptor open on it
// whose shared open file carries the lock. The system's table of locks names the
// process that took it, which may have ended while another that shares the file
// (a child given the descriptor) holds it on. Only processes whose descriptors
// can be looked at (this user's) are found; this process is left out.
std::vector<pid_t> LockHolders(int fd) {
  std::vector<pid_t> holders;
  struct stat lockFile {};
  if (fstat(fd, &lockFile) != 0) return holders;
  DIR* processes = opendir("/proc");
  if (!processes) return holders;
  while (const dirent* entry = readdir(processes)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || pid == getpid()) continue;
    const std::string proc = std::string("/proc/") + entry->d_name;
    DIR* fds = opendir((proc + "/fd").c_str());
    if (!fds) continue;
    bool holds = false;
    while (const dirent* d = readdir(fds)) {
      if (d->d_name[0] == '.') continue;
      struct stat st {};
      if (stat((proc + "/fd/" + d->d_name).c_str(), &st) != 0 || st.st_dev != lockFile.st_dev ||
          st.st_ino != lockFile.st_ino)
        continue;
      // "lock:\t1: FLOCK  ADVISORY  WRITE 4242 fe:00:10952797 0 EOF": the locks its
      // open file carries.
      std::ifstream info(proc + "/fdinfo/" + d->d_name);
      for (std::string line; std::getline(info, line);)
        if (line.compare(0, 5, "lock:") == 0 && line.find(" FLOCK ") != std::string::npos &&
            line.find("->") == std::string::npos)
          holds = true;
      if (holds) break;
    }
    closedir(fds);
    if (holds) holders.push_back(static_cast<pid_t>(pid));
  }
  closedir(processes);
  std::sort(holders.begin(), holders.end());
  return holders;
}

// Whether two open files hold the same bytes.
bool SameBytes(int a, int b) {
  struct stat sa {}, sb {};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
  std::vector<char> x(1 << 16), y(1 << 16);
  for (off_t at = 0; at < sa.st_size;) {
    const ssize_t n = pread(a, x.data(), x.size(), at);
    if (n <= 0 || pread(b, y.data(), static_cast<size_t>(n), at) != n ||
        std::memcmp(x.data(), y.data(), static_cast<size_t>(n)) != 0)
      return false;
    at += n;
  }
  return true;
}

// Whether a process runs this game's program under another name or in another
// place: a file of the same bytes (a copy, or a renamed one). Its name says
// nothing: another program may be called the same.
bool RunsACopyOfThisProgram(const std::string& exeLink) {
  const int theirs = open(exeLink.c_str(), O_RDONLY | O_CLOEXEC);
  if (theirs < 0) return false;
  const int ours = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  const bool same = ours >= 0 && SameBytes(theirs, ours);
  if (ours >= 0) close(ours);
  close(theirs);
  return same;
}

// What a process holding the lock is: a running copy of this game of this user
// (the same program: the same file, or one at the same path that a newer build
// replaced), the game of this user started from another place (a copy of the same
// program elsewhere or under another name), or anything else: another program,
// whatever its name, or another user's.
enum class eHolder { kThisGame, kGameElsewhere, kOther };

eHolder KindOfHolder(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  uid_t real = 0, effective = 0;
  if (!ProcessUsers(pid, real, effective) || real != getuid() || effective != geteuid()) return eHolder::kOther;
  struct stat theirs {}, ours {};
  if (stat((proc + "/exe").c_str(), &theirs) == 0 && stat("/proc/self/exe", &ours) == 0 &&
      theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino)
    return eHolder::kThisGame;
  const std::string own = ProgramPath("/proc/self/exe");
  if (!own.empty() && ProgramPath(proc + "/exe") == own) return eHolder::kThisGame;
  return RunsACopyOfThisProgram(proc + "/exe") ? eHolder::kGameElsewhere : eHolder::kOther;
}

bool TryLock() { return gLocked || LockEveryPlace() == InstanceLock::kAcquired; }

// The process holding the lock, named in gHolder and gHolderPid, and what it is;
// pid 0 when the lock came free meanwhile (this copy holds it then), or no
// process that still runs can be found holding it. The process the table of locks
// names took the lock, but may have ended while another that shares its file
// holds the lock on, and its id may belong to another program by now: the
// process found holding the lock decides, and is the one ever signalled.
struct cHolder {
  pid_t pid = 0;
  int pidfd = -1;  // open on the holder when it is this game
  eHolder kind = eHolder::kOther;
  bool free = false;
};

// The holder said with what is known of it, and of the process that took the lock
// when that is another.
std::string DescribeHolder(pid_t holder, pid_t taker) {
  std::string text = DescribeProcess(holder);
  if (taker == 0 || taker == holder) return text;
  text.pop_back();  // the closing parenthesis
  return text + "; it holds the lock that process " + std::to_string(taker) + " took, which " +
         (StillRuns(taker) ? "still runs)" : "has ended)");
}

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
  const pid_t taker = LockOwner(fd);
  const std::vector<pid_t> holders = LockHolders(fd);
  pid_t pid = taker;
  if (!holders.empty() && std::find(holders.begin(), holders.end(), taker) == holders.end()) pid = holders.front();
  if (pid == 0) {
    gHolder = "a process that cannot be named";
    return h;
  }
  const int pidfd = OpenProcess(pid);
  if ((pidfd < 0 && errno == ESRCH) || !StillRuns(pid)) {
    // Nobody that still runs found holding it: only the ended process the table
    // (or the file) names, or the one found a moment ago, is known.
    if (pidfd >= 0) close(pidfd);
    gHolder = "a process that cannot be named (" +
              (pid == taker ? "the lock was taken by process " + std::to_string(pid) + ", which has ended"
                            : "process " + std::to_string(pid) + ", found holding it, has ended since") +
              ")";
    h.free = TryLock();
    return h;
  }
  h.kind = KindOfHolder(pid);
  gHolder = DescribeHolder(pid, pid == taker || holders.empty() ? 0 : taker);
  gHolderPid = pid;
  h.pid = pid;
  if (h.kind != eHolder::kThisGame) {
    if (pidfd >= 0) close(pidfd);
    h.free = TryLock();
    return h;
  }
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

EndCopy EndRunningCopy(uint32_t closeWaitMs, uint32_t killedWaitMs) {
  const bool noPlace = gWaitFd.load() < 0 && !gLocked;
  const cHolder holder = FindHolder();
  if (noPlace) return EndCopy::kCannotEnd;
  if (holder.free) return EndCopy::kNoCopy;
  // Held by a process nobody can name: the lock is let go of within moments when
  // its holder is ending, else it stays held.
  if (holder.pid == 0) {
    if (gWaitFd.load() < 0) return EndCopy::kCannotEnd;  // no place can hold a lock any more
    return WaitForInstanceLock(closeWaitMs) ? EndCopy::kNoCopy : EndCopy::kCannotEnd;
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
    return finish(WaitForInstanceLock(closeWaitMs) ? EndCopy::kNoCopy : EndCopy::kCannotEnd);
  }
  if (WaitForInstanceLock(closeWaitMs)) return finish(EndCopy::kEnded);
  // The orderly close did not come in time (the copy hangs, or ignores the
  // request): it is ended by force, so that two copies never run side by side.
  if (!SendSignal(pidfd, pid, SIGKILL) && errno != ESRCH) return finish(EndCopy::kCannotEnd);
  return finish(WaitForInstanceLock(killedWaitMs) ? EndCopy::kForced : EndCopy::kStillRunning);
}

bool WorksInThisFolder(int pid) {
  if (pid <= 0) return false;
  struct stat theirs {}, ours {};
  return stat(("/proc/" + std::to_string(pid) + "/cwd").c_str(), &theirs) == 0 && stat(".", &ours) == 0 &&
         theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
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

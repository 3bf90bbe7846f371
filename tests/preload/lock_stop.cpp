// Loaded into a copy of the game (LD_PRELOAD) by the desktop session tests: it
// stops the copy (SIGSTOP) at a moment of its single-instance lock that the game
// does not fix, so that a test can hold it there while it acts on another copy,
// then let it go on (SIGCONT). Only the lock file that KORVANE_LOCK names counts,
// and LOCK_STOP_AT chooses the moment:
//   "held:N"    after the Nth try for that lock that failed because another
//               process holds it
//   "released"  after the copy has let go of that lock (closed the file it held
//               it on), before anything else
// Nothing else of the game is changed.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

using FlockFn = int (*)(int, int);
using CloseFn = int (*)(int);

std::atomic<int> gHeldTries{0};
// The descriptor on which this copy holds the lock; -1 while it holds none.
std::atomic<int> gLockedFd{-1};
// The copy that took it: a helper process the copy starts closes its own copy of
// the descriptor, which lets go of nothing.
std::atomic<pid_t> gLocker{0};

bool IsTheLockFile(int fd) {
  const char* path = std::getenv("KORVANE_LOCK");
  struct stat lock {}, file {};
  return path && stat(path, &lock) == 0 && fstat(fd, &file) == 0 && lock.st_dev == file.st_dev &&
         lock.st_ino == file.st_ino;
}

const char* StopAt() {
  const char* at = std::getenv("LOCK_STOP_AT");
  return at ? at : "";
}

void StopHere() {
  const int saved = errno;
  raise(SIGSTOP);
  errno = saved;
}

}  // namespace

extern "C" int flock(int fd, int operation) {
  static const FlockFn real = reinterpret_cast<FlockFn>(dlsym(RTLD_NEXT, "flock"));
  const int result = real(fd, operation);
  const int error = errno;
  if (result == 0 && (operation & LOCK_EX) != 0 && IsTheLockFile(fd)) {
    gLockedFd.store(fd);
    gLocker.store(getpid());
  } else if (result != 0 && error == EWOULDBLOCK && std::strncmp(StopAt(), "held:", 5) == 0 && IsTheLockFile(fd)) {
    if (gHeldTries.fetch_add(1) + 1 == std::atoi(StopAt() + 5)) StopHere();
  }
  errno = error;
  return result;
}

extern "C" int close(int fd) {
  static const CloseFn real = reinterpret_cast<CloseFn>(dlsym(RTLD_NEXT, "close"));
  int held = fd;
  const bool locked = fd >= 0 && gLocker.load() == getpid() && gLockedFd.compare_exchange_strong(held, -1);
  const int result = real(fd);
  if (locked && result == 0 && std::strcmp(StopAt(), "released") == 0) StopHere();
  return result;
}

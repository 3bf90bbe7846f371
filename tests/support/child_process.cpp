#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/wait_until.h"

pid_t StartChild(const std::function<bool()>& setUp, const std::function<void()>& then) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const char ok = setUp() ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    close(ready[1]);
    then();
    _exit(3);
  }
  close(ready[1]);
  char ok = 0;
  const bool started = pid > 0 && read(ready[0], &ok, 1) == 1 && ok == 'y';
  close(ready[0]);
  if (!started && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

void WaitForever() {
  for (;;) pause();
}

namespace {

std::string ProgramOf(const std::string& process) {
  char path[4096];
  const ssize_t n = readlink(("/proc/" + process + "/exe").c_str(), path, sizeof path);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace

pid_t StartOtherProgramHolding(const std::string& path) {
  const pid_t pid = StartChild(
      [&] {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
        return fd >= 0 && flock(fd, LOCK_EX) == 0;
      },
      [] { execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr)); });
  // Until the child runs the other program it is still a copy of this one.
  const std::string own = ProgramOf("self");
  if (pid > 0 && !WaitUntil([&] { return ProgramOf(std::to_string(pid)) != own; }, 10000, 1)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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

// Runs `program` with `args`; returns only when it cannot.
void ExecWithArgs(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
}

// Whether a process's command line can be read: empty while it has none yet.
bool HasCommandLine(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  char c = 0;
  return static_cast<bool>(file.get(c));
}

// Until the child runs the other program it is still a copy of this one: waits
// for the change, and for the command line the other program was given, which the
// system shows a moment after the program itself (the lock tests print both).
// False (the child ended) when it does not come.
bool ChildRunsAnotherProgram(pid_t pid) {
  const std::string own = ProgramOf("self");
  const auto changed = [&] {
    const std::string now = ProgramOf(std::to_string(pid));  // empty once it has ended
    return !now.empty() && now != own && HasCommandLine(pid);
  };
  if (WaitUntil(changed, 10000, 1)) return true;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

}  // namespace

pid_t StartOtherProgramHolding(const std::string& path, const std::string& program,
                               const std::vector<std::string>& args) {
  const pid_t pid = StartChild(
      [&] {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
        return fd >= 0 && flock(fd, LOCK_EX) == 0;
      },
      [&] { ExecWithArgs(program, args); });
  return pid > 0 && ChildRunsAnotherProgram(pid) ? pid : -1;
}

pid_t StartHolderWhoseTakerEnded(const std::string& path, pid_t& taker, const std::string& program,
                                 const std::vector<std::string>& args) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  taker = fork();
  if (taker == 0) {
    close(ready[0]);
    // Not closed on exec: the holder keeps the lock in the program it runs.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(2);
    const pid_t holder = fork();
    if (holder == 0) {
      close(ready[1]);
      if (!program.empty()) ExecWithArgs(program, args);
      // A copy of this program that a close request ends, as the game's own does.
      signal(SIGTERM, SIG_DFL);
      sigset_t term;
      sigemptyset(&term);
      sigaddset(&term, SIGTERM);
      sigprocmask(SIG_UNBLOCK, &term, nullptr);
      WaitForever();
    }
    if (write(ready[1], &holder, sizeof holder) != sizeof holder) _exit(2);
    _exit(0);
  }
  close(ready[1]);
  pid_t holder = -1;
  const bool told = taker > 0 && read(ready[0], &holder, sizeof holder) == sizeof holder && holder > 0;
  close(ready[0]);
  if (taker > 0) waitpid(taker, nullptr, 0);
  if (!told) return -1;
  return program.empty() || ChildRunsAnotherProgram(holder) ? holder : -1;
}

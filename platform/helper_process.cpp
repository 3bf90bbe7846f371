#include "platform/helper_process.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/single_instance.h"

namespace plat {
namespace {

std::atomic<pid_t> gForkingParent{0};
std::atomic<int> gPidSink{-1};
volatile sig_atomic_t gInHelper = 0;
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read between fork and exec");

void BeforeFork() { gForkingParent.store(getpid()); }

// Runs in the child between fork and exec: system calls only.
void InForkedChild() {
  gInHelper = 1;
  ForgetInstanceLockInChild();
  sigset_t taken;
  sigemptyset(&taken);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
    signal(sig, SIG_DFL);
    sigaddset(&taken, sig);
  }
  // The thread that forked it may have held them back for the game's own threads.
  sigprocmask(SIG_UNBLOCK, &taken, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The game may have ended between the fork and the line above.
  if (getppid() != gForkingParent.load()) _exit(1);
  if (const int sink = gPidSink.load(); sink >= 0) {
    const pid_t self = getpid();
    ssize_t n = write(sink, &self, sizeof self);
    (void)n;  // a full or closed sink: the asker waits for the box's own end
  }
}

}  // namespace

void GuardHelperProcesses() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(&BeforeFork, nullptr, &InForkedChild); });
}

void SetHelperPidSink(int fd) { gPidSink.store(fd); }

bool InHelperProcess() { return gInHelper != 0; }

void EndHelperForLostWindow() {
  if (const int sink = gPidSink.load(); sink >= 0) {
    const pid_t word = -getpid();
    ssize_t n = write(sink, &word, sizeof word);
    (void)n;  // a full or closed sink: the box is then taken as one that could not be shown
  }
  _exit(1);
}

}  // namespace plat

/*
 * Runs program routines on detached threads. Each thread shares a reference-counted State with the
 * Thread object that started it, so either side can outlive the other. Start blocks until the new
 * thread has made its queue and recorded its id. When the routine returns, the thread removes its
 * queue, records the exit code and the end under the State's mutex, and wakes every waiter.
 * WaitFor, Resume and SafePoint all share that one condition variable, and each waiter rechecks
 * its own predicate on every wake. LeaveRunning raises a process-wide count, which the abandoned
 * thread lowers itself if it ends after all.
 */
#include "platform/thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace plat {

// Shared by the Thread object and the running thread; every field is read and written under mutex,
// and cv is notified at start, at end and on each Resume.
struct Thread::State {
  std::mutex mutex;
  std::condition_variable cv;
  ThreadId id = 0;
  bool started = false;  // the routine is about to run (id known)
  bool ended = false;
  bool left = false;  // given up on while it still ran (counted in ThreadsLeftRunning)
  unsigned exitCode = 0;
  int suspendCount = 0;
};

namespace {
// The running thread's own State, set before anything else in the routine so that SafePoint can
// find its suspend count; empty on threads not started through Thread.
thread_local std::shared_ptr<Thread::State> tSelf;
std::atomic<int> gLeftRunning{0};
}  // namespace

Thread::~Thread() = default;

std::shared_ptr<Thread::State> Thread::Get() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state;
}

bool Thread::Start(std::function<unsigned()> routine) {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (m_state) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->ended) return false;
  }
  // A fresh State for each start, so a State already handed out by Get for an earlier, ended
  // thread keeps its own id and exit code.
  auto state = std::make_shared<State>();
  try {
    std::thread t([state, routine = std::move(routine)]() {
      tSelf = state;
      EnsureQueue();
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->id = CurrentThreadId();
        state->started = true;
      }
      state->cv.notify_all();
      unsigned code = routine();
      RemoveQueue();
      bool wasLeft;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->exitCode = code;
        state->ended = true;
        wasLeft = state->left;
      }
      state->cv.notify_all();
      // A thread that was given up on and has ended after all no longer holds the
      // process to its quick exit.
      if (wasLeft) gLeftRunning.fetch_sub(1);
      tSelf.reset();
    });
    // The State copied into the lambda keeps the thread's data alive after the Thread object is
    // gone, since nothing ever joins.
    t.detach();
  } catch (...) {
    return false;
  }
  {
    std::unique_lock<std::mutex> lock(state->mutex);
    // Start returns only once started is set, so Id is already known to the caller.
    state->cv.wait(lock, [&] { return state->started; });
  }
  m_state = state;
  return true;
}

ThreadId Thread::Id() const {
  auto s = Get();
  if (!s) return 0;
  std::lock_guard<std::mutex> lock(s->mutex);
  return s->id;
}

bool Thread::IsRunning() const {
  auto s = Get();
  if (!s) return false;
  std::lock_guard<std::mutex> lock(s->mutex);
  return !s->ended;
}

bool Thread::WaitFor(uint32_t ms) const {
  auto s = Get();
  if (!s) return true;
  std::unique_lock<std::mutex> lock(s->mutex);
  if (ms == kInfinite) {
    s->cv.wait(lock, [&] { return s->ended; });
    return true;
  }
  // With a predicate, wait_for returns the predicate's value, so false means the routine was still
  // running after ms.
  return s->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return s->ended; });
}

unsigned Thread::ExitCode() const {
  auto s = Get();
  if (!s) return 0;
  std::lock_guard<std::mutex> lock(s->mutex);
  return s->exitCode;
}

int Thread::Suspend() {
  auto s = Get();
  if (!s) return -1;
  std::lock_guard<std::mutex> lock(s->mutex);
  if (s->ended) return -1;
  // Post-increment returns the count before this call, e.g. 0 on the first Suspend; the thread
  // stops at its next SafePoint once the count is above 0.
  return s->suspendCount++;
}

int Thread::Resume() {
  auto s = Get();
  if (!s) return -1;
  int previous;
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->ended) return -1;
    previous = s->suspendCount;
    // The count never goes below 0, so a Resume without a matching Suspend returns 0 and changes
    // nothing.
    if (s->suspendCount > 0) --s->suspendCount;
  }
  // Wakes a SafePoint waiting on this count; WaitFor waiters wake too, recheck ended and sleep
  // again.
  s->cv.notify_all();
  return previous;
}

void Thread::Reset() {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (!m_state) return;
  bool ended;
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    ended = m_state->ended;
  }
  // A running thread is kept, so Reset does nothing until the routine has returned.
  if (ended) m_state.reset();
}

void Thread::LeaveRunning() {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (!m_state) return;
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Counted only while the thread still runs and only once, so a thread that already ended adds
    // nothing.
    if (!m_state->ended && !m_state->left) {
      m_state->left = true;
      gLeftRunning.fetch_add(1);
    }
  }
  m_state.reset();
}

bool Thread::Holds() const { return Get() != nullptr; }

void SafePoint() {
  // The local copy keeps the State alive for the whole wait.
  std::shared_ptr<Thread::State> self = tSelf;
  if (!self) return;
  std::unique_lock<std::mutex> lock(self->mutex);
  self->cv.wait(lock, [&] { return self->suspendCount <= 0; });
}

int ThreadsLeftRunning() { return gLeftRunning.load(); }

void ExitProcessNow(int exitCode) {
  std::fflush(nullptr);
  // _Exit skips atexit handlers and static destructors; the fflush before it writes out every open
  // output stream, which _Exit itself does not do.
  std::_Exit(exitCode);
}

}  // namespace plat

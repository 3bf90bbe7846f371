#include "platform/messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

// How often a blocking wait wakes to run the event pump while the system's events
// cannot be waited for (they must be polled).
constexpr auto kPumpInterval = std::chrono::milliseconds(4);

// One send waiting for (or being run by) the window thread. Guarded by the mutex of
// the queue it was put into.
struct PendingSend {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<LRESULT()> call;  // set for CallOnWindowThread
  LRESULT result = 0;
  bool finished = false;  // the sender may go on
  bool served = false;    // the window thread ran it to the end while the sender waited
  std::condition_variable done;
};
using SendPtr = std::shared_ptr<PendingSend>;

struct Queue {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<MSG> messages;
  std::deque<SendPtr> sends;    // waiting to be served, oldest first
  std::vector<SendPtr> running;  // being served (nested sends stack up here)
  std::set<HWND> closed;         // windows whose sends complete with 0
  bool woken = false;
  bool removed = false;
  // The owner blocks in WaitMessage with nothing posted; watchers (WaitThreadIdle)
  // are told through idleCv.
  bool idle = false;
  int idleWatchers = 0;
  std::condition_variable idleCv;
  // The owner blocks in its event wait (not on cv): a post, send or wake must also
  // end that wait, through eventWake (once per wait).
  bool inEventWait = false;
  EventWake eventWake = nullptr;
};
using QueuePtr = std::shared_ptr<Queue>;

struct WindowEntry {
  ThreadId owner = 0;
  WNDPROC proc = nullptr;
};

struct MessageRegistry {
  std::mutex mutex;
  std::map<ThreadId, QueuePtr> queues;
  std::map<HWND, WindowEntry> windows;
  HWND nextWindow = 1;
};

MessageRegistry& Reg() {
  static MessageRegistry* r = new MessageRegistry;  // never destroyed: threads may outlive static destruction
  return *r;
}

std::atomic<ThreadId> gNextThreadId{1};
thread_local ThreadId tThreadId = 0;
thread_local QueuePtr tQueue;
thread_local EventPump tPump = nullptr;
thread_local EventWait tEventWait = nullptr;

// The thread with an event pump, which a signal wakes, and the pipe that carries
// the signal's wake to a thread that may take locks.
std::atomic<ThreadId> gPumpThread{0};
std::atomic<int> gSignalWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the descriptor");

QueuePtr FindQueue(ThreadId id) {
  MessageRegistry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.queues.find(id);
  return it == r.queues.end() ? nullptr : it->second;
}

bool FindWindow(HWND window, WindowEntry* out) {
  MessageRegistry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(window);
  if (it == r.windows.end()) return false;
  *out = it->second;
  return true;
}

// Queue mutex held: whether the owner's event wait must be ended (once per wait).
EventWake TakeEventWake(Queue& q) {
  if (!q.inEventWait) return nullptr;
  q.inEventWait = false;
  return q.eventWake;
}

// After a change the owner waits for (queue mutex released).
void Notify(Queue& q, EventWake wake) {
  q.cv.notify_all();
  if (wake) wake();
}

bool Push(Queue& q, const MSG& m) {
  EventWake wake;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.removed) return false;
    q.messages.push_back(m);
    wake = TakeEventWake(q);
  }
  Notify(q, wake);
  return true;
}

// Completes a send with 0 for its sender. Queue mutex held.
void Release(PendingSend& s) {
  if (s.finished) return;
  s.result = 0;
  s.finished = true;
  s.done.notify_all();
}

// Releases every waiting and running send to window (0: to any window). Queue mutex held.
void ReleaseSends(Queue& q, HWND window) {
  for (auto it = q.sends.begin(); it != q.sends.end();) {
    if (window == 0 || (*it)->hwnd == window) {
      Release(**it);
      it = q.sends.erase(it);
    } else {
      ++it;
    }
  }
  for (SendPtr& s : q.running)
    if (window == 0 || s->hwnd == window) Release(*s);
}

// Puts a send into the owner's queue and waits until it is finished. False when
// it could not be queued (queue gone, window closing).
bool QueueSendAndWait(const QueuePtr& q, const SendPtr& s) {
  std::unique_lock<std::mutex> lock(q->mutex);
  if (q->removed || q->closed.count(s->hwnd)) return false;
  q->sends.push_back(s);
  q->cv.notify_all();
  if (EventWake wake = TakeEventWake(*q)) {
    lock.unlock();
    wake();
    lock.lock();
  }
  s->done.wait(lock, [&] { return s->finished; });
  return s->served;
}

LRESULT RunSend(PendingSend& s) {
  if (s.call) return s.call();
  WindowEntry w;
  if (!FindWindow(s.hwnd, &w) || !w.proc) return 0;
  return w.proc(s.hwnd, s.message, s.wParam, s.lParam);
}

void RunPump() {
  if (tPump) tPump();
}

bool HasPosted(Queue& q) { return !q.messages.empty(); }

// Queue mutex held.
void SetIdle(Queue& q, bool idle) {
  q.idle = idle;
  if (idle && q.idleWatchers > 0) q.idleCv.notify_all();
}

// Blocks the calling thread, its queue mutex held by lock, until ready() holds or
// the deadline passes; a thread with an event wait blocks there instead, until
// the system's events, a wake or the deadline end it. Returns with the mutex
// held; the caller runs its pump, serves its sends and looks again.
template <class Ready>
void Block(std::unique_lock<std::mutex>& lock, Clock::time_point deadline, Ready ready) {
  Queue& q = *tQueue;
  if (tPump && tEventWait) {
    int ms = -1;
    if (deadline != kNoDeadline) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return;
      ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    q.inEventWait = true;
    lock.unlock();
    const bool waited = tEventWait(ms);
    lock.lock();
    q.inEventWait = false;
    if (waited) return;
    // The system's events must be polled for now: the pump runs again soon.
    deadline = std::min(deadline, Clock::now() + kPumpInterval);
  }
  if (deadline == kNoDeadline)
    q.cv.wait(lock, ready);
  else
    q.cv.wait_until(lock, deadline, ready);
}

// Reads the signal wake pipe and wakes the pump's thread: a signal handler may
// not take the locks a wake needs.
void StartSignalWatcher() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    gSignalWakeFd.store(fds[1]);
    std::thread([fd = fds[0]] {
      char bytes[64];
      for (;;) {
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (ThreadId t = gPumpThread.load()) WakeThread(t);
      }
    }).detach();
  });
}

}  // namespace

ThreadId CurrentThreadId() {
  EnsureQueue();
  return tThreadId;
}

void EnsureQueue() {
  if (tQueue) return;
  if (tThreadId == 0) tThreadId = gNextThreadId.fetch_add(1);
  tQueue = std::make_shared<Queue>();
  MessageRegistry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.queues[tThreadId] = tQueue;
}

void RemoveQueue() {
  if (!tQueue) return;
  {
    MessageRegistry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.queues.erase(tThreadId);
  }
  {
    std::lock_guard<std::mutex> lock(tQueue->mutex);
    tQueue->removed = true;
    ReleaseSends(*tQueue, 0);
    tQueue->idleCv.notify_all();
  }
  tQueue.reset();
  tPump = nullptr;
  tEventWait = nullptr;
}

bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam) {
  QueuePtr q = FindQueue(thread);
  if (!q) return false;
  return Push(*q, MSG{0, message, wParam, lParam});
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowEntry w;
  if (!FindWindow(window, &w)) return false;
  QueuePtr q = FindQueue(w.owner);
  if (!q) return false;
  return Push(*q, MSG{window, message, wParam, lParam});
}

void PostQuitMessage(int exitCode) {
  EnsureQueue();
  Push(*tQueue, MSG{0, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

bool PeekMessage(MSG* msg, bool remove) {
  SafePoint();
  EnsureQueue();
  RunPump();
  ServeSends();
  std::lock_guard<std::mutex> lock(tQueue->mutex);
  if (tQueue->messages.empty()) return false;
  *msg = tQueue->messages.front();
  if (remove) tQueue->messages.pop_front();
  return true;
}

bool PeekMessageIf(MSG* msg, const std::function<bool(const MSG&)>& wanted) {
  SafePoint();
  EnsureQueue();
  RunPump();
  ServeSends();
  // The test runs outside the lock: it may look at windows, which takes other locks.
  std::deque<MSG> copy;
  {
    std::lock_guard<std::mutex> lock(tQueue->mutex);
    copy = tQueue->messages;
  }
  for (const MSG& m : copy) {
    if (!wanted(m)) continue;
    std::lock_guard<std::mutex> lock(tQueue->mutex);
    auto& q = tQueue->messages;
    for (auto it = q.begin(); it != q.end(); ++it) {
      if (it->hwnd == m.hwnd && it->message == m.message && it->wParam == m.wParam && it->lParam == m.lParam) {
        *msg = *it;
        q.erase(it);
        return true;
      }
    }
    return false;
  }
  return false;
}

bool HasPostedMessage(const std::function<bool(const MSG&)>& wanted) {
  EnsureQueue();
  std::deque<MSG> copy;
  {
    std::lock_guard<std::mutex> lock(tQueue->mutex);
    copy = tQueue->messages;
  }
  for (const MSG& m : copy)
    if (wanted(m)) return true;
  return false;
}

bool GetMessage(MSG* msg) {
  for (;;) {
    if (PeekMessage(msg, true)) return msg->message != WM_QUIT;
    WaitMessage();
  }
}

void WaitMessage() {
  EnsureQueue();
  for (;;) {
    RunPump();
    ServeSends();
    std::unique_lock<std::mutex> lock(tQueue->mutex);
    if (HasPosted(*tQueue)) return;
    auto ready = [] { return HasPosted(*tQueue) || !tQueue->sends.empty() || tQueue->woken; };
    if (!ready()) {
      SetIdle(*tQueue, true);
      Block(lock, kNoDeadline, ready);
      SetIdle(*tQueue, false);
    }
    tQueue->woken = false;
  }
}

namespace {

// Queue mutex held: a posted message is there, or a wake came (and is taken).
bool MessageOrWake(Queue& q) {
  if (HasPosted(q)) return true;
  if (!q.woken) return false;
  q.woken = false;
  return true;
}

// The wait of WaitMessageTimeout and WaitMessageUntil: true when a posted message
// or a wake ended it, false at the deadline.
bool WaitMessageOrDeadline(Clock::time_point deadline) {
  for (;;) {
    RunPump();
    ServeSends();
    std::unique_lock<std::mutex> lock(tQueue->mutex);
    if (MessageOrWake(*tQueue)) return true;
    if (Clock::now() >= deadline) return false;
    Block(lock, deadline, [] { return HasPosted(*tQueue) || !tQueue->sends.empty() || tQueue->woken; });
  }
}

}  // namespace

bool WaitMessageTimeout(uint32_t ms) {
  EnsureQueue();
  return WaitMessageOrDeadline(Clock::now() + std::chrono::milliseconds(ms));
}

bool WaitMessageUntil(uint32_t time) {
  EnsureQueue();
  if (IsVirtualClock()) {
    ServeSends();
    {
      std::lock_guard<std::mutex> lock(tQueue->mutex);
      if (MessageOrWake(*tQueue)) return true;
    }
    const int32_t left = static_cast<int32_t>(time - TimeGetTime());
    if (left > 0) Sleep(static_cast<uint32_t>(left));
    return false;
  }
  return WaitMessageOrDeadline(SteadyTimeOf(time));
}

LRESULT DispatchMessage(const MSG& msg) {
  if (msg.hwnd == 0) return 0;
  WindowEntry w;
  if (!FindWindow(msg.hwnd, &w) || !w.proc) return 0;
  return w.proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

HWND RegisterWindow(WNDPROC proc) {
  ThreadId self = CurrentThreadId();
  MessageRegistry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  HWND w = r.nextWindow++;
  r.windows[w] = WindowEntry{self, proc};
  return w;
}

WNDPROC GetWindowProc(HWND window) {
  WindowEntry w;
  return FindWindow(window, &w) ? w.proc : nullptr;
}

WNDPROC SetWindowProc(HWND window, WNDPROC proc) {
  MessageRegistry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(window);
  if (it == r.windows.end()) return nullptr;
  WNDPROC old = it->second.proc;
  it->second.proc = proc;
  return old;
}

std::vector<HWND> RegisteredWindows() {
  MessageRegistry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<HWND> out;
  for (const auto& entry : r.windows) out.push_back(entry.first);
  return out;
}

void UnregisterWindow(HWND window) {
  ThreadId owner = 0;
  {
    MessageRegistry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.windows.find(window);
    if (it == r.windows.end()) return;
    owner = it->second.owner;
    r.windows.erase(it);
  }
  if (QueuePtr q = FindQueue(owner)) {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->closed.insert(window);
    ReleaseSends(*q, window);
    // Messages posted to the window and not yet taken go with it: the thread's
    // next window must not find them (a close request, a sound to play).
    q->messages.erase(std::remove_if(q->messages.begin(), q->messages.end(),
                                     [window](const MSG& m) { return m.hwnd == window; }),
                      q->messages.end());
  }
}

ThreadId WindowThread(HWND window) {
  WindowEntry w;
  return FindWindow(window, &w) ? w.owner : 0;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SafePoint();
  WindowEntry w;
  if (!FindWindow(window, &w)) return 0;
  if (w.owner == CurrentThreadId()) return w.proc ? w.proc(window, message, wParam, lParam) : 0;
  QueuePtr q = FindQueue(w.owner);
  if (!q) return 0;
  auto s = std::make_shared<PendingSend>();
  s->hwnd = window;
  s->message = message;
  s->wParam = wParam;
  s->lParam = lParam;
  QueueSendAndWait(q, s);
  std::lock_guard<std::mutex> lock(q->mutex);
  return s->result;
}

bool CallOnWindowThread(HWND window, std::function<LRESULT()> call, LRESULT* result) {
  SafePoint();
  WindowEntry w;
  if (!FindWindow(window, &w)) return false;
  if (w.owner == CurrentThreadId()) {
    LRESULT r = call();
    if (result) *result = r;
    return true;
  }
  QueuePtr q = FindQueue(w.owner);
  if (!q) return false;
  auto s = std::make_shared<PendingSend>();
  s->hwnd = window;
  s->call = std::move(call);
  bool served = QueueSendAndWait(q, s);
  std::lock_guard<std::mutex> lock(q->mutex);
  if (served && result) *result = s->result;
  return served;
}

int ServeSends() {
  if (!tQueue) return 0;
  int n = 0;
  for (;;) {
    SendPtr s;
    {
      std::lock_guard<std::mutex> lock(tQueue->mutex);
      if (tQueue->sends.empty()) break;
      s = tQueue->sends.front();
      tQueue->sends.pop_front();
      tQueue->running.push_back(s);
    }
    LRESULT r = RunSend(*s);
    {
      std::lock_guard<std::mutex> lock(tQueue->mutex);
      auto& run = tQueue->running;
      run.erase(std::find(run.begin(), run.end(), s));
      if (!s->finished) {
        s->result = r;
        s->served = true;
        s->finished = true;
        s->done.notify_all();
      }
    }
    ++n;
  }
  return n;
}

bool WaitForSends(uint32_t ms) {
  EnsureQueue();
  bool ready;
  {
    std::unique_lock<std::mutex> lock(tQueue->mutex);
    ready = tQueue->cv.wait_for(lock, std::chrono::milliseconds(ms),
                                [] { return !tQueue->sends.empty() || tQueue->woken; });
    tQueue->woken = false;
  }
  ServeSends();
  return ready;
}

bool WaitForSendsAndEvents(uint32_t ms) {
  EnsureQueue();
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    RunPump();
    if (ServeSends() > 0) return true;
    std::unique_lock<std::mutex> lock(tQueue->mutex);
    if (tQueue->woken) {
      tQueue->woken = false;
      return true;
    }
    if (Clock::now() >= deadline) return false;
    Block(lock, deadline, [] { return !tQueue->sends.empty() || tQueue->woken; });
  }
}

void CloseSends(HWND window) {
  WindowEntry w;
  if (!FindWindow(window, &w)) return;
  if (QueuePtr q = FindQueue(w.owner)) {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->closed.insert(window);
    ReleaseSends(*q, window);
  }
}

int WaitingSends(HWND window) {
  WindowEntry w;
  if (!FindWindow(window, &w)) return 0;
  QueuePtr q = FindQueue(w.owner);
  if (!q) return 0;
  std::lock_guard<std::mutex> lock(q->mutex);
  int n = 0;
  for (const SendPtr& s : q->sends)
    if (s->hwnd == window) ++n;
  return n;
}

bool SendsClosed(HWND window) {
  WindowEntry w;
  if (!FindWindow(window, &w)) return true;
  QueuePtr q = FindQueue(w.owner);
  if (!q) return true;
  std::lock_guard<std::mutex> lock(q->mutex);
  return q->removed || q->closed.count(window) != 0;
}

void WakeThread(ThreadId thread) {
  QueuePtr q = FindQueue(thread);
  if (!q) return;
  EventWake wake;
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->woken = true;
    wake = TakeEventWake(*q);
  }
  Notify(*q, wake);
}

bool WaitThreadIdle(ThreadId thread, uint32_t ms) {
  if (thread == 0 || thread == tThreadId) return true;
  QueuePtr q = FindQueue(thread);
  if (!q) return true;
  std::unique_lock<std::mutex> lock(q->mutex);
  ++q->idleWatchers;
  bool idle = q->idleCv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    return q->removed || (q->idle && q->messages.empty() && q->sends.empty());
  });
  --q->idleWatchers;
  return idle;
}

void SetEventPump(EventPump pump, EventWait wait, EventWake wake) {
  EnsureQueue();
  tPump = pump;
  tEventWait = pump ? wait : nullptr;
  {
    std::lock_guard<std::mutex> lock(tQueue->mutex);
    tQueue->eventWake = pump ? wake : nullptr;
  }
  if (pump) {
    gPumpThread.store(tThreadId);
    StartSignalWatcher();
  } else {
    ThreadId self = tThreadId;
    gPumpThread.compare_exchange_strong(self, 0);
  }
}

void WakeEventPumpFromSignal() {
  const int saved = errno;
  const int fd = gSignalWakeFd.load();
  if (fd >= 0) {
    const char byte = 1;
    const ssize_t n = write(fd, &byte, 1);  // a full pipe already holds a wake
    (void)n;
  }
  errno = saved;
}

}  // namespace plat

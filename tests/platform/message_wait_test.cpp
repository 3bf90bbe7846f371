// The blocking waits of a thread: until a time (frame pacing), until work comes
// (the window thread's pump), until another thread has handled what it was sent.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/messages.h"

namespace {

constexpr plat::UINT kWork = plat::WM_USER + 40;

// A thread that owns a queue and reports its id once it has one.
struct QueueThread {
  std::atomic<plat::ThreadId> id{0};
  std::thread thread;
  template <class Body>
  explicit QueueThread(Body body)
      : thread([this, body] {
          id = plat::CurrentThreadId();
          body();
          plat::RemoveQueue();
        }) {
    while (id.load() == 0) std::this_thread::yield();
  }
  ~QueueThread() { thread.join(); }
};

TEST(MessageWait, UntilATimeOnTheVirtualClockMovesTheClockThereUnlessAMessageIsWaiting) {
  plat::UseVirtualClock(true);
  const uint32_t start = plat::TimeGetTime();
  EXPECT_FALSE(plat::WaitMessageUntil(start + 16));
  EXPECT_EQ(plat::TimeGetTime(), start + 16);
  EXPECT_FALSE(plat::WaitMessageUntil(start + 10));  // a time gone by: no wait, the clock stays
  EXPECT_EQ(plat::TimeGetTime(), start + 16);
  plat::PostThreadMessage(plat::CurrentThreadId(), kWork, 0, 0);
  EXPECT_TRUE(plat::WaitMessageUntil(start + 32));
  EXPECT_EQ(plat::TimeGetTime(), start + 16);  // the message first: the clock did not move
  plat::MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, kWork);
  plat::UseVirtualClock(false);
}

TEST(MessageWait, UntilATimeOnTheRealClockEndsForAMessageFromAnotherThread) {
  ASSERT_FALSE(plat::IsVirtualClock());
  const plat::ThreadId self = plat::CurrentThreadId();
  std::thread poster([self] { plat::PostThreadMessage(self, kWork, 0, 0); });
  // An hour away: only the message can end the wait.
  EXPECT_TRUE(plat::WaitMessageUntil(plat::TimeGetTime() + 3600 * 1000));
  poster.join();
  plat::MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, kWork);
  EXPECT_FALSE(plat::WaitMessageUntil(plat::TimeGetTime() - 5));  // a time gone by
}

// A fake system whose events a pump thread waits for.
struct FakeEvents {
  std::mutex mutex;
  std::condition_variable cv;
  bool pending = false;
  int waits = 0;  // event waits begun
};
FakeEvents* gFakeEvents = nullptr;

bool WaitFakeEvents(int) {
  std::unique_lock<std::mutex> lock(gFakeEvents->mutex);
  ++gFakeEvents->waits;
  gFakeEvents->cv.notify_all();
  gFakeEvents->cv.wait(lock, [] { return gFakeEvents->pending; });
  gFakeEvents->pending = false;
  return true;
}
void WakeFakeEvents() {
  {
    std::lock_guard<std::mutex> lock(gFakeEvents->mutex);
    gFakeEvents->pending = true;
  }
  gFakeEvents->cv.notify_all();
}
// Until the pump thread has begun its n-th event wait.
void AwaitEventWait(int n) {
  std::unique_lock<std::mutex> lock(gFakeEvents->mutex);
  gFakeEvents->cv.wait(lock, [n] { return gFakeEvents->waits >= n; });
}

TEST(MessageWait, APumpThreadBlocksInItsEventWaitUntilASendAWakeOrAPostEndsIt) {
  FakeEvents events;
  gFakeEvents = &events;
  std::atomic<plat::HWND> window{0};
  {
    QueueThread pumpThread([&] {
      plat::SetEventPump([] {}, &WaitFakeEvents, &WakeFakeEvents);
      window = plat::RegisterWindow([](plat::HWND, plat::UINT, plat::WPARAM w, plat::LPARAM) -> plat::LRESULT {
        return static_cast<plat::LRESULT>(w) * 2;
      });
      plat::WaitMessage();  // the send is served inside; the wake goes on waiting; the post ends it
      plat::MSG msg;
      EXPECT_TRUE(plat::PeekMessage(&msg, true));
      EXPECT_EQ(msg.message, kWork);
      plat::UnregisterWindow(window);
      plat::SetEventPump(nullptr);
    });
    // Each of these finds the thread blocked in the system's wait, which nothing
    // but the event wake ends: without it the thread would never return.
    AwaitEventWait(1);
    EXPECT_EQ(plat::SendMessage(window, kWork, 21, 0), 42);
    AwaitEventWait(2);
    plat::WakeThread(pumpThread.id);
    AwaitEventWait(3);
    plat::PostThreadMessage(pumpThread.id, kWork, 0, 0);
  }
  gFakeEvents = nullptr;
}

TEST(MessageWait, ASignalsWakeRunsThePumpOfAThreadBlockedOnItsQueue) {
  // No event wait (a headless window thread): the thread sleeps on its queue until
  // something arrives; what a signal handler left for the pump must wake it.
  static std::atomic<bool> requested{false};
  static std::atomic<plat::ThreadId> owner{0};
  requested = false;
  QueueThread pumpThread([] {
    owner = plat::CurrentThreadId();
    plat::SetEventPump([] {
      if (requested.exchange(false)) plat::PostThreadMessage(owner.load(), kWork, 0, 0);
    });
    plat::WaitMessage();
    plat::MSG msg;
    EXPECT_TRUE(plat::PeekMessage(&msg, true));
    EXPECT_EQ(msg.message, kWork);
    plat::SetEventPump(nullptr);
  });
  requested = true;
  plat::WakeEventPumpFromSignal();  // what the handler calls, from this thread instead
}

TEST(MessageWait, IdleOnceAThreadHasHandledWhatWasPostedToIt) {
  std::atomic<int> handled{0};
  QueueThread worker([&] {
    plat::MSG msg;
    while (plat::GetMessage(&msg)) handled.fetch_add(1);
  });
  for (int i = 0; i < 50; ++i) plat::PostThreadMessage(worker.id, kWork, 0, 0);
  EXPECT_TRUE(plat::WaitThreadIdle(worker.id, 10000));
  EXPECT_EQ(handled.load(), 50);
  EXPECT_TRUE(plat::WaitThreadIdle(plat::CurrentThreadId(), 0));  // never waits for itself
  plat::PostThreadMessage(worker.id, plat::WM_QUIT, 0, 0);
}

}  // namespace

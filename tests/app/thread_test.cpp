// The thread class: priming, quit, wait, suspension and the bounded exit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/base/thread.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> gAppMessages{0};
std::atomic<int> gTurns{0};
std::atomic<bool> gRelease{false};

// A well-behaved routine: drains its queue, counts WM_APP, ends on WM_QUIT.
unsigned QueueLoop(void*) {
  for (;;) {
    plat::MSG m;
    while (plat::PeekMessage(&m, true)) {
      if (m.message == plat::WM_QUIT) return 7;
      if (m.message == plat::WM_APP) ++gAppMessages;
    }
    ++gTurns;
    std::this_thread::sleep_for(1ms);
  }
}

// A routine that never looks at its queue.
unsigned Deaf(void*) {
  while (!gRelease.load()) std::this_thread::sleep_for(1ms);
  return 0;
}

unsigned Quick(void*) { return 3; }

// The routines' counters and switch start afresh in every test.
struct ThreadClass : ::testing::Test {
  void SetUp() override {
    gAppMessages = 0;
    gTurns = 0;
    gRelease = false;
  }
};

// Waits until the routine has turned more than `than` times; false when it has
// not within the bound, which only ends a hang.
bool TurnsPast(int than) {
  return WaitUntil([than] { return gTurns.load() > than; }, 10000, 1);
}

TEST_F(ThreadClass, PrimingReachesTheNewQueueAndQuitEndsTheRoutine) {
  cThread t("worker");
  ASSERT_TRUE(t.StartPrimed(&QueueLoop, nullptr));
  plat::ThreadId id = t.ThreadId();
  EXPECT_TRUE(t.IsRunning());
  EXPECT_TRUE(plat::PostThreadMessage(id, plat::WM_QUIT, 0, 0));
  t.Wait();
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(gAppMessages.load(), 1);
  // The queue went with the thread.
  EXPECT_FALSE(plat::PostThreadMessage(id, plat::WM_APP, 0, 0));
}

TEST_F(ThreadClass, WaitCollectsAnEndedThreadAndTheObjectStartsAgain) {
  cThread t("worker");
  ASSERT_TRUE(t.Start(&Quick, nullptr));
  t.Wait();
  EXPECT_FALSE(t.IsRunning());
  t.Wait();  // idle: returns at once
  ASSERT_TRUE(t.Start(&Quick, nullptr));
  t.Wait();
}

// Once suspended the routine finishes the turn it is in, at most, and stops at its
// next queue poll: however long it is then left (however loaded the machine), it
// turns no more until it is resumed, and then it turns again.
TEST_F(ThreadClass, SuspendStopsTheThreadAtItsSafePointUntilResumed) {
  cThread t("worker");
  ASSERT_TRUE(t.Start(&QueueLoop, nullptr));
  ASSERT_TRUE(TurnsPast(0));
  EXPECT_TRUE(t.Suspend());
  const int atSuspend = gTurns.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_LE(gTurns.load(), atSuspend + 1) << "it turned while suspended";
  EXPECT_TRUE(t.Resume());
  EXPECT_TRUE(TurnsPast(atSuspend + 1)) << "it did not go on once resumed";
  t.Exit();
}

TEST_F(ThreadClass, ExitEndsIdleAndSuspendedThreadsCleanly) {
  cTempDir dir;
  for (bool suspended : {false, true}) {
    SCOPED_TRACE(suspended ? "suspended twice" : "idle");
    cThread t("worker");
    ASSERT_TRUE(t.StartPrimed(&QueueLoop, nullptr));
    if (suspended) {
      t.Suspend();
      t.Suspend();
      std::this_thread::sleep_for(10ms);
    }
    // It ends on the quit: nothing is reported of a thread left running.
    t.Exit();
    EXPECT_FALSE(t.IsRunning());
    t.Exit();  // nothing left to end
  }
  EXPECT_TRUE(dir.ReportLines().empty());
  EXPECT_EQ(plat::ThreadsLeftRunning(), 0);
}

TEST_F(ThreadClass, ExitGivesUpOnAThreadThatNeverAnswers) {
  cTempDir dir;
  UseTestClock(true);  // the bound is real time all the same
  cThread t("thDeaf");
  ASSERT_TRUE(t.StartPrimed(&Deaf, nullptr));
  auto start = std::chrono::steady_clock::now();
  t.Exit();
  auto took = std::chrono::steady_clock::now() - start;
  UseTestClock(false);
  // It waited its bound before it gave up (a loaded machine only makes the wait
  // longer), and it returned: nothing hangs on a thread that never answers.
  EXPECT_GE(took, 150ms);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(plat::ThreadsLeftRunning(), 1);
  EXPECT_TRUE(dir.ReportContains("thDeaf : the thread did not end within 200 ms and was left running"));
  // Once the thread ends after all it no longer counts: the process may end in
  // the ordinary way again.
  gRelease = true;
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (plat::ThreadsLeftRunning() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(plat::ThreadsLeftRunning(), 0);
}

}  // namespace

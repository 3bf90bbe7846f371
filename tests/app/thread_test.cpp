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

int TurnsOver(std::chrono::milliseconds span) {
  int before = gTurns.load();
  std::this_thread::sleep_for(span);
  return gTurns.load() - before;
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

TEST_F(ThreadClass, SuspendStopsTheThreadAtItsSafePointUntilResumed) {
  cThread t("worker");
  ASSERT_TRUE(t.Start(&QueueLoop, nullptr));
  EXPECT_TRUE(t.Suspend());
  std::this_thread::sleep_for(20ms);  // it reaches its next queue poll and stops there
  EXPECT_EQ(TurnsOver(30ms), 0);
  EXPECT_TRUE(t.Resume());
  EXPECT_GT(TurnsOver(30ms), 0);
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
    auto start = std::chrono::steady_clock::now();
    t.Exit();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 150ms);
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
  EXPECT_GE(took, 150ms);
  EXPECT_LT(took, 3000ms);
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

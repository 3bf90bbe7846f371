// The thread class: priming, quit, wait, suspension and the bounded exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/base/thread.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_clock.h"
#include "tests/support/thread_end.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> gAppMessages{0};
std::atomic<int> gTurns{0};
std::atomic<bool> gRelease{false};
std::atomic<int> gPolls{0};
std::atomic<bool> gQuitTaken{false};
std::atomic<int> gQuitsFound{-1};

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

// A routine parked in its queue's wait, where a quit reaches it at once: it counts
// each poll of its queue (the first thing a poll does is the thread's safe point)
// and says when it took the quit.
unsigned Parked(void*) {
  for (;;) {
    ++gPolls;
    plat::MSG m;
    if (plat::PeekMessage(&m, true)) {
      if (m.message != plat::WM_QUIT) continue;
      gQuitTaken = true;
      return 7;
    }
    plat::WaitMessage();
  }
}

// A routine that does not look at its queue until it is released; then it counts
// the quits it was sent meanwhile.
unsigned Deaf(void*) {
  while (!gRelease.load()) std::this_thread::sleep_for(1ms);
  int quits = 0;
  plat::MSG m;
  while (plat::PeekMessage(&m, true))
    if (m.message == plat::WM_QUIT) ++quits;
  gQuitsFound = quits;
  return 0;
}

unsigned Quick(void*) { return 3; }

// The routines' counters and switch start afresh in every test.
struct ThreadClass : ::testing::Test {
  void SetUp() override {
    gAppMessages = 0;
    gTurns = 0;
    gRelease = false;
    gPolls = 0;
    gQuitTaken = false;
    gQuitsFound = -1;
  }
};

// Waits until the routine has turned more than `than` times; false when it has
// not within the bound, which only ends a hang.
bool TurnsPast(int than) {
  return WaitUntil([than] { return gTurns.load() > than; }, 60000, 1);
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
  cTempDir dir;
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
  ExpectEndAsExitPromises(dir, "worker");
}

// Exit reaches a thread wherever it waits: parked in its queue's wait (the
// platform's word that it is), held at its safe point by two suspensions (its own
// word: a poll begun after them), or already ended. A thread that took its quit
// ends, and is collected; whether within the rule's bound is the machine's load
// (ExpectEndAsExitPromises): parked, a quit reaches it at once, and a quiet
// machine collects it without a word. One already ended is always collected so.
TEST_F(ThreadClass, ExitEndsParkedSuspendedAndEndedThreads) {
  cTempDir dir;
  enum class eWhere { kParked, kSuspended, kEnded };
  const struct {
    const char* name;  // the thread's, in what is reported of it
    eWhere where;
  } cases[] = {{"parked", eWhere::kParked}, {"suspended twice", eWhere::kSuspended}, {"ended", eWhere::kEnded}};
  std::vector<std::string> mayBeSaid;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gQuitTaken = false;
    cThread t(c.name);
    ASSERT_TRUE(t.StartPrimed(c.where == eWhere::kEnded ? &Quick : &Parked, nullptr));
    if (c.where == eWhere::kEnded)
      ASSERT_TRUE(WaitUntil([&] { return !t.IsAlive(); }, 60000, 1));
    else
      ASSERT_TRUE(plat::WaitThreadIdle(t.ThreadId(), 60000)) << "never parked";
    if (c.where == eWhere::kSuspended) {
      t.Suspend();
      t.Suspend();
      const int polls = gPolls.load();
      ASSERT_TRUE(plat::PostThreadMessage(t.ThreadId(), plat::WM_APP, 0, 0));
      ASSERT_TRUE(WaitUntil([polls] { return gPolls.load() > polls; }, 60000, 1)) << "never woke";
    }
    t.Exit();
    EXPECT_FALSE(t.IsRunning());
    if (c.where == eWhere::kEnded) {
      EXPECT_FALSE(dir.ReportContains(LeftRunningLine(c.name)));
      EXPECT_EQ(plat::ThreadsLeftRunning(), 0);
    } else {
      ExpectEndAsExitPromises(dir, c.name);
      EXPECT_TRUE(gQuitTaken.load()) << "it ended without its quit";
      mayBeSaid.push_back(LeftRunningLine(c.name));
    }
    t.Exit();  // nothing left to end
  }
  // Nothing but what the rule says of a thread left running.
  for (const std::string& line : dir.ReportLines())
    EXPECT_NE(std::find(mayBeSaid.begin(), mayBeSaid.end(), line), mayBeSaid.end()) << line;
}

// The bound is 200 polls, each of a real millisecond at least and each sending the
// quit again: the thread, once it looks, finds the first quit and 200 more.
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
  // the ordinary way again. The bound only ends a hang.
  gRelease = true;
  EXPECT_TRUE(WaitUntil([] { return plat::ThreadsLeftRunning() == 0; }, 60000, 1));
  EXPECT_EQ(gQuitsFound.load(), 201);
}

}  // namespace

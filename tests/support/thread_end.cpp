#include "tests/support/thread_end.h"

#include <gtest/gtest.h>

#include "app/base/thread.h"
#include "platform/thread.h"
#include "tests/support/wait_until.h"

namespace {

// Bounds a hang, not a speed.
constexpr int kThreadEndPatienceMs = 60000;

}  // namespace

std::string LeftRunningLine(const std::string& threadName) {
  return threadName + " : the thread did not end within " + std::to_string(cThread::kExitPolls) +
         " ms and was left running";
}

bool ExpectEndAsExitPromises(const cTempDir& dir, const std::string& threadName) {
  const int said = dir.ReportCount(LeftRunningLine(threadName));
  EXPECT_LE(said, 1) << threadName << " was reported more than once";
  // Collected: nothing of it is left to count. (Left: it is counted, unless it
  // ended between the report and its leaving.)
  if (said == 0) {
    EXPECT_EQ(plat::ThreadsLeftRunning(), 0) << threadName << " was left running without a word";
  }
  EXPECT_TRUE(WaitUntil([] { return plat::ThreadsLeftRunning() == 0; }, kThreadEndPatienceMs, 1))
      << threadName << " was left running and never ended";
  if (said > 0) GTEST_LOG_(INFO) << threadName << " had no turn within the bound of its end and was left running";
  return said > 0;
}

#include "fuzz/play_stall.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/present_slot.h"

namespace {

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A frame presented before the game numbers its frames carries the count of
// frames presented so far instead: it is counted with the frame before it.
constexpr uint64_t kHighestFrameNumber = 1u << 20;

// What the frame sink, the watch thread and the fuzzer share, under gLock.
struct cWatch {
  bool active = false;
  const cFrameCosts* base = nullptr;
  std::string play, input;
  cFrameCosts costs;
  double last = 0;  // the process's seconds when the last frame was presented (or the play began)
  uint64_t lastFrame = 0;
};
std::mutex gLock;
cWatch gWatch;
std::atomic<int> gReportFd{2};
std::once_flag gWatchStarted;

// The base's dearest frame within kStallNear frames of frame n; past its last
// frame, its dearest of all. The first frame, which starts the game (its files
// read, its pictures made), is measured against the base's first alone.
double DearestNear(const cFrameCosts& base, size_t n) {
  if (n <= 1) return base.size() > 1 ? base[1] : 0;
  double dearest = 0;
  const bool near = n < base.size() + kStallNear;
  for (size_t i = near && n > kStallNear + 1 ? n - kStallNear : 2; i < base.size() && (!near || i <= n + kStallNear);
       ++i)
    dearest = std::max(dearest, base[i]);
  return dearest;
}

[[noreturn]] void Stall(uint64_t frame, double spent, bool running) {
  const cFrameCosts& base = *gWatch.base;
  const double dearest = DearestNear(base, frame);
  const int fd = gReportFd.load();
  if (fd != 2) {
    std::fflush(stderr);
    dup2(fd, 2);
  }
  std::fprintf(stderr,
               "play fuzzer: a stall in the %s play: frame %llu %s %.2f s of processor time, past its bound of "
               "%.2f s (%g times %.4f s, the unchanged base's dearest frame within %d frames of it, plus %g s)\n%s",
               gWatch.play.c_str(), static_cast<unsigned long long>(frame), running ? "has taken" : "took", spent,
               StallBound(base, frame), kStallRatio, dearest, kStallNear, kStallFloor, gWatch.input.c_str());
  std::fflush(stderr);
  std::abort();
}

void OnFrame(const plat::PresentedFrame& frame) {
  std::lock_guard<std::mutex> lock(gLock);
  cWatch& w = gWatch;
  if (!w.active) return;
  const double now = ProcessSeconds();
  const uint64_t n = frame.number < kHighestFrameNumber ? frame.number : w.lastFrame;
  if (w.costs.size() <= n) w.costs.resize(n + 1, 0);
  w.costs[n] += now - w.last;
  if (w.base && w.costs[n] > StallBound(*w.base, n)) Stall(n, w.costs[n], false);
  w.last = now;
  w.lastFrame = n;
}

// Every 20 ms: a frame that has run past its bound ends the process while it
// still runs (a step that never ends included).
void Watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard<std::mutex> lock(gLock);
    const cWatch& w = gWatch;
    if (!w.active || !w.base) continue;
    const uint64_t n = w.lastFrame + 1;
    const double spent = ProcessSeconds() - w.last;
    if (spent > StallBound(*w.base, n)) Stall(n, spent, true);
  }
}

}  // namespace

void SetStallReportFd(int fd) { gReportFd.store(fd); }

double StallBound(const cFrameCosts& base, size_t n) { return kStallRatio * DearestNear(base, n) + kStallFloor; }

void BeginFrames(const cFrameCosts* base, const std::string& play, const std::string& input) {
  std::call_once(gWatchStarted, [] {
    plat::SetFrameSink(&OnFrame);
    std::thread(Watch).detach();
  });
  std::lock_guard<std::mutex> lock(gLock);
  gWatch = cWatch{true, base, play, input, {}, ProcessSeconds(), 0};
}

cFrameCosts EndFrames() {
  std::lock_guard<std::mutex> lock(gLock);
  gWatch.active = false;
  return std::move(gWatch.costs);
}

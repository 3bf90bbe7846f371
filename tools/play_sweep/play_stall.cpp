#include "tools/play_sweep/play_stall.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/base/set_up_watch.h"
#include "platform/present_slot.h"

namespace {

double StallClockSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A frame presented before the game numbers its frames carries the count of
// frames presented so far instead: it is counted with the frame before it.
constexpr uint64_t kStallHighestFrameNumber = 1u << 20;

// A part of the set-up that has begun and not ended. A part the base never ran
// is not counted: its time goes where it would go without it.
struct cOpenSetUpPart {
  std::string name;
  bool counted = true;
  double spent = 0;
};

// What the frame sink, the set-up watcher, the watch thread and the fuzzer
// share, under gStallLock.
struct cStallState {
  bool active = false;
  const cPlayCosts* base = nullptr;
  std::string play, input;
  cPlayCosts costs;
  std::vector<cOpenSetUpPart> open;
  double last = 0;     // the process's seconds when the last cost was taken
  double pending = 0;  // the cost of the frame being made so far, outside the parts
  uint64_t lastFrame = 0;
  bool stop = false;  // the watch thread ends
};
std::mutex gStallLock;
std::condition_variable gStallWake;
cStallState gStall;
std::thread gStallThread;
std::atomic<int> gStallReportFd{2};
std::atomic<StallAction> gStallAction{nullptr};

// The base's dearest frame within kStallNear frames of frame n; past its last
// frame, its dearest of all. The first frame, which starts the game, is measured
// against the base's first alone.
double DearestFrameNear(const std::vector<double>& base, size_t n) {
  if (n <= 1) return base.size() > 1 ? base[1] : 0;
  double dearest = 0;
  const bool near = n < base.size() + kStallNear;
  for (size_t i = near && n > kStallNear + 1 ? n - kStallNear : 2; i < base.size() && (!near || i <= n + kStallNear);
       ++i)
    dearest = std::max(dearest, base[i]);
  return dearest;
}

double DearestPartRun(const cPlayCosts& base, const std::string& part) {
  const auto it = base.parts.find(part);
  if (it == base.parts.end() || it->second.empty()) return -1;
  return *std::max_element(it->second.begin(), it->second.end());
}

cOpenSetUpPart* InnermostCountedPart(cStallState& w) {
  for (auto it = w.open.rbegin(); it != w.open.rend(); ++it)
    if (it->counted) return &*it;
  return nullptr;
}

// The time since the last cost taken goes to the innermost counted part, or to
// the frame being made.
void TakeStallCost(cStallState& w) {
  const double now = StallClockSeconds();
  if (cOpenSetUpPart* part = InnermostCountedPart(w))
    part->spent += now - w.last;
  else
    w.pending += now - w.last;
  w.last = now;
}

void EndOnStall(const std::string& message) {
  const int fd = gStallReportFd.load();
  if (fd != 2) {
    std::fflush(stderr);
    dup2(fd, 2);
  }
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
  std::abort();
}

// Tells the stall (under gStallLock); an action that returns ends the watch of the play.
void Stall(cStallState& w, const std::string& what, double spent, bool running, double bound, double dearest,
           const char* peer) {
  char text[512];
  std::snprintf(text, sizeof text,
                "play fuzzer: a stall in the %s play: %s %s %.2f s of processor time, past its bound of %.2f s "
                "(%g times %.4f s, %s, plus %g s)\n",
                w.play.c_str(), what.c_str(), running ? "has taken" : "took", spent, bound, kStallRatio, dearest,
                peer, kStallFloor);
  const std::string message = text + w.input;
  const StallAction action = gStallAction.load();
  (action ? action : &EndOnStall)(message);
  w.active = false;
}

std::string StallFrameName(uint64_t frame) { return "frame " + std::to_string(frame); }

void CheckFrameCost(cStallState& w, uint64_t frame, double spent, bool running) {
  const double bound = FrameBound(*w.base, frame);
  if (spent <= bound) return;
  char peer[64];
  std::snprintf(peer, sizeof peer, "the unchanged base's dearest frame within %d frames of it", kStallNear);
  Stall(w, StallFrameName(frame), spent, running, bound, DearestFrameNear(w.base->frames, frame), peer);
}

void CheckPartCost(cStallState& w, const cOpenSetUpPart& part, bool running) {
  const double bound = PartBound(*w.base, part.name);
  if (part.spent <= bound) return;
  Stall(w, StallFrameName(w.lastFrame + 1) + "'s set-up part \"" + part.name + "\"", part.spent, running, bound,
        DearestPartRun(*w.base, part.name), "the unchanged base's dearest run of it");
}

void OnStallFrame(const plat::PresentedFrame& frame) {
  std::lock_guard<std::mutex> lock(gStallLock);
  cStallState& w = gStall;
  if (!w.active) return;
  TakeStallCost(w);
  const uint64_t n = frame.number < kStallHighestFrameNumber ? frame.number : w.lastFrame;
  if (w.costs.frames.size() <= n) w.costs.frames.resize(n + 1, 0);
  w.costs.frames[n] += w.pending;
  w.pending = 0;
  w.lastFrame = n;
  if (w.base) CheckFrameCost(w, n, w.costs.frames[n], false);
}

void OnStallSetUpPart(const char* name, bool begins) {
  std::lock_guard<std::mutex> lock(gStallLock);
  cStallState& w = gStall;
  if (!w.active) return;
  TakeStallCost(w);
  if (begins) {
    w.open.push_back({name, !w.base || PartBound(*w.base, name) >= 0, 0});
    return;
  }
  // The innermost part of the name ends (with any left open inside it).
  auto it = std::find_if(w.open.rbegin(), w.open.rend(), [&](const cOpenSetUpPart& p) { return p.name == name; });
  if (it == w.open.rend()) return;
  const cOpenSetUpPart part = *it;
  w.open.erase(std::next(it).base(), w.open.end());
  if (!part.counted) return;
  w.costs.parts[part.name].push_back(part.spent);
  if (w.base) CheckPartCost(w, part, false);
}

// Every 20 ms: a part or a frame that has run past its bound is told while it
// still runs (a step that never ends included).
void StallWatchLoop() {
  std::unique_lock<std::mutex> lock(gStallLock);
  for (;;) {
    gStallWake.wait_for(lock, std::chrono::milliseconds(20), [] { return gStall.stop; });
    cStallState& w = gStall;
    if (w.stop) return;
    if (!w.active || !w.base) continue;
    TakeStallCost(w);
    if (const cOpenSetUpPart* part = InnermostCountedPart(w))
      CheckPartCost(w, *part, true);
    else
      CheckFrameCost(w, w.lastFrame + 1, w.pending, true);
  }
}

}  // namespace

double FrameBound(const cPlayCosts& base, size_t n) { return kStallRatio * DearestFrameNear(base.frames, n) + kStallFloor; }

double PartBound(const cPlayCosts& base, const std::string& part) {
  const double dearest = DearestPartRun(base, part);
  return dearest < 0 ? -1 : kStallRatio * dearest + kStallFloor;
}

void SetStallAction(StallAction action) { gStallAction.store(action); }

void SetStallReportFd(int fd) { gStallReportFd.store(fd); }

void StartStallWatch(const cPlayCosts* base, const std::string& play, const std::string& input) {
  StopStallWatch();
  {
    std::lock_guard<std::mutex> lock(gStallLock);
    gStall = cStallState();
    gStall.active = true;
    gStall.base = base;
    gStall.play = play;
    gStall.input = input;
    gStall.last = StallClockSeconds();
  }
  plat::SetFrameSink(&OnStallFrame);
  SetSetUpWatcher(&OnStallSetUpPart);
  gStallThread = std::thread(StallWatchLoop);
}

cPlayCosts StopStallWatch() {
  SetSetUpWatcher(nullptr);
  plat::SetFrameSink(nullptr);
  cPlayCosts costs;
  {
    std::lock_guard<std::mutex> lock(gStallLock);
    gStall.active = false;
    gStall.stop = true;
    costs = std::move(gStall.costs);
  }
  gStallWake.notify_all();
  if (gStallThread.joinable()) gStallThread.join();
  return costs;
}

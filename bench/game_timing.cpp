// The whole game, run as app/main.cpp runs it, with a frame sink that notes when
// each frame is presented. Run in a project folder, with the test controls the
// tools/bench_idle.sh and tools/bench_startup.sh scripts give it.
//
//   bench_game_timing idle      the CPU time of the process per frame and the
//                               spread of the interval between presented frames,
//                               over the frames after the first 120 (start-up and
//                               the title's fade are left out)
//   bench_game_timing startup   the wall-clock time of the first presented frame
//                               (CLOCK_REALTIME, ns), for the caller to subtract
//                               its own start time from
//
// Prints name=value lines once the game has ended.
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/win_main.h"
#include "platform/clock.h"
#include "platform/present_slot.h"
#include "platform/termination.h"
#include "platform/test_controls.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

constexpr size_t kWarmFrames = 120;
constexpr size_t kMaxFrames = 1000000;

// Written by the drawing thread's sink only; read once the game has ended.
std::vector<int64_t> gPresentedNs;
int64_t gFirstFrameRealtimeNs = 0;
double gCpuAtWarm = 0, gCpuAtLast = 0;

int64_t NowNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double ProcessCpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(r.ru_utime) + seconds(r.ru_stime);
}

void OnFrame(const plat::PresentedFrame&) {
  const size_t n = gPresentedNs.size();
  if (n >= kMaxFrames) return;
  if (n == 0) gFirstFrameRealtimeNs = NowNs(CLOCK_REALTIME);
  gPresentedNs.push_back(NowNs(CLOCK_MONOTONIC));
  const double cpu = ProcessCpuSeconds();
  if (n + 1 == kWarmFrames) gCpuAtWarm = cpu;
  gCpuAtLast = cpu;
}

int RunGame() {
  if (plat::WantsVirtualClock()) plat::UseVirtualClock(true);
  plat::InstallTerminationHandler();
  plat::SetFrameSink(&OnFrame);
  const int exitCode = WinMain("", plat::SW_SHOWNORMAL);
  plat::SetFrameSink(nullptr);
  plat::ShutdownWindowSystem();
  return exitCode;
}

void PrintIdle() {
  const size_t n = gPresentedNs.size();
  if (n < kWarmFrames + 2) {
    std::printf("error=too few frames (%zu)\n", n);
    return;
  }
  std::vector<double> intervals;
  for (size_t i = kWarmFrames; i < n; ++i) intervals.push_back((gPresentedNs[i] - gPresentedNs[i - 1]) / 1e6);
  double mean = 0;
  for (double v : intervals) mean += v;
  mean /= static_cast<double>(intervals.size());
  double var = 0;
  for (double v : intervals) var += (v - mean) * (v - mean);
  const double sd = std::sqrt(var / static_cast<double>(intervals.size()));
  const size_t measured = n - kWarmFrames;
  std::printf("frames=%zu\n", n);
  std::printf("interval_mean_ms=%.3f\n", mean);
  std::printf("cpu_ms_per_frame=%.3f\n", (gCpuAtLast - gCpuAtWarm) * 1000.0 / static_cast<double>(measured));
  std::printf("interval_sd_ms=%.3f\n", sd);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "idle" && mode != "startup") {
    std::fprintf(stderr, "usage: bench_game_timing idle|startup (in a project folder)\n");
    return 2;
  }
  gPresentedNs.reserve(kMaxFrames);
  const int exitCode = RunGame();
  if (mode == "idle")
    PrintIdle();
  else
    std::printf("first_frame_realtime_ns=%lld\n", static_cast<long long>(gFirstFrameRealtimeNs));
  std::fflush(stdout);
  // Threads the game left running may still use the globals: no destructors.
  if (plat::ThreadsLeftRunning() > 0) plat::ExitProcessNow(exitCode);
  return exitCode;
}

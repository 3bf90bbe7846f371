// The whole game, run as app/main.cpp runs it, with a frame sink that notes when
// each frame is presented. Run in a project folder, with the test controls the
// tools/bench_idle.sh, tools/bench_startup.sh and tools/bench_present.sh scripts
// give it (headless or in a real window, as KORVANE_HEADLESS says).
//
//   bench_game_timing idle [STAGE]     the paced game, as it runs for a player (its
//                                      frame gate, or with vsync the display's
//                                      blanks, holds each frame to its time): the
//                                      CPU time of the process per frame, beside
//                                      the real time (the mean interval between
//                                      presented frames) and its spread, over the
//                                      frames after the first 120 (start-up and the
//                                      title's fade are left out); STAGE is the
//                                      game's command line (a stage file)
//   bench_game_timing startup          the wall-clock time of the first presented
//                                      frame (CLOCK_REALTIME, ns), for the caller to
//                                      subtract its own start time from; the
//                                      present does not wait for the display's blank
//   bench_game_timing memcpy           the wall time of one plain copy of a 640x480
//                                      XRGB8888 picture (1.2 MB), the yardstick of
//                                      what a present costs at the least
//
// With BENCH_X_SERVER_PID set (the X server the game shows its window on), idle
// also prints the CPU time that process took per frame over the same frames: read
// from /proc at the 120th frame and at the last one (KORVANE_FRAMES).
//
// Prints name=value lines once the game has ended.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/win_main.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/display/display_control.h"
#include "platform/present_slot.h"
#include "platform/sjis.h"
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
// The X server's CPU seconds at the same frames; negative when not read.
int gXServerPid = 0;
size_t gLastFrame = 0;  // KORVANE_FRAMES, 0 when unset
double gXCpuAtWarm = -1, gXCpuAtLast = -1;
// Whether a sound device plays the mix (in a real window on a machine without
// one nothing is mixed, which lowers the game's figure).
plat::AudioOutput gSoundAtWarm = plat::AudioOutput::kClosed;

int64_t NowNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// utime + stime of another process (fields 14 and 15 of /proc/PID/stat, in clock
// ticks); negative when it cannot be read.
double OtherProcessCpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // "pid (command) state ...": the command may hold blanks.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 13; ++i) rest >> field;  // state .. cmajflt
  if (!(rest >> utime >> stime)) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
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
  if (n + 1 == kWarmFrames) {
    gCpuAtWarm = cpu;
    gSoundAtWarm = plat::CurrentAudioOutput();
  }
  gCpuAtLast = cpu;
  if (gXServerPid > 0 && (n + 1 == kWarmFrames || n + 1 == gLastFrame)) {
    const double x = OtherProcessCpuSeconds(gXServerPid);
    (n + 1 == kWarmFrames ? gXCpuAtWarm : gXCpuAtLast) = x;
  }
}

int RunGame(const std::string& commandLine) {
  if (plat::WantsVirtualClock()) plat::UseVirtualClock(true);
  plat::InstallTerminationHandler();
  plat::SetFrameSink(&OnFrame);
  const int exitCode = WinMain(commandLine, plat::SW_SHOWNORMAL);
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
  // Headless, the mix is pulled unheard; in a window without a device nothing mixes.
  std::printf("sound=%s\n", gSoundAtWarm == plat::AudioOutput::kDevice ? "device"
                             : plat::IsHeadless()                       ? "headless"
                                                                        : "none");
  if (gXServerPid <= 0) return;
  if (gXCpuAtWarm < 0 || gXCpuAtLast < 0 || n != gLastFrame) {
    std::printf("error=the X server's CPU time was not read at frames %zu and %zu\n", kWarmFrames, gLastFrame);
    return;
  }
  std::printf("x_cpu_ms_per_frame=%.3f\n", (gXCpuAtLast - gXCpuAtWarm) * 1000.0 / static_cast<double>(measured));
}

// One copy of the picture the game presents, timed in batches (the median batch),
// with the source and the target warm in the cache as a present finds its frame.
void PrintMemcpy() {
  constexpr size_t kPixels = 640 * 480;
  constexpr int kCopiesPerBatch = 500, kBatches = 9;
  std::vector<uint32_t> from(kPixels), to(kPixels);
  for (size_t i = 0; i < kPixels; ++i) from[i] = static_cast<uint32_t>(i * 2654435761u) | 0xff000000u;
  std::vector<double> perCopyMs;
  for (int b = 0; b < kBatches; ++b) {
    const int64_t start = NowNs(CLOCK_MONOTONIC);
    for (int i = 0; i < kCopiesPerBatch; ++i) {
      std::memcpy(to.data(), from.data(), kPixels * sizeof(uint32_t));
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    perCopyMs.push_back((NowNs(CLOCK_MONOTONIC) - start) / 1e6 / kCopiesPerBatch);
  }
  std::sort(perCopyMs.begin(), perCopyMs.end());
  std::printf("bytes=%zu\n", kPixels * sizeof(uint32_t));
  std::printf("memcpy_ms=%.4f\n", perCopyMs[kBatches / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "idle" && mode != "startup" && mode != "memcpy") {
    std::fprintf(stderr, "usage: bench_game_timing idle [STAGE]|startup|memcpy (in a project folder)\n");
    return 2;
  }
  if (mode == "memcpy") {
    PrintMemcpy();
    return 0;
  }
  if (const char* pid = std::getenv("BENCH_X_SERVER_PID")) gXServerPid = std::atoi(pid);
  gLastFrame = static_cast<size_t>(std::max(plat::FrameLimit(), 0));
  // The rest of the line is the game's own command line, as app/main.cpp makes it.
  std::string commandLine;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) commandLine += ' ';
    commandLine += plat::ArgumentToSjis(argv[i]);
  }
  gPresentedNs.reserve(kMaxFrames);
  // Start-up is timed to its first frame, not to the display's next blank after it.
  if (mode == "startup") plat::DisplayControl().SetBlankWait(false);
  const int exitCode = RunGame(commandLine);
  if (mode == "idle")
    PrintIdle();
  else
    std::printf("first_frame_realtime_ns=%lld\n", static_cast<long long>(gFirstFrameRealtimeNs));
  std::fflush(stdout);
  // Threads the game left running may still use the globals: no destructors.
  if (plat::ThreadsLeftRunning() > 0) plat::ExitProcessNow(exitCode);
  return exitCode;
}

#include "platform/audio_pull.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio_output.h"
#include "platform/clock.h"

namespace plat {
namespace {

using Steady = std::chrono::steady_clock;

// A device's block, and how far a real-clock pull catches up after a stall (a
// device that fell behind drops what it missed rather than racing through it).
constexpr int kBlock = 1024;
constexpr uint64_t kMaxCatchUp = 8 * kBlock;

struct Pull {
  std::mutex mutex;  // also serialises the renders of sleepers on the virtual clock
  std::condition_variable cv;
  bool running = false;
  bool stop = false;
  bool onVirtualClock = false;
  int rate = kDeviceRate;
  std::thread thread;  // the real clock's
  // The virtual clock's: milliseconds seen since the start, and the frames pulled.
  uint32_t lastMs = 0;
  uint64_t elapsedMs = 0;
  uint64_t pulled = 0;
};

Pull& P() {
  static Pull* p = new Pull;  // never destroyed: a sleeper may come late at exit
  return *p;
}

// Sleep's listener on the virtual clock: renders what became due, settling each
// block's callbacks, before the sleeper goes on.
void OnVirtualTime() {
  Pull& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.running || !p.onVirtualClock) return;
  const uint32_t now = TimeGetTime();
  const int32_t moved = static_cast<int32_t>(now - p.lastMs);
  p.lastMs = now;
  if (moved <= 0) return;  // the clock was set back: the mix waits until it is there again
  p.elapsedMs += static_cast<uint64_t>(moved);
  const uint64_t due = p.elapsedMs * static_cast<uint64_t>(p.rate) / 1000;
  if (due <= p.pulled) return;
  PullAudio(nullptr, static_cast<int>(due - p.pulled), true);
  p.pulled = due;
}

// The real clock's thread: a block whenever one is due.
void RunRealClock() {
  Pull& p = P();
  const Steady::time_point start = Steady::now();
  const double rate = p.rate;
  auto frameTime = [&](uint64_t frame) {
    return start + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(frame / rate));
  };
  uint64_t pulled = 0;
  std::unique_lock<std::mutex> lock(p.mutex);
  while (!p.stop) {
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const uint64_t due = static_cast<uint64_t>(seconds * rate) / kBlock * kBlock;
    if (due <= pulled) {
      p.cv.wait_until(lock, frameTime(pulled + kBlock), [&] { return p.stop; });
      continue;
    }
    if (due - pulled > kMaxCatchUp) pulled = due - kMaxCatchUp;
    lock.unlock();
    PullAudio(nullptr, static_cast<int>(due - pulled), false);
    lock.lock();
    pulled = due;
  }
}

}  // namespace

void StartAudioPull() {
  Pull& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.running) return;
  p.running = true;
  p.stop = false;
  p.rate = AudioRate();
  p.onVirtualClock = IsVirtualClock();
  if (p.onVirtualClock) {
    p.lastMs = TimeGetTime();
    p.elapsedMs = 0;
    p.pulled = 0;
    SetVirtualTimeListener(&OnVirtualTime);
  } else {
    p.thread = std::thread(RunRealClock);
  }
}

bool AudioPullRunning() {
  Pull& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.running;
}

void StopAudioPull() {
  Pull& p = P();
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.running) return;
    p.running = false;
    p.stop = true;
    if (p.onVirtualClock) SetVirtualTimeListener(nullptr);
    thread = std::move(p.thread);
  }
  p.cv.notify_all();
  if (thread.joinable()) thread.join();
}

}  // namespace plat

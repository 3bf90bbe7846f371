/*
 * Keeps the program clock: by default milliseconds on the monotonic clock since kStart, or, once
 * UseVirtualClock is on, a counter that only Sleep moves. A virtual Sleep adds its milliseconds,
 * runs the installed listener on the sleeping thread, then gives other threads a moment of real
 * time. SteadyTimeOf maps a reading back onto the monotonic clock, and GetLocalTime reads the wall
 * clock apart from both.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace plat {
namespace {

using Steady = std::chrono::steady_clock;
// Taken at static initialisation, so readings and SteadyTimeOf both count from the same start.
const Steady::time_point kStart = Steady::now();
std::atomic<bool> gVirtual{false};
std::atomic<uint32_t> gVirtualNow{0};
std::atomic<VirtualTimeListener> gListener{nullptr};

}  // namespace

uint32_t TimeGetTime() {
  if (gVirtual.load(std::memory_order_acquire)) return gVirtualNow.load(std::memory_order_acquire);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - kStart).count();
  return static_cast<uint32_t>(ms);
}

std::chrono::steady_clock::time_point SteadyTimeOf(uint32_t time) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - kStart);
  // The signed difference copes with the 32-bit wrap: a time 5 ms past the current reading gives
  // +5 even across the wrap, and one already gone gives a negative offset.
  const int32_t ahead = static_cast<int32_t>(time - static_cast<uint32_t>(elapsed.count()));
  return kStart + elapsed + std::chrono::milliseconds(ahead);
}

LocalTime GetLocalTime() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // to_time_t keeps whole seconds only, so the milliseconds come from the epoch count's remainder.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  auto u16 = [](long v) { return static_cast<uint16_t>(v); };
  return {u16(tm.tm_year + 1900L), u16(tm.tm_mon + 1L), u16(tm.tm_wday), u16(tm.tm_mday),
          u16(tm.tm_hour), u16(tm.tm_min), u16(tm.tm_sec), u16(ms)};
}

void Sleep(uint32_t ms) {
  if (gVirtual.load(std::memory_order_acquire)) {
    // Time moves before the listener runs, so the listener's own TimeGetTime already reads the new
    // value.
    gVirtualNow.fetch_add(ms, std::memory_order_acq_rel);
    if (VirtualTimeListener listener = gListener.load(); listener && ms > 0) listener();
    // Other threads still need real time to make progress on what the sleeper polls for.
    if (ms == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtualClock(bool on) {
  // Zeroed before the flag is released, so a reader that sees the virtual clock on reads it from
  // 0.
  gVirtualNow.store(0, std::memory_order_release);
  gVirtual.store(on, std::memory_order_release);
}

bool IsVirtualClock() { return gVirtual.load(std::memory_order_acquire); }

void SetVirtualTimeListener(VirtualTimeListener listener) { gListener.store(listener); }

}  // namespace plat

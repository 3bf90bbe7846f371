#pragma once
#include <chrono>
#include <cstdint>

namespace plat {

// Milliseconds since the program started, from the monotonic clock, wrapping as an
// unsigned 32-bit value: compare two readings by their signed difference.
uint32_t TimeGetTime();

// The moment of the monotonic clock at which TimeGetTime() reads `time` (real clock;
// the nearest such moment to now).
std::chrono::steady_clock::time_point SteadyTimeOf(uint32_t time);

// Sleeps for ms milliseconds. Under the virtual clock it advances time by ms and
// returns at once (after yielding), so runs are deterministic and fast.
void Sleep(uint32_t ms);

// The desktop's local date and time as GetLocalTime gives it: year, month, day of
// the week (0 Sunday), day, hour, minute, second, milliseconds.
struct LocalTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
LocalTime GetLocalTime();

// The virtual clock starts at 0 and only moves through Sleep.
void UseVirtualClock(bool on);
bool IsVirtualClock();

// Run by Sleep under the virtual clock on the sleeping thread, once it has moved
// time: what goes in step with the clock (the headless mix) catches up before the
// sleeper goes on. Null for none.
using VirtualTimeListener = void (*)();
void SetVirtualTimeListener(VirtualTimeListener listener);

}  // namespace plat

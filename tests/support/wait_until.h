#pragma once
#include <chrono>
#include <functional>
#include <thread>

// Asks `done` every pollMs milliseconds until it answers true (true) or ms
// milliseconds have gone by (false). For tests that watch another process: the
// bound is for a hang, not a speed.
inline bool WaitUntil(const std::function<bool()>& done, int ms, int pollMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return true;
}

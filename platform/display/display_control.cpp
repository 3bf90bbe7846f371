/*
 * Keeps the one process-wide display control. FailNext arms, for each operation, a count of
 * failures that follow some successes, and ShouldFail uses up one step of it under the mutex.
 * Device loss is two atomic flags moved by the lose, regain and clear calls.
 */
#include "platform/display/display_control.h"

#include "platform/display/surface.h"

namespace plat {

// Function-local static: it is built on first use, and that first build is thread-safe in C++11.
cDisplayControl& DisplayControl() {
  static cDisplayControl control;
  return control;
}

void cDisplayControl::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_machine = DisplayMachine{};
  m_failCount.fill(0);
  m_skipCount.fill(0);
  m_deviceLost = false;
  m_deviceRegained = false;
  m_blankWait = true;
}

void cDisplayControl::FailNext(DisplayOp op, int n, int skip) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failCount[static_cast<int>(op)] = n;
  m_skipCount[static_cast<int>(op)] = skip;
}

// After FailNext(op, 2, 1), calls go false, true, true and then false. Skips are consumed only
// while failures remain armed.
bool cDisplayControl::ShouldFail(DisplayOp op) {
  std::lock_guard<std::mutex> lock(m_mutex);
  int i = static_cast<int>(op);
  if (m_failCount[i] <= 0) return false;
  if (m_skipCount[i] > 0) {
    --m_skipCount[i];
    return false;
  }
  --m_failCount[i];
  return true;
}

bool cDisplayControl::AnyFailureArmed() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (int n : m_failCount)
    if (n > 0) return true;
  return false;
}

void cDisplayControl::LoseDevice() {
  m_deviceRegained = false;
  m_deviceLost = true;
}

void cDisplayControl::RegainDevice() { m_deviceRegained = true; }

void cDisplayControl::ClearDeviceLoss() {
  m_deviceLost = false;
  m_deviceRegained = false;
}

// Only DirectDraw-like surfaces are marked; Direct3D-like ones are left untouched.
void cDisplayControl::LoseSurfaces() {
  ForEachSurface([](cSurface& s) {
    if (s.Api() == SurfaceApi::kDirectDraw) s.MarkLost();
  });
}

}  // namespace plat

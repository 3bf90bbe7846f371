#include "app/window_data.h"

#include <algorithm>
#include <cstdint>

#include "app/base/report_log.h"
#include "platform/window.h"

cWindowData WindowData;

void cWindowData::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(m_nX);
  REG(m_nY);
  REG(m_nWidth);
  REG(m_nHeight);
  REG(m_bMaximised);
}

void cWindowData::Set(int x, int y, int width, int height, int maximised) {
  m_nX = x;
  m_nY = y;
  m_nWidth = width;
  m_nHeight = height;
  m_bMaximised = maximised;
}

void cWindowData::ClampPosition(int minX, int minY, int maxX, int maxY) {
  m_nX = std::clamp(m_nX, minX, std::max(minX, maxX));
  m_nY = std::clamp(m_nY, minY, std::max(minY, maxY));
}

int cWindowData::LoadPlacement(const char* path) {
  cWindowData read;
  if (!read.Load(path)) return 0;
  // A size no display can show is no placement this game wrote: the file is
  // damaged, and the window stays centred. The window system would take a larger
  // size cut to 16 bits, 65536 as 0, which the server refuses.
  const plat::RECT desktop = plat::DesktopArea();
  const int64_t width = desktop.right - desktop.left, height = desktop.bottom - desktop.top;
  if (read.m_nWidth <= 0 || read.m_nHeight <= 0 || read.m_nWidth > width || read.m_nHeight > height) {
    ReportLog("%s : a window of %d x %d cannot be shown on this desktop (%lld x %lld); the window stays centred",
              path, read.m_nWidth, read.m_nHeight, static_cast<long long>(width), static_cast<long long>(height));
    return 0;
  }
  Set(read.m_nX, read.m_nY, read.m_nWidth, read.m_nHeight, read.m_bMaximised);
  // The whole client area on the desktop, so that a window stored far off it comes back.
  ClampPosition(desktop.left, desktop.top, desktop.right - m_nWidth, desktop.bottom - m_nHeight);
  return 1;
}

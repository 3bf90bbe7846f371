#include "app/window_data.h"

#include <algorithm>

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

void cWindowData::ClampPosition(int maxX, int maxY) {
  if (m_nX < 0) m_nX = 0;
  if (m_nX > maxX) m_nX = maxX;
  if (m_nY < 0) m_nY = 0;
  if (m_nY > maxY) m_nY = maxY;
}

int cWindowData::LoadPlacement(const char* path) {
  cWindowData read;
  if (!read.Load(path)) return 0;
  // A size no display can show is no placement this game wrote: the file is
  // damaged, and the window stays centred. The window system would take a larger
  // size cut to 16 bits, 65536 as 0, which the server refuses.
  const plat::Size desktop = plat::DesktopSize();
  if (read.m_nWidth <= 0 || read.m_nHeight <= 0 || read.m_nWidth > desktop.width ||
      read.m_nHeight > desktop.height) {
    ReportLog("%s : a window of %d x %d cannot be shown on this desktop (%d x %d); the window stays centred", path,
              read.m_nWidth, read.m_nHeight, desktop.width, desktop.height);
    return 0;
  }
  Set(read.m_nX, read.m_nY, read.m_nWidth, read.m_nHeight, read.m_bMaximised);
  // The whole client area on the screen, so that a window stored far off it comes back.
  const plat::Size screen = plat::FullScreenClientSize();
  ClampPosition(std::max(0, screen.width - m_nWidth), std::max(0, screen.height - m_nHeight));
  return 1;
}

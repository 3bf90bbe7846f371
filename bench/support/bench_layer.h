#pragma once
#include <filesystem>

// The drawing layer set up full screen on one back end and depth, in a fresh
// folder holding the made-up project's sheets (the current folder while it
// lives); released and the folder removed at the end. Presents go without
// waiting for the display's blank, so that a frame's time is its drawing.
class cBenchLayer {
 public:
  cBenchLayer(int backEnd, int bpp);
  ~cBenchLayer();
  cBenchLayer(const cBenchLayer&) = delete;
  cBenchLayer& operator=(const cBenchLayer&) = delete;
  bool Ok() const { return m_ok; }

 private:
  std::filesystem::path m_old, m_dir;
  bool m_ok = false;
};

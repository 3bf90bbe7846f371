#include "bench/support/bench_layer.h"

#include <random>
#include <string>

#include "draw/draw.h"
#include "platform/display/display_control.h"
#include "platform/present_slot.h"
#include "tools/draw_tool/sheet_project.h"

namespace fs = std::filesystem;

cBenchLayer::cBenchLayer(int backEnd, int bpp) : m_old(fs::current_path()) {
  std::random_device seed;
  m_dir = fs::temp_directory_path() / ("korvane-bench-" + std::to_string(seed()));
  fs::create_directories(m_dir);
  fs::current_path(m_dir);
  plat::DisplayControl().Reset();
  // A frame here is timed for its drawing: the present goes without waiting for
  // the display's blank.
  plat::DisplayControl().SetBlankWait(false);
  BuildSysBmpInfo();
  bool ok = draw_tool::WriteSheetProject();
  // Full screen with vsync on, as the game runs by default: the present does not
  // wait for a frame slot either.
  ok = ok && DDInit(backEnd, 1, 640, 480, bpp, 1, 0, 1, 60, 1, Off_Sys, SysBmpInfo, SYS_BMP_COUNT);
  if (ok && lpDTCon) LinkSurfaceAliases();
  ok = ok && DDInitPaletteAndTransmit(0, 0, 0, 0);
  const int sheets[] = {1, 4, 20, 47};
  ok = ok && DDLoadSurfaceTable(Off_Sys, sheets, 4);
  m_ok = ok;
}

cBenchLayer::~cBenchLayer() {
  DDRelease();
  plat::PresentedFrame drained;
  plat::TakeFrame(drained);
  fs::current_path(m_old);
  std::error_code ec;
  fs::remove_all(m_dir, ec);
}

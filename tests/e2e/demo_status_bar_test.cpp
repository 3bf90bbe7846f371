// The demo's first stage in play, dumped by the real program: the time left and
// the player's HP gauge stand where the status bar draws them, in the cells of the
// demo's own word and accessory sheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/system_data.h"
#include "platform/display/bmp_decoder.h"
#include "stage/status_bar.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

plat::cBmpImage DemoSheet(const cTempDir& dir, const std::string& relPath) {
  const std::vector<unsigned char> bytes = dir.Read(relPath);
  plat::cBmpImage sheet;
  plat::DecodeBmp(bytes.data(), bytes.size(), sheet);
  return sheet;
}

// How many dots of the sheet's w x h cell at (sx, sy) that are not the
// transparent colour (palette entry 0), and how many of them the frame shows at
// (x, y).
struct cCellMatch {
  int drawn = 0, shown = 0;
};
cCellMatch MatchCell(const cPngFrame& f, int x, int y, const plat::cBmpImage& sheet, int sx, int sy, int w, int h) {
  cCellMatch m;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (sx + i >= sheet.width || sy + j >= sheet.height) continue;
      if (sheet.indices[static_cast<size_t>(sy + j) * sheet.width + sx + i] == 0) continue;
      ++m.drawn;
      m.shown += f.At(x + i, y + j) == (sheet.At(sx + i, sy + j) & 0xFFFFFFu);
    }
  }
  return m;
}

TEST(DemoStatusBar, TheFirstStageShowsItsTimeLeftAndThePlayersHpGauge) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path()));
  // A new story, the first stage entered from its cell on the map: play starts at
  // frame 190, so frame 220 is in its first second.
  dir.Write("keys.txt", "20 Z=1\n21 Z=0\n70 Z=1\n71 Z=0\n80 UP=1\n81 UP=0\n90 Z=1\n91 Z=0\n");
  const int frame = 220;
  cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=" + std::to_string(frame),
                                          "KORVANE_INPUT=" + dir.Path() + "/keys.txt",
                                          "KORVANE_DUMP=" + dir.Path() + "/frames",
                                          "KORVANE_DUMP_FRAMES=" + std::to_string(frame)});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  char name[64];
  std::snprintf(name, sizeof name, "/frames/frame-%06d.png", frame);
  const cPngFrame f = ReadPngFrame(dir.Path() + name);
  ASSERT_EQ(f.width, 640);
  const plat::cBmpImage words = DemoSheet(dir, "bmp/Word.bmp");
  const plat::cBmpImage accessory = DemoSheet(dir, "bmp/Accessory.bmp");
  ASSERT_TRUE(words.HasIndices() && accessory.HasIndices());

  // The stage's limit of 200 seconds: three digit cells of the time strip from
  // x 272, y 24, every drawn dot of each on the screen.
  const int digits[] = {2, 0, 0};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("time digit " + std::to_string(k));
    const cCellMatch m = MatchCell(f, 272 + 32 * k, 24, words, 32 * digits[k], 160, 32, 32);
    EXPECT_GT(m.drawn, 100);
    EXPECT_EQ(m.shown, m.drawn);
  }

  // The HP gauge after its icon, where the demo's status items put it: full HP,
  // so the whole 50x16 bar of the normal row covers the gauge's ground.
  cEdSystem settings;
  ASSERT_EQ(settings.Load((dir.Path() + "/data/System.dat").c_str()), 1);
  const cStatusBarLayout l = LayOutStatusBar(&settings.StatusItems[0], settings.StatusItems.Count());
  ASSERT_TRUE(settings.StatusItems[2].bShow && settings.StatusItems[2].bIcon);
  const cCellMatch icon = MatchCell(f, l.nX[2], 3, accessory, 32, 32, 16, 16);
  EXPECT_GT(icon.drawn, 20);
  EXPECT_EQ(icon.shown, icon.drawn);
  const cCellMatch gauge = MatchCell(f, l.nX[2] + 16, 3, accessory, 0, 144, kStatusGaugeWidth, 16);
  EXPECT_EQ(gauge.drawn, kStatusGaugeWidth * 16);
  EXPECT_EQ(gauge.shown, gauge.drawn);
}

}  // namespace

// A stage whose layer picture cannot be loaded, played by the real program
// headless: it plays as the same stage without that layer, and the report log
// names the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/stage_parts.h"
#include "platform/sjis.h"
#include "tests/support/play_stage.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

cEdBgLayer PictureLayer(const std::string& picture) {
  cEdBgLayer layer;
  layer.nDepth = 0;
  layer.dFactorX = layer.dFactorY = 0.5;
  layer.strPicture = picture;
  return layer;
}

const std::vector<int> kFrames = {30, 90, 150};

// The stage (a floor scrolling by itself under the player, the time counting down)
// with these layers, run as the start-up stage; its dumped frames. The project's
// own layer pictures were loaded at start-up into the slots the stage takes over.
std::vector<cPngFrame> Play(const std::vector<cEdBgLayer>& layers, cTempDir& dir) {
  std::vector<cPngFrame> frames;
  if (!MakeDemoProject(dir.Path())) return frames;
  cPlayStage stage(60, 20);
  std::vector<std::string> rows(17, "");
  rows.push_back("...............P.....E");
  rows.push_back(std::string(60, '#'));
  stage.Map(rows);
  stage.Settings().nScrollOffsetX = (60 + 20) * 32 - 640;  // the outer limits at the margins
  stage.Settings().nScrollOffsetY = (20 + 20) * 32 - 480;
  stage.Settings().bStartBanner1 = 0;
  stage.Settings().bStartBanner2 = 0;
  stage.Settings().bTimeLimit = 1;
  stage.Settings().nTimeLimit = 60;
  stage.Settings().bAutoScrollX = 1;
  stage.Settings().nAutoScrollSpeedX = 20;
  // In place of the fill layer a new stage has.
  stage.Settings().Layers.clear();
  for (const cEdBgLayer& l : layers) stage.Settings().Layers.push_back(l);
  if (!stage.Write(dir.Path() + "/data/stg4/layers.stg4_752")) return frames;
  cProcessResult r = RunGame(dir.Path(),
                             {"KORVANE_FRAMES=" + std::to_string(kFrames.back()), "KORVANE_DUMP=" + dir.Path() + "/dump",
                              "KORVANE_DUMP_FRAMES=30,90,150"},
                             {"data\\stg4\\layers.stg4"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (int f : kFrames) {
    char name[64];
    std::snprintf(name, sizeof name, "/dump/frame-%06d.png", f);
    frames.push_back(ReadPngFrame(dir.Path() + name));
  }
  return frames;
}

TEST(MissingLayerRun, AStageWhoseLayerPictureIsMissingPlaysAsWithoutThatLayer) {
  const std::string missing = "bmp\\none.bmp";
  const cEdBgLayer present = PictureLayer(SJ("背景その2.bmp"));
  struct Case {
    const char* what;
    std::vector<cEdBgLayer> withMissing, without;
    bool named;  // the report log names the missing picture
  };
  const Case cases[] = {
      {"the only layer", {PictureLayer(missing)}, {}, true},
      {"before a picture layer", {PictureLayer(missing), present}, {present}, true},
      {"a picture layer without a picture", {PictureLayer("")}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir withDir(false), withoutDir(false);
    const std::vector<cPngFrame> with = Play(c.withMissing, withDir);
    const std::vector<cPngFrame> without = Play(c.without, withoutDir);
    ASSERT_EQ(with.size(), kFrames.size());
    for (size_t i = 0; i < kFrames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(kFrames[i]));
      ASSERT_FALSE(with[i].Empty());
      EXPECT_TRUE(with[i].pixels == without[i].pixels);
    }
    EXPECT_EQ(withDir.ReportContains(SJ("背景 bmp\\none.bmp 読み込み失敗！")), c.named);
    EXPECT_FALSE(withoutDir.ReportContains(SJ("読み込み失敗")));
  }
}

}  // namespace

// A stage's own frame rate under the Direct3D present's pacing (vsync off), on the
// virtual clock: the first frames after the stage sets its rate, and after the
// fade-out puts 60 back, keep the new rate's pace from the moment of the change.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/base/shell_globals.h"
#include "app/svc/mode_manager.h"
#include "data/project_globals.h"
#include "data/stage_loader.h"
#include "draw/dd_present.h"
#include "draw/font_table.h"
#include "platform/clock.h"
#include "stage/stage_scene.h"
#include "stage/stage_setup.h"
#include "tests/stage/stage_run_fixture.h"
#include "tests/support/fresh_input.h"
#include "tests/support/game_window.h"
#include "tests/support/play_stage.h"
#include "tests/support/test_clock.h"
#include "tests/support/forget_play_objects.h"

namespace {

class StageFrameRate : public cStageRunTest {
 protected:
  cFreshInput m_input;
  void SetUp() override {
    cStageRunTest::SetUp();
    StartStageRun(1);  // Direct3D: the present paces the frames
    if (HasFatalFailure()) return;
    ModeManager.m_nPlayKind = 0;
    ModeManager.m_nPlayCategory = cEdSystem::kStory;
    ModeManager.m_nPrevMode = MODE_WORLDMAP;
    ModeManager.m_nNextMode = MODE_WORLDMAP;
    ModeManager.m_nFadeStep = 10;
    ModeManager.m_nFrameRate = 60;
  }
  void TearDown() override {
    ModeManager.m_pStage = nullptr;
    CurrentStage.store(nullptr);
    m_scene.reset();
    ForgetPlayObjects();
    ModeManager.m_nFrameRate = 60;
    BuildSysBmpInfo();
    cStageRunTest::TearDown();
  }
  // The stage is loaded and set up, as the scene's first Init does it.
  void BeginStage(int rate) {
    cPlayStage stage(20, 15);
    stage.Map({"", "..P"});
    stage.Settings().nFrameRate = rate;
    ASSERT_TRUE(stage.Write("data\\stg4\\rate.stg4_752"));
    ASSERT_EQ(LoadStageForPlay("data\\stg4\\rate.stg4", 1, &PlayStageData), 1);
    m_scene = std::make_unique<cStageScene>();
    ModeManager.m_pStage = m_scene.get();
    CurrentStage.store(m_scene.get());
    SetStage(0, 1);
  }
  // n frames presented at the scene manager's rate: when each went, counted from
  // the moment the first was asked for.
  static std::vector<uint32_t> Present(int n) {
    const uint32_t start = plat::TimeGetTime();
    std::vector<uint32_t> at;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(DDPresent(ModeManager.m_nFrameRate, 0, nullptr), 1);
      at.push_back(plat::TimeGetTime() - start);
    }
    return at;
  }
  std::unique_ptr<cStageScene> m_scene;
};

TEST_F(StageFrameRate, TheNewRatesPaceStartsWhenTheStageSetsItAndWhenSixtyComesBack) {
  struct Case {
    int rate;
    std::vector<uint32_t> first;  // the first frames at the stage's rate
  };
  // 1000 / rate ms apart from the first, on the first whole millisecond at or
  // after each: no wait for the old rate's run, and no burst of frames.
  const Case cases[] = {{30, {0, 34, 67, 100}}, {120, {0, 9, 17, 25}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // Half a second of a menu at 60 frames a second.
    ModeManager.m_nFrameRate = 60;
    Present(31);
    BeginStage(c.rate);
    ASSERT_EQ(ModeManager.m_nFrameRate, c.rate);
    std::vector<uint32_t> at = Present(10);
    at.resize(4);
    EXPECT_EQ(at, c.first);
    // The fade-out, one presented frame each, puts 60 back at its end.
    m_scene->m_nPhase = cStageScene::kFadeOut;
    for (int i = 0; i < 100 && m_scene->m_nPhase == cStageScene::kFadeOut; ++i) {
      m_scene->FadeOut();
      if (m_scene->m_nPhase == cStageScene::kFadeOut) Present(1);
    }
    ASSERT_EQ(m_scene->m_nPhase, -1);
    ASSERT_EQ(ModeManager.m_nFrameRate, 60);
    EXPECT_EQ(Present(4), (std::vector<uint32_t>{0, 17, 34, 50}));
    ModeManager.m_pStage = nullptr;
    CurrentStage.store(nullptr);
    m_scene.reset();
  }
}

}  // namespace

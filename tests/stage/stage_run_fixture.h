#pragma once
#include <gtest/gtest.h>

#include "app/base/shell_globals.h"
#include "data/project_globals.h"
#include "draw/font_table.h"
#include "platform/sjis.h"
#include "tests/draw/font_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/test_clock.h"

// A stage scene run as the game starts one: the drawing layer with the game's
// fonts, the virtual clock (the held loops and the present wait for their frames'
// time), the stand-in window, no start-up stage or test play, fresh stage records
// and story slot, and the stage folder. The scene, its trace and its input are the
// test's own.
class cStageRunTest : public cFontTest {
 protected:
  void StartStageRun(int backEnd) {
    Start(backEnd);
    ASSERT_TRUE(InitGameFonts(SJ("ＭＳ ゴシック"), 1, 1, 0, 0));
    UseTestClock(true);
    OpenStandInWindow();
    bStartupStage = 0;
    bTestPlay = 0;
    StageData = cEdStage();
    PlayStageData = cEdStage();
    SaveData.Reset();
    SaveData.Validate();
    m_dir->Write("data/stg4/.keep", "");
  }
  void TearDown() override {
    CloseStandInWindow();
    bStartupStage = 0;
    UseTestClock(false);
    cFontTest::TearDown();
  }
};

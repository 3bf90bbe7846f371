// The commands that make things act at their first step and again every tenth of
// a second (6 x N steps) while they last: a command of t tenths acts t times, one
// of 0 tenths once.
#include <gtest/gtest.h>

#include <vector>

#include "app/sound/sound_requests.h"
#include "app/svc/window_requests.h"
#include "chara/command_handlers.h"
#include "chara/flow_run.h"
#include "chara/shot.h"
#include "data/command.h"
#include "data/shot_def.h"
#include "tests/chara/play_field.h"

namespace {

class AttackRepeat : public PlayField {
 protected:
  void TearDown() override {
    m_Scene->m_Shots.clear();
    for (auto& g : m_Scene->m_ShotGroups) g.clear();
    PlayField::TearDown();
  }
};

TEST_F(AttackRepeat, AShotCommandFiresAtItsFirstStepAndEveryTenth) {
  struct Case {
    int level, tenths;
    std::vector<int> firedAt;  // the steps (from 0) of the command's countdown that fire
  } cases[] = {
      {1, 1, {0}},
      {1, 5, {0, 6, 12, 18, 24}},
      {2, 3, {0, 12, 24}},
      {1, 0, {0}},
  };
  cStageChara& firer = StageChara.emplace_back();
  firer.m_nKind = 1;
  firer.m_nId = 2;
  firer.m_Def.nPassValue = 1;
  Place(firer, 600, 600);
  firer.m_nDrawWidth = firer.m_nDrawHeight = 32;
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << k.level << ", " << k.tenths << " tenths");
    StageData.SetHitLevel(k.level);
    cEdCommand command;
    command.nType = 11;
    command.nTime = static_cast<int16_t>(k.tenths);
    NewEdShot(command.pShot);
    command.pShot->nCount = 1;
    command.pShot->nSpeed = 10;
    cCommandRun run;
    run.pCommand = &command;
    // The countdown of the command: its time in steps, at least one step.
    const int steps = k.tenths > 0 ? k.tenths * 6 * StageData.nSteps : 1;
    std::vector<int> fired;
    for (int step = 0; step < steps; ++step) {
      const size_t before = m_Scene->m_Shots.size();
      CmdShot(firer, run);
      if (m_Scene->m_Shots.size() > before) fired.push_back(step);
    }
    EXPECT_EQ(fired, k.firedAt);
  }
}

std::vector<plat::WPARAM>& SoundsSent() {
  static std::vector<plat::WPARAM> sent;
  return sent;
}
plat::LRESULT CaptureSound(plat::HWND, plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
  if (message == WM_PLAY_SE) SoundsSent().push_back(wParam);
  return 0;
}

// The sound of an attack or summon (types 11 to 15) as it acts, and the sound
// command (35): with the in-view-only flag, heard only while the character is on
// screen. Database sound 3 is entry 19.
TEST_F(AttackRepeat, SoundsMarkedForTheViewAreHeardOnlyFromCharactersOnScreen) {
  cStageChara& c = StageChara.emplace_back();
  c.m_nKind = 1;
  SetSoundRequestSender(&CaptureSound);
  for (int type : {11, 12, 13, 14, 15, 35}) {
    for (int inViewOnly : {0, 1}) {
      for (bool onScreen : {true, false}) {
        SCOPED_TRACE(testing::Message() << "type " << type << (inViewOnly ? " in-view only" : "")
                                        << (onScreen ? " on screen" : " off screen"));
        Place(c, onScreen ? 600 : 1500, 600);
        cEdCommand command;
        command.nType = static_cast<uint8_t>(type);
        command.bSoundInView = static_cast<uint8_t>(inViewOnly);
        if (type == 35) command.Values.assign(1, 3);
        else command.nSound = 3;
        cCommandRun run;
        run.pCommand = &command;
        SoundsSent().clear();
        CommandHandlers[type](c, run);
        const bool heard = !inViewOnly || onScreen;
        EXPECT_EQ(SoundsSent(), heard ? std::vector<plat::WPARAM>{19} : std::vector<plat::WPARAM>{});
      }
    }
  }
  SetSoundRequestSender(nullptr);
}

}  // namespace
